// The Win32 back end of the dialog class library: DialogBoxParam on the
// template in the current module state's resource module, the system's
// controls and modal loop, and a dialog procedure that routes commands,
// spin notifications and help requests through the dialog's message map.
#include <windows.h>
// commctrl.h needs windows.h first.
#include <commctrl.h>

#include "../../win32/wide.h"
#include "../dialog_backend.h"
#include "platform/dialog_template.h"

namespace platform {
namespace detail {
namespace {

// Turns the library's opaque handle back into the system's type; null stays null.
HWND hwnd(window_handle window) { return static_cast<HWND>(window); }

// The match ignores case, as window class names do. A null window has no class and gives false, so
// callers may pass a command's control handle unchecked.
bool has_class(HWND window, const wchar_t* name) {
  wchar_t class_name[32] = {};
  return window != nullptr && GetClassNameW(window, class_name, 32) > 0 &&
         lstrcmpiW(class_name, name) == 0;
}

// The button type is a number in the low style bits, not a set of flags, so it is masked and
// compared whole. BS_AUTO3STATE (6) contains the bit of BS_RADIOBUTTON (4) yet is no radio button.
// The class is checked too, since other classes give these bits other meanings.
bool is_radio_button(HWND window) {
  const auto type = static_cast<std::uint32_t>(GetWindowLongPtrW(window, GWL_STYLE)) & BS_TYPEMASK;
  return has_class(window, L"Button") && (type == BS_AUTORADIOBUTTON || type == BS_RADIOBUTTON);
}

// Null until WM_INITDIALOG has stored the pointer, which dialog_procedure relies on to pass over
// earlier messages.
CDialog* dialog_of(HWND window) {
  return reinterpret_cast<CDialog*>(GetWindowLongPtrW(window, DWLP_USER));
}

// The event a WM_COMMAND notification stands for, or false for one no map routes.
bool command_event(WORD code, HWND control, control_event& event) {
  if (code == BN_CLICKED) {
    // Buttons, menu and accelerator commands; an edit box sends no code 0.
    if (control != nullptr && has_class(control, L"Edit")) return false;
    event = control_event::clicked;
    return true;
  }
  // Notification codes are numbered per control class, so the class must be checked as well: a
  // list box uses the same value 1 for its own selection change.
  if (has_class(control, L"ComboBox") && code == CBN_SELCHANGE) {
    event = control_event::selection_changed;
    return true;
  }
  if (has_class(control, L"Edit") && code == EN_KILLFOCUS) {
    event = control_event::focus_lost;
    return true;
  }
  // A single-line edit box also sends this when the program sets its text, so a handler that calls
  // set_text on the same control can be entered again.
  if (has_class(control, L"Edit") && code == EN_CHANGE) {
    event = control_event::text_changed;
    return true;
  }
  return false;
}

// Centres the dialog window on its owner, or on the work area of the screen
// without one (or with an owner that is hidden or minimised), and keeps it on
// the work area of the owner's monitor.
void centre_on_owner(HWND dialog) {
  RECT own{};
  if (GetWindowRect(dialog, &own) == 0) return;
  HWND owner = GetWindow(dialog, GW_OWNER);
  const bool owner_usable = owner != nullptr && IsWindowVisible(owner) != 0 && IsIconic(owner) == 0;
  MONITORINFO monitor{};
  // GetMonitorInfoW fails unless the size is filled in before the call.
  monitor.cbSize = sizeof monitor;
  if (GetMonitorInfoW(MonitorFromWindow(owner_usable ? owner : dialog, MONITOR_DEFAULTTOPRIMARY),
                      &monitor) == 0) {
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &monitor.rcWork, 0);
  }
  const RECT work = monitor.rcWork;
  RECT around = work;
  if (owner_usable) GetWindowRect(owner, &around);
  const LONG width = own.right - own.left;
  const LONG height = own.bottom - own.top;
  // With an owner from 100 to 900 and a dialog 300 wide, left is 100 + (800 - 300) / 2 = 350. A
  // dialog wider than its owner gets a negative offset and overhangs both sides equally.
  LONG left = around.left + (around.right - around.left - width) / 2;
  LONG top = around.top + (around.bottom - around.top - height) / 2;
  // On the work area; a dialog larger than it keeps its top left corner there.
  if (left + width > work.right) left = work.right - width;
  if (top + height > work.bottom) top = work.bottom - height;
  // The left and top limits must come last. On a work area from 0 to 1000, a dialog 1200 wide is
  // first moved to -200 by the right limit, then back to 0 here.
  if (left < work.left) left = work.left;
  if (top < work.top) top = work.top;
  SetWindowPos(dialog, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Returning FALSE hands a message to the system's default dialog handling, TRUE says it was dealt
// with. A value meant for the sender travels separately, through DWLP_MSGRESULT.
INT_PTR CALLBACK dialog_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    // Centring comes before the pointer is stored, so the move messages it causes find no dialog
    // and get default handling. It also comes before OnInitDialog, whose own placement of the
    // window therefore stands.
    centre_on_owner(window);
    SetWindowLongPtrW(window, DWLP_USER, lparam);
    auto* dialog = reinterpret_cast<CDialog*>(lparam);
    dialog->bind_window(window);
    // TRUE lets the system give the focus to the default control; FALSE keeps the focus that
    // OnInitDialog has set.
    return dialog->OnInitDialog() ? TRUE : FALSE;
  }
  CDialog* dialog = dialog_of(window);
  // Some messages, such as WM_SETFONT, arrive before WM_INITDIALOG, when there is no object to
  // route them to.
  if (dialog == nullptr) return FALSE;
  switch (message) {
    case WM_COMMAND: {
      control_event event{};
      if (!command_event(HIWORD(wparam), reinterpret_cast<HWND>(lparam), event)) return FALSE;
      return dialog->route_event(event, LOWORD(wparam)) ? TRUE : FALSE;
    }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lparam);
      if (header->code != static_cast<UINT>(UDN_DELTAPOS)) return FALSE;
      // Only once the code has matched may the header be read as the larger NMUPDOWN, of which it
      // is the first member.
      const auto* updown = reinterpret_cast<const NMUPDOWN*>(lparam);
      spin_notification notification{static_cast<int>(header->idFrom), updown->iPos, updown->iDelta,
                                     false};
      if (!dialog->route_spin(notification)) return FALSE;
      // The up-down control reads its answer from this slot, not from the TRUE below: nonzero
      // stops the position change, zero lets it go on.
      SetWindowLongPtrW(window, DWLP_MSGRESULT, notification.prevent ? 1 : 0);
      return TRUE;
    }
    case WM_HELP: {
      const auto* request = reinterpret_cast<const HELPINFO*>(lparam);
      // The id is a control's only for a HELPINFO_WINDOW request; help on a menu item, for
      // instance, is routed with id 0.
      help_info info{
          request != nullptr && request->iContextType == HELPINFO_WINDOW ? request->iCtrlId : 0};
      // Reported as handled whatever the routing did, because default handling would send the
      // request to the parent by itself. That step is left to pass_help_to_parent.
      dialog->route_help(info);
      SetWindowLongPtrW(window, DWLP_MSGRESULT, TRUE);
      return TRUE;
    }
    case WM_CLOSE:
      // The close box acts as a click on Cancel, so the window goes away only if the routed
      // handler ends the dialog. TRUE keeps default handling from posting a second IDCANCEL
      // command.
      dialog->route_event(control_event::clicked, IDCANCEL);
      return TRUE;
    default:
      return FALSE;
  }
}

class win32_dialogs final : public dialog_backend {
 public:
  int run_modal(CDialog& dialog, const module_state& state) override {
    // The up-down class must be registered before the template is instantiated, as a control of an
    // unknown class makes the dialog's creation fail.
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                  ICC_UPDOWN_CLASS | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    auto* instance = static_cast<HINSTANCE>(state.resource_instance);
    // A state without a resource module, such as the program's own, falls back to the executable's
    // module.
    if (instance == nullptr) instance = GetModuleHandleW(nullptr);
    HWND parent = dialog.parent() != nullptr ? hwnd(dialog.parent()->m_hWnd) : nullptr;
    // Blocks until end_dialog is called and returns the result given there, or -1 if the window
    // can't be created. The dialog's address reaches dialog_procedure as the lparam of
    // WM_INITDIALOG.
    const INT_PTR result = DialogBoxParamW(instance, MAKEINTRESOURCEW(dialog.template_id()), parent,
                                           dialog_procedure, reinterpret_cast<LPARAM>(&dialog));
    return static_cast<int>(result);
  }
  // EndDialog only marks the dialog as finished; the window is still there until the running
  // handler returns to the modal loop.
  void end_dialog(CDialog& dialog, int result) override { EndDialog(hwnd(dialog.m_hWnd), result); }
  int message_box(window_handle owner, const char16_t* text, const char16_t* caption,
                  unsigned type) override {
    return MessageBoxW(hwnd(owner), wide(text), caption != nullptr ? wide(caption) : nullptr, type);
  }
  void wrapper_left_attached(window_handle) override {}
  void pass_help_to_parent(CDialog& dialog, const help_info& info) override {
    HWND parent = dialog.parent() != nullptr ? hwnd(dialog.parent()->m_hWnd) : nullptr;
    if (parent == nullptr) return;
    HELPINFO request{};
    request.cbSize = sizeof(HELPINFO);
    request.iContextType = HELPINFO_WINDOW;
    request.iCtrlId = info.control_id;
    request.hItemHandle = dialog.m_hWnd;
    // Sent, not posted, so the structure on this stack frame lives until the parent has answered.
    // A parent run by dialog_procedure reads the control id back in its WM_HELP case.
    SendMessageW(parent, WM_HELP, 0, reinterpret_cast<LPARAM>(&request));
  }
  window_handle dialog_item(window_handle dialog, int id) override {
    return GetDlgItem(hwnd(dialog), id);
  }
  int control_id(window_handle window) override { return GetDlgCtrlID(hwnd(window)); }
  window_handle focused_control(window_handle dialog) override {
    HWND focus = GetFocus();
    // The focus may be in another window, which counts as none here. IsChild accepts deeper
    // descendants too, so the result can be the edit box inside a combo box.
    return focus != nullptr && IsChild(hwnd(dialog), focus) ? focus : nullptr;
  }
  std::vector<window_handle> radio_group(window_handle first) override {
    std::vector<window_handle> buttons;
    // Walks the siblings in z-order up to the next one with WS_GROUP; the first control's own
    // WS_GROUP must not stop it. For radio A (group), radio B, a label, radio C (group), the
    // result is A and B: the label is skipped without ending the walk.
    for (HWND member = hwnd(first); member != nullptr; member = GetWindow(member, GW_HWNDNEXT)) {
      const auto style = static_cast<std::uint32_t>(GetWindowLongPtrW(member, GWL_STYLE));
      if (member != hwnd(first) && (style & WS_GROUP) != 0) break;
      if (is_radio_button(member)) buttons.push_back(member);
    }
    return buttons;
  }
  // The result tells of the state before the call: true if the window was disabled. Likewise, show
  // returns whether it was visible.
  bool enable(window_handle window, bool on) override {
    return EnableWindow(hwnd(window), on ? TRUE : FALSE) != 0;
  }
  bool is_enabled(window_handle window) override { return IsWindowEnabled(hwnd(window)) != 0; }
  bool show(window_handle window, int command) override {
    return ShowWindow(hwnd(window), command) != 0;
  }
  bool is_visible(window_handle window) override { return IsWindowVisible(hwnd(window)) != 0; }
  void set_text(window_handle window, const std::u16string& text) override {
    SetWindowTextW(hwnd(window), wide(text));
  }
  std::u16string text(window_handle window) override {
    // The reported length may exceed the real one, so the text is cut to the count actually
    // copied. For "abc" the buffer has 4 units, one for the terminator, and shrinks to 3.
    const int length = GetWindowTextLengthW(hwnd(window));
    std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
    const int copied = GetWindowTextW(hwnd(window), wide(text.data()), length + 1);
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return text;
  }
  void set_focus(window_handle window) override { SetFocus(hwnd(window)); }
  void set_check(window_handle window, int state) override {
    SendMessageW(hwnd(window), BM_SETCHECK, static_cast<WPARAM>(state), 0);
  }
  int check(window_handle window) override {
    return static_cast<int>(SendMessageW(hwnd(window), BM_GETCHECK, 0, 0));
  }
  rect window_rect(window_handle window) override {
    RECT r{};
    GetWindowRect(hwnd(window), &r);
    return {static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.right),
            static_cast<int>(r.bottom)};
  }
  void screen_to_client(window_handle window, rect& r) override {
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    // Both corners go in one call: given exactly two points, the system treats them as a rectangle
    // and keeps left below right in a mirrored window.
    MapWindowPoints(nullptr, hwnd(window), corners, 2);
    r = {static_cast<int>(corners[0].x), static_cast<int>(corners[0].y),
         static_cast<int>(corners[1].x), static_cast<int>(corners[1].y)};
  }
  // A child's rectangle is relative to its parent's client area, so one taken from window_rect
  // must go through screen_to_client with the parent first.
  void move(window_handle window, const rect& r, bool repaint) override {
    MoveWindow(hwnd(window), r.left, r.top, r.width(), r.height(), repaint ? TRUE : FALSE);
  }
  void invalidate(window_handle window) override { InvalidateRect(hwnd(window), nullptr, TRUE); }
  // Limits typing only: text already there or set by the program is not cut. Zero selects the
  // system's maximum, not an empty box.
  void limit_text(window_handle window, int max_chars) override {
    SendMessageW(hwnd(window), EM_LIMITTEXT, static_cast<WPARAM>(max_chars), 0);
  }
  void combo_reset(window_handle window) override {
    SendMessageW(hwnd(window), CB_RESETCONTENT, 0, 0);
  }
  // Index -1 appends. The text goes exactly where asked, even in a combo box with the sorted
  // style.
  int combo_insert(window_handle window, int index, const std::u16string& text) override {
    return static_cast<int>(SendMessageW(hwnd(window), CB_INSERTSTRING, static_cast<WPARAM>(index),
                                         reinterpret_cast<LPARAM>(wide(text))));
  }
  // Index -1 clears the selection and then returns CB_ERR although nothing failed.
  int combo_set_selection(window_handle window, int index) override {
    return static_cast<int>(
        SendMessageW(hwnd(window), CB_SETCURSEL, static_cast<WPARAM>(index), 0));
  }
  int combo_selection(window_handle window) override {
    return static_cast<int>(SendMessageW(hwnd(window), CB_GETCURSEL, 0, 0));
  }
  int combo_count(window_handle window) override {
    return static_cast<int>(SendMessageW(hwnd(window), CB_GETCOUNT, 0, 0));
  }
  std::u16string combo_text(window_handle window, int index) override {
    const auto length = SendMessageW(hwnd(window), CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    // A bad index must be caught before the length is used as a size: CB_ERR is -1 and would give
    // a buffer of no units.
    if (length == CB_ERR) return {};
    std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
    const auto copied = SendMessageW(hwnd(window), CB_GETLBTEXT, static_cast<WPARAM>(index),
                                     reinterpret_cast<LPARAM>(wide(text.data())));
    text.resize(copied > 0 ? static_cast<std::size_t>(copied) : 0);
    return text;
  }
  // The 32-bit messages are used for range and position alike, as the older ones carry only 16
  // bits.
  void spin_set_range(window_handle window, int lower, int upper) override {
    SendMessageW(hwnd(window), UDM_SETRANGE32, static_cast<WPARAM>(lower),
                 static_cast<LPARAM>(upper));
  }
  void spin_range(window_handle window, int& lower, int& upper) override {
    SendMessageW(hwnd(window), UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower),
                 reinterpret_cast<LPARAM>(&upper));
  }
  // Returns the previous position. A value outside the range is moved to the nearest limit.
  int spin_set_position(window_handle window, int position) override {
    return static_cast<int>(
        SendMessageW(hwnd(window), UDM_SETPOS32, 0, static_cast<LPARAM>(position)));
  }
  int spin_position(window_handle window) override {
    return static_cast<int>(SendMessageW(hwnd(window), UDM_GETPOS32, 0, 0));
  }
  // Returns the previous buddy, or null if there was none.
  window_handle spin_set_buddy(window_handle window, window_handle buddy) override {
    return reinterpret_cast<window_handle>(
        SendMessageW(hwnd(window), UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy), 0));
  }
  window_handle spin_buddy(window_handle window) override {
    return reinterpret_cast<window_handle>(SendMessageW(hwnd(window), UDM_GETBUDDY, 0, 0));
  }
};

}  // namespace

dialog_backend& system_backend() {
  static win32_dialogs backend;
  return backend;
}

}  // namespace detail

std::optional<std::vector<std::uint8_t>> dialog_resource(module_handle module, unsigned id) {
  auto* instance = static_cast<HMODULE>(module);
  // The type is spelled as a wide resource id because RT_DIALOG itself is narrow unless UNICODE is
  // defined.
  HRSRC found = FindResourceW(instance, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(5));  // RT_DIALOG
  if (found == nullptr) return std::nullopt;
  HGLOBAL loaded = LoadResource(instance, found);
  const DWORD size = SizeofResource(instance, found);
  const auto* bytes =
      static_cast<const std::uint8_t*>(loaded != nullptr ? LockResource(loaded) : nullptr);
  if (bytes == nullptr) return std::nullopt;
  // The locked bytes belong to the module, so they are copied and the result stays valid after the
  // module is unloaded.
  return std::vector<std::uint8_t>(bytes, bytes + size);
}

}  // namespace platform
