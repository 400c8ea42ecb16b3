// The dialog part of the class library that stands in for MFC: windows
// (CWnd), modal dialogs on templates of a module's resources (CDialog), the
// two bound control classes the dialogs use (CSpinButtonCtrl, CComboBox),
// data exchange (DDX_/DDV_), message maps from control and event to handler,
// message boxes, the module state switch and a non-owning window wrapper.
//
// Two back ends behind this one interface:
// - Win32: DialogBoxParam on the template in the current module state's
//   resource module, real controls, the system's modal loop;
// - headless (platform/headless_dialog.h): the same template compiled in from
//   the same source, controls held in memory and driven by tests. It is used
//   whenever a platform::headless::session is alive, on POSIX and on Windows.
//   On POSIX without a session a modal run fails (DoModal returns -1).
//
// Everything here belongs to the user-interface thread that runs the dialog;
// nothing is safe to call from other threads. The module state is per thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <type_traits>

#include "platform/dialog_template.h"
#include "platform/platform.h"

// --- Constants (values of the Windows headers; skipped where those are seen) --
#if !defined(IDOK)
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;
#endif
#if !defined(MB_OK)
inline constexpr unsigned MB_OK = 0x0;
inline constexpr unsigned MB_OKCANCEL = 0x1;
inline constexpr unsigned MB_YESNOCANCEL = 0x3;
inline constexpr unsigned MB_YESNO = 0x4;
inline constexpr unsigned MB_ICONERROR = 0x10;
inline constexpr unsigned MB_ICONQUESTION = 0x20;
inline constexpr unsigned MB_ICONEXCLAMATION = 0x30;
inline constexpr unsigned MB_ICONINFORMATION = 0x40;
#endif
#if !defined(SW_HIDE)
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOW = 5;
#endif
#if !defined(BST_CHECKED)
inline constexpr int BST_UNCHECKED = 0;
inline constexpr int BST_CHECKED = 1;
#endif
#if !defined(CB_ERR)
inline constexpr int CB_ERR = -1;
#endif

class CDialog;
class CWnd;

namespace platform {

// A window (platform::window_handle on Win32, an in-memory window of the headless back end).
using window_handle = void*;

// Where a module's dialog templates are found: the module state that MFC
// switches with AFX_MANAGE_STATE. A module defines one static instance.
struct module_state {
  // The module whose resources hold the templates (Win32 back end).
  module_handle resource_instance = nullptr;
  // The same templates compiled in from their single source (headless back end).
  const dialog_template_table* templates = nullptr;
};

// The module state in force on this thread: the innermost module_state_scope's,
// or the program's own state (no resource module, no templates) outside any.
TVK3_PLATFORM_API const module_state& current_module_state();

// Switches this thread to a module's state for the scope's lifetime and
// restores the previous state on every way out, exceptions included.
class TVK3_PLATFORM_API module_state_scope {
 public:
  explicit module_state_scope(const module_state& state);
  ~module_state_scope();
  module_state_scope(const module_state_scope&) = delete;
  module_state_scope& operator=(const module_state_scope&) = delete;

 private:
  const module_state* m_previous;
};

// A notification of a spin button whose position is about to change
// (UDN_DELTAPOS): set prevent to refuse the change.
struct spin_notification {
  int id = 0;        // the spin button
  int position = 0;  // the position before the change
  int delta = 0;     // the proposed change of position: +1 or -1 (up moves toward
                     // the range's upper end)
  bool prevent = false;
};

// A help request (F1 or the caption's context-help button, WM_HELP).
struct help_info {
  int control_id = 0;  // the control that had the focus or was clicked; 0: the dialog
};

// The events a message map routes, with the notification each stands for.
enum class control_event {
  clicked,            // BN_CLICKED (push buttons, check boxes, radio buttons)
  selection_changed,  // CBN_SELCHANGE
  focus_lost,         // EN_KILLFOCUS
  text_changed,       // EN_CHANGE
  spin_delta,         // UDN_DELTAPOS
  help,               // WM_HELP to the dialog (the id is ignored)
  end,                // closes a map's entries
};

// One route of a message map: the handler of one event of one control.
// Exactly one of the handlers is set, by the ON_ macros below.
struct dialog_message_entry {
  control_event event;
  int id;
  void (*on_command)(CDialog& dialog);
  void (*on_spin)(CDialog& dialog, spin_notification& notification);
  bool (*on_help)(CDialog& dialog, help_info& info);
};

// A class's message map: its own entries (ending with control_event::end)
// and the map of its base class, searched after them.
struct dialog_message_map {
  const dialog_message_map* base;
  const dialog_message_entry* entries;
};

// A rectangle in pixels (client or screen coordinates, as the call says).
struct rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
};

// Thrown by CDataExchange::Fail; UpdateData catches it and returns false.
struct data_exchange_failure {};

}  // namespace platform

using CRect = platform::rect;

// A window object: wraps a window handle. It never destroys the window it
// holds; a dialog's window is destroyed by its modal run. A wrapper of a window
// that belongs to someone else (the host) is attached and detached again.
class TVK3_PLATFORM_API CWnd {
 public:
  CWnd() = default;
  // A wrapper still attached when destroyed is a fault of its user; the
  // headless back end counts such wrappers (session::wrappers_left_attached).
  virtual ~CWnd();
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  // Takes the handle without owning it (no subclassing); false when this
  // object already holds one or the handle is null.
  bool Attach(platform::window_handle handle);
  // Lets the handle go and returns it; the window itself stays.
  platform::window_handle Detach();
  platform::window_handle GetSafeHwnd() const { return m_hWnd; }

  // The control's identifier (0 for a top-level window or no window).
  int GetDlgCtrlID() const;
  // Enables or disables; returns true when the window was disabled before.
  bool EnableWindow(bool enable = true);
  bool IsWindowEnabled() const;
  // SW_HIDE or SW_SHOW; returns true when the window was visible before.
  bool ShowWindow(int command);
  bool IsWindowVisible() const;
  void SetWindowText(const std::u16string& text);
  std::u16string GetWindowText() const;
  // Gives the keyboard focus to this window; the window that had it receives
  // its focus-lost notification.
  void SetFocus();
  // Check state of a check box or radio button: BST_UNCHECKED or BST_CHECKED.
  void SetCheck(int state);
  int GetCheck() const;
  // The window's rectangle in screen coordinates.
  void GetWindowRect(CRect* rect) const;
  // Converts a rectangle from screen to this window's client coordinates.
  void ScreenToClient(CRect* rect) const;
  // Moves a child window to a rectangle in its parent's client coordinates.
  void MoveWindow(const CRect& rect, bool repaint = true);
  // Marks the window for repainting.
  void Invalidate(bool erase = true);

  platform::window_handle m_hWnd = nullptr;
};

// Wraps a window handle that someone else owns (the host's window) for the
// scope's lifetime: attached on construction, detached on destruction, never
// subclassed or destroyed.
class TVK3_PLATFORM_API CTempWnd {
 public:
  explicit CTempWnd(platform::window_handle handle);
  ~CTempWnd();
  CTempWnd(const CTempWnd&) = delete;
  CTempWnd& operator=(const CTempWnd&) = delete;
  CWnd* get() { return &m_window; }

 private:
  CWnd m_window;
};

// A spin button (up-down control) bound to a dialog member by DDX_Control.
class TVK3_PLATFORM_API CSpinButtonCtrl : public CWnd {
 public:
  // Range: lower and upper; "up" moves toward upper.
  void SetRange(int lower, int upper);
  void SetRange32(int lower, int upper) { SetRange(lower, upper); }
  void GetRange32(int& lower, int& upper) const;
  // Sets the position (clamped into the range) and, with UDS_SETBUDDYINT, the
  // buddy's text; returns the previous position.
  int SetPos(int position);
  int GetPos() const;
  // Makes the window the buddy (aligned to it with UDS_ALIGNRIGHT); returns
  // the object last given to SetBuddy (null before the first call).
  CWnd* SetBuddy(CWnd* buddy);
  // The buddy's handle, or null.
  platform::window_handle GetBuddy() const;

 private:
  CWnd* m_buddy_object = nullptr;
};

// A drop-down list bound to a dialog member by DDX_Control, or reached by id.
class TVK3_PLATFORM_API CComboBox : public CWnd {
 public:
  void ResetContent();
  // Inserts at index (-1: at the end); returns the index or CB_ERR.
  int InsertString(int index, const std::u16string& text);
  int AddString(const std::u16string& text);
  // Selects index (-1: no selection); returns index or CB_ERR when out of range
  // (the selection is then removed, as the system does).
  int SetCurSel(int index);
  // The selected index, or CB_ERR.
  int GetCurSel() const;
  int GetCount() const;
  // The text of entry index; empty when out of range.
  std::u16string GetLBText(int index) const;
};

// The state of one data exchange (UpdateData): its direction and the last
// control exchanged, which DDV_ checks refer to.
class TVK3_PLATFORM_API CDataExchange {
 public:
  CDataExchange(CDialog* dialog, bool save_and_validate);
  // Ends the exchange as failed: the focus goes to the last control exchanged
  // and UpdateData returns false. Does not return.
  [[noreturn]] void Fail();
  // The control of id, remembered as the last control exchanged.
  platform::window_handle PrepareCtrl(int id);
  platform::window_handle PrepareEditCtrl(int id);

  bool m_bSaveAndValidate;  // true: controls into members; false: members into controls
  CDialog* m_pDlgWnd;
  int m_idLastControl = 0;
};

// Data exchange helpers. "Load" is m_bSaveAndValidate false (members into
// controls), "save" is true (controls into members).
// Text of a control (edit box, static text, button).
TVK3_PLATFORM_API void DDX_Text(CDataExchange* dx, int id, std::u16string& value);
// After DDX_Text of an edit box: on load, limits what the user can type to
// max_chars characters (EM_LIMITTEXT). A longer text set by the program stays
// as it is and is saved as it is: the limit applies to typing only.
TVK3_PLATFORM_API void DDV_MaxChars(CDataExchange* dx, const std::u16string& value, int max_chars);
// Check box: load checks for 1, unchecks for 0 (other values: as BM_SETCHECK,
// indeterminate is not offered, so they uncheck); save gives 0 or 1.
TVK3_PLATFORM_API void DDX_Check(CDataExchange* dx, int id, int& value);
// Radio group that starts at id (a control with WS_GROUP) and runs to the next
// control with WS_GROUP: load checks the button whose index equals value and
// unchecks the others (so a value out of range checks none); save gives the
// index of the checked button, -1 when none is checked.
TVK3_PLATFORM_API void DDX_Radio(CDataExchange* dx, int id, int& value);
// Text of a drop-down list. Save: the selected entry's text, empty without a
// selection. Load: a nonempty text selects the first entry that begins with it
// (case-insensitive); an empty text or no match leaves the selection as it is.
TVK3_PLATFORM_API void DDX_CBString(CDataExchange* dx, int id, std::u16string& value);
// Selected index of a drop-down list (CB_ERR for none).
TVK3_PLATFORM_API void DDX_CBIndex(CDataExchange* dx, int id, int& index);
// Binds a control object to the control id on the first load; later
// exchanges leave it bound.
TVK3_PLATFORM_API void DDX_Control(CDataExchange* dx, int id, CWnd& control);

// A modal dialog on a template of the current module state. Derived classes
// override the virtual steps and declare a message map (DECLARE_MESSAGE_MAP).
//
// Routing: a command of a control (click, selection change, focus lost, text
// change), a spin notification or a help request goes to the first matching
// entry of the most derived map, then of its bases. Unrouted, IDOK calls
// OnOK, IDCANCEL (Escape, the close box, the Cancel button) calls OnCancel and
// a help request goes on to the parent window.
//
// Focus-lost checks and the end of the dialog: a focus lost reaches no
// handler once the dialog is ending (EndDialog was called, or IDCANCEL is
// being handled: the system sends focus lost while it destroys the window),
// nor when the focus went to the Cancel button (a press of it has begun), so
// that no check shows a message for a dialog the user has left. IDOK (the
// Enter key or the OK button) that arrives while a control with a focus-lost
// handler holds the focus first runs that handler, as a click on OK would by
// moving the focus; when the handler shows a message box the command is
// dropped and the dialog stays open, as the system drops the click of a
// button whose focus change showed a message box. IDOK that comes right
// after a focus-lost handler which showed a message box, with no other event
// in between, is dropped as well (the click whose press showed the message,
// should the system deliver it).
//
// Placement: the window of a modal run is centred on its owner window, or on
// the screen's work area without one, and kept on the work area.
class TVK3_PLATFORM_API CDialog : public CWnd {
 public:
  // The dialog on template template_id, owned by parent (may be null).
  explicit CDialog(unsigned template_id, CWnd* parent = nullptr);
  ~CDialog() override;

  // The class's message map (declared by DECLARE_MESSAGE_MAP in derived classes).
  virtual const platform::dialog_message_map* GetMessageMap() const;
  // The general window creation of the class library. Dialogs here run only
  // modally; the base version returns false and creates nothing.
  virtual bool Create(const char16_t* class_name, const char16_t* window_name, std::uint32_t style,
                      const CRect& rect, CWnd* parent, unsigned id, void* context = nullptr);
  // Called before a window is created; the base version changes nothing and
  // returns true.
  virtual bool PreCreateWindow(void* create_struct);
  // Exchanges the members with the controls (the DDX_ calls); base: nothing.
  virtual void DoDataExchange(CDataExchange* dx);
  // Creates the window from the template under the parent, runs the modal
  // loop and returns the code given to EndDialog: IDOK, IDCANCEL, or -1 when
  // the window could not be created (no template, no back end).
  virtual int DoModal();
  // Called once the window and its controls exist, before the dialog shows:
  // the base version loads the members into the controls (UpdateData(false))
  // and returns true (the system then focuses the first tab stop).
  virtual bool OnInitDialog();
  // The OK command: base saves the controls (UpdateData(true)) and, when that
  // succeeds, ends the dialog with IDOK.
  virtual void OnOK();
  // The Cancel command (also Escape and the close box): ends with IDCANCEL.
  virtual void OnCancel();

  // Runs DoDataExchange; false when a check failed (the dialog then keeps
  // its state and the focus is on the failing control).
  bool UpdateData(bool save_and_validate = true);
  // Ends the modal run with result once the current handler returns.
  void EndDialog(int result);

  // --- Controls by identifier -----------------------------------------------
  // The window object of the control id (owned by the dialog; valid while the
  // window exists), or null when the template has no such control.
  CWnd* GetDlgItem(int id);
  void CheckDlgButton(int id, int state);
  int IsDlgButtonChecked(int id) const;
  // Checks check_id and unchecks the other buttons of first_id..last_id
  // (identifiers in that range, as the system does).
  void CheckRadioButton(int first_id, int last_id, int check_id);
  void SetDlgItemText(int id, const std::u16string& text);
  std::u16string GetDlgItemText(int id) const;
  // Moves the focus to a control (the previous one receives focus lost).
  void GotoDlgCtrl(CWnd* control);

  // A message box owned by the dialog: text, caption (null: the system's
  // default caption "Error"), button set and icon (MB_ values); returns the
  // button pressed (IDOK, IDCANCEL, IDYES, ...).
  int MessageBox(const char16_t* text, const char16_t* caption = nullptr, unsigned type = MB_OK);
  // Message boxes this dialog has shown since its modal run began.
  int message_boxes_shown() const { return m_message_boxes_shown; }

  unsigned template_id() const { return m_template_id; }
  CWnd* parent() const { return m_parent; }

  // The base class map; derived maps name it through BEGIN_MESSAGE_MAP.
  static const platform::dialog_message_map* GetThisMessageMap();

  // Back end side (not for dialog classes): routes one event, true when a
  // handler or the default took it.
  bool route_event(platform::control_event event, int id);
  bool route_spin(platform::spin_notification& notification);
  void route_help(platform::help_info& info);
  // Back end side: ties the dialog to its window, or lets it go (null): the
  // window objects of its controls and the bound members let their handles go.
  void bind_window(platform::window_handle window);
  // Data exchange side: control is the dialog's object for id (DDX_Control).
  void bind_control(int id, CWnd& control);
  bool end_requested() const { return m_end_requested; }
  int end_result() const { return m_end_result; }
  // True once the dialog is on its way out: EndDialog was called or IDCANCEL
  // is being handled.
  bool is_ending() const { return m_end_requested || m_cancelling; }

 private:
  // Whether a focus lost may reach its handler now (see Focus-lost checks).
  bool focus_lost_is_due() const;
  // Runs the focus-lost handler of the focused control ahead of IDOK; false
  // when it showed a message box (the command is then dropped).
  bool focused_control_passes_before_ok();

  unsigned m_template_id;
  CWnd* m_parent;
  bool m_end_requested = false;
  bool m_cancelling = false;
  bool m_last_focus_check_failed = false;  // the last event: a focus-lost handler showing a box
  int m_end_result = 0;
  int m_message_boxes_shown = 0;
  std::map<int, std::unique_ptr<CWnd>> m_items;  // wrappers made by GetDlgItem
  std::map<int, CWnd*> m_bound;                  // members bound by DDX_Control
};

// --- Message maps -------------------------------------------------------------
// In the class:        DECLARE_MESSAGE_MAP()
// In one source file:  BEGIN_MESSAGE_MAP(CDlgX, CDialog)
//                        ON_BN_CLICKED(1010, &CDlgX::OnHelpButton)
//                        ON_EN_KILLFOCUS(1031, &CDlgX::OnKillfocusTop)
//                        ON_UDN_DELTAPOS(1056, &CDlgX::OnDeltaposTop)  // void (spin_notification&)
//                        ON_WM_HELPINFO()                              // bool
//                        OnHelpInfo(platform::help_info*)
//                      END_MESSAGE_MAP()
// Handlers may be private; they are called on the dialog object itself.
#define DECLARE_MESSAGE_MAP()                                         \
 protected:                                                           \
  static const platform::dialog_message_map* GetThisMessageMap();     \
                                                                      \
 public:                                                              \
  const platform::dialog_message_map* GetMessageMap() const override; \
                                                                      \
 private:

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                          \
  const platform::dialog_message_map* theClass::GetMessageMap() const { \
    return GetThisMessageMap();                                         \
  }                                                                     \
  const platform::dialog_message_map* theClass::GetThisMessageMap() {   \
    using ThisClass = theClass;                                         \
    using TheBaseClass = baseClass;                                     \
    static const platform::dialog_message_entry entries[] = {
#define TVK3_COMMAND_ENTRY(event, id, memberFxn)                                             \
  {(event), (id), [](CDialog& dialog) { (static_cast<ThisClass&>(dialog).*(memberFxn))(); }, \
   nullptr, nullptr},
#define ON_BN_CLICKED(id, memberFxn) \
  TVK3_COMMAND_ENTRY(platform::control_event::clicked, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) \
  TVK3_COMMAND_ENTRY(platform::control_event::selection_changed, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) \
  TVK3_COMMAND_ENTRY(platform::control_event::focus_lost, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) \
  TVK3_COMMAND_ENTRY(platform::control_event::text_changed, id, memberFxn)
#define ON_UDN_DELTAPOS(id, memberFxn)                              \
  {platform::control_event::spin_delta, (id), nullptr,              \
   [](CDialog& dialog, platform::spin_notification& notification) { \
     (static_cast<ThisClass&>(dialog).*(memberFxn))(notification);  \
   },                                                               \
   nullptr},
#define ON_WM_HELPINFO()                                       \
  {platform::control_event::help, 0, nullptr, nullptr,         \
   [](CDialog& dialog, platform::help_info& info) {            \
     return static_cast<ThisClass&>(dialog).OnHelpInfo(&info); \
   }},

#define END_MESSAGE_MAP()                                                                    \
  { platform::control_event::end, 0, nullptr, nullptr, nullptr }                             \
  }                                                                                          \
  ;                                                                                          \
  static_assert(std::is_base_of_v<TheBaseClass, ThisClass>, "a map names its base class");   \
  static const platform::dialog_message_map map{TheBaseClass::GetThisMessageMap(), entries}; \
  return &map;                                                                               \
  }
