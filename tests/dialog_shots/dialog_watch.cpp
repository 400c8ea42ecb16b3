// The dialog watcher: see dialog_watch.h.
#include "dialog_watch.h"

#include <set>
#include <thread>
#include <vector>

#include "png_file.h"

namespace tvk3_test {
namespace {

// Finds the dialog that this process opens, captures it from the screen and hands it to a
// callback. The work runs on a second thread, because open_modal blocks its own thread until the
// dialog closes. watch_dialog starts the watcher first; the watcher polls for the window, forces a
// repaint, copies the pixels and then runs drive. Both threads share one result, which is read
// after the join. The control helpers use SendMessageW, so they return once the dialog's thread
// has handled the message.
struct search {
  DWORD process;
  HWND found;
};

// EnumWindows callback: context points to the caller's search, and FALSE stops the enumeration at
// the first match. #32770 is the window class of system dialogs. A class name longer than the
// buffer arrives cut to 15 characters and so cannot match.
BOOL CALLBACK find_dialog(HWND window, LPARAM context) {
  auto* wanted = reinterpret_cast<search*>(context);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  wchar_t class_name[16] = {};
  GetClassNameW(window, class_name, 16);
  if (process == wanted->process && IsWindowVisible(window) &&
      lstrcmpW(class_name, L"#32770") == 0) {
    wanted->found = window;
    return FALSE;
  }
  return TRUE;
}

HWND wait_for_dialog() {
  for (int tries = 0; tries < 200; ++tries) {
    search wanted{GetCurrentProcessId(), nullptr};
    EnumWindows(find_dialog, reinterpret_cast<LPARAM>(&wanted));
    if (wanted.found != nullptr) return wanted.found;
    Sleep(100);
  }
  return nullptr;
}

// Copies the window's area of the screen into a PNG.
void shoot(HWND window, const std::wstring& path, dialog_watch_result& result) {
  RECT area{};
  GetWindowRect(window, &area);
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  // An empty rectangle leaves shot false and the sizes at 0.
  if (width <= 0 || height <= 0) return;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  // The bitmap owns the memory behind bits, so the pixels must be read before DeleteObject.
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY | CAPTUREBLT);
  // GDI may batch the blit; without the flush the loop could read bits before the copy has reached
  // them.
  GdiFlush();
  // DIB rows are padded to a multiple of four bytes: a width of 5 gives 15 bytes of pixels and a
  // stride of 16.
  const int stride = (width * 3 + 3) & ~3;
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
  std::set<std::uint32_t> colours;
  for (int y = 0; y < height; ++y) {
    const auto* row =
        static_cast<const std::uint8_t*>(bits) + static_cast<std::ptrdiff_t>(y) * stride;
    for (int x = 0; x < width; ++x) {
      const std::uint8_t b = row[x * 3], g = row[x * 3 + 1], r = row[x * 3 + 2];
      auto* out = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
      out[0] = r;
      out[1] = g;
      out[2] = b;
      // The cap bounds the set, so colours reports at most 10000.
      if (colours.size() < 10000) colours.insert((r << 16) | (g << 8) | b);
    }
  }
  // A bitmap cannot be deleted while it is selected into a device context.
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  result.width = width;
  result.height = height;
  result.colours = static_cast<int>(colours.size());
  result.shot = write_png(path, width, height, rgb);
}

}  // namespace

dialog_watch_result watch_dialog(const std::wstring& png_path,
                                 const std::function<void()>& open_modal,
                                 const std::function<void(HWND)>& drive) {
  dialog_watch_result result;
  std::thread watcher([&] {
    HWND dialog = wait_for_dialog();
    if (dialog == nullptr) return;
    result.found = true;
    GetWindowRect(dialog, &result.window);
    Sleep(700);  // the first paint
    RedrawWindow(dialog, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Sleep(700);
    shoot(dialog, png_path, result);
    drive(dialog);
  });
  open_modal();
  // The watcher holds references to result and the parameters, so it must end before this function
  // returns.
  watcher.join();
  return result;
}

void click_control(HWND dialog, int id) { SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

void set_control_text(HWND dialog, int id, const std::wstring& text) {
  SendMessageW(GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void move_focus_to_next(HWND dialog) { SendMessageW(dialog, WM_NEXTDLGCTL, 0, FALSE); }

void click_spin_arrow(HWND dialog, int id, bool up) {
  HWND spin = GetDlgItem(dialog, id);
  RECT area{};
  GetClientRect(spin, &area);
  // The up arrow fills the upper half: at a height of 40 the click lands at y 10 for up and y 30
  // for down.
  const LPARAM at = MAKELPARAM(area.right / 2, up ? area.bottom / 4 : area.bottom * 3 / 4);
  SendMessageW(spin, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(spin, WM_LBUTTONUP, 0, at);
}

}  // namespace tvk3_test
