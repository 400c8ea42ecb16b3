// Watching a modal dialog from a second thread under Wine: wait for the
// dialog window of this process, let it paint, save a screenshot of it as a
// PNG, then drive its controls by window messages. Windows only.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace tvk3_test {

struct dialog_watch_result {
  bool found = false;  // a dialog window appeared
  bool shot = false;   // its screenshot was written
  int width = 0, height = 0;
  int colours = 0;  // distinct colours in the screenshot (a painted dialog has many)
  RECT window{};    // the dialog window on the screen when it appeared
};

// The centre of a rectangle, doubled (exact for odd sizes).
inline POINT doubled_centre(const RECT& r) { return {r.left + r.right, r.top + r.bottom}; }

// The work area of the primary screen.
inline RECT screen_work_area() {
  RECT area{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  return area;
}

// Runs open_modal on this thread (it shows a modal dialog and returns when the
// dialog closes) while a watcher thread waits up to 20 seconds for the dialog
// window, writes its screenshot to png_path and then calls drive with the
// dialog window; drive runs on the watcher thread and must end the dialog.
dialog_watch_result watch_dialog(const std::wstring& png_path,
                                 const std::function<void()>& open_modal,
                                 const std::function<void(HWND)>& drive);

// Helpers for drive, each sent and completed before it returns.
void click_control(HWND dialog, int id);  // BM_CLICK: as a mouse click
void set_control_text(HWND dialog, int id, const std::wstring& text);
void move_focus_to_next(HWND dialog);  // as the Tab key (WM_NEXTDLGCTL)
void click_spin_arrow(HWND dialog, int id, bool up);

}  // namespace tvk3_test
