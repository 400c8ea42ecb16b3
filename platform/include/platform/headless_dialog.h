// The headless back end of the dialog class library, as tests drive it. While
// a session is alive on a thread, every CDialog::DoModal of that thread runs
// headlessly (on POSIX and on Windows): the template comes from the current
// module state's compiled-in table, the controls are held in memory, and the
// next queued script plays the user. Every message box that would have shown
// is recorded and answered from a queue.
//
// A script gets a dialog_driver for the open dialog and acts as the user
// would: clicking a control or typing into it first moves the focus there
// (the control that had it receives focus lost), a disabled or hidden control
// takes no action (the call returns false), and the Enter key (press_ok)
// sends IDOK without moving the focus. As on the system, a message box shown
// while the focus moves to a clicked button swallows the click, and when the
// window goes, the edit box that held the focus receives focus lost. When the
// script returns with the dialog still open, the session closes it with the
// close box and counts it (dialogs_left_open). A dialog opened with no script
// queued is closed the same way right after it opened.
//
// Headless geometry: the dialog window's left top corner is at screen (100,
// 100), its client area starts 3 pixels right and 25 pixels down from there,
// and dialog units map to pixels as x * 6 / 4 and y * 12 / 8 (truncating), as
// for a 9-point font with 6 by 12 pixel base units.
//
// Not thread-safe: one session per thread, used on that thread only.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/dialog.h"

namespace platform::headless {

// One message box that would have shown.
struct message_box_shown {
  unsigned dialog_template = 0;  // template of the dialog that owned it (0: none)
  std::u16string text;
  bool has_caption = false;  // false: the system's default caption
  std::u16string caption;
  unsigned type = 0;  // MB_ values as given
  int answer = 0;     // the button the queue (or the default) pressed
};

class dialog_driver;
using dialog_script = std::function<void(dialog_driver&)>;

struct session_state;  // the back end's own

class TVK3_PLATFORM_API session {
 public:
  session();
  ~session();
  session(const session&) = delete;
  session& operator=(const session&) = delete;

  // Queues the script of the next dialog that opens (first in, first out).
  void on_next_dialog(dialog_script script);
  // Queues answers for the next message boxes (first in, first out). Without
  // a queued answer a message box is answered with its first button (IDOK for
  // MB_OK and MB_OKCANCEL, IDYES for MB_YESNO and MB_YESNOCANCEL).
  void answer_message_boxes(const std::vector<int>& answers);

  // Every message box shown during the session, in order.
  const std::vector<message_box_shown>& message_boxes() const;
  void clear_message_boxes();
  // Number of modal runs that created their dialog window.
  int dialogs_opened() const;
  // Templates of the modal runs that failed because the current module state
  // had no such template (DoModal returned -1).
  const std::vector<unsigned>& templates_not_found() const;
  // Parent window handles given to the dialogs that opened, in order (null
  // for no parent).
  const std::vector<platform::window_handle>& dialog_parents() const;
  // Dialogs closed by the session because their script left them open.
  int dialogs_left_open() const;
  // Help requests that no message map took and that went on to the parent.
  int help_requests_passed_to_parent() const;
  // CWnd objects destroyed while still attached to a window.
  int wrappers_left_attached() const;

  // A window handle that stands for a host window (a parent for dialogs):
  // distinct for each n, never a dialog or control of this back end.
  static platform::window_handle host_window(int n = 1);

  session_state& state() { return *m_state; }

 private:
  std::unique_ptr<session_state> m_state;
  session_state* m_previous = nullptr;  // the session this one hides (sessions nest)
};

// The open dialog as a script sees and drives it. Queries of an unknown
// control id give empty or zero answers; actions on one return false.
class TVK3_PLATFORM_API dialog_driver {
 public:
  explicit dialog_driver(session_state& state, CDialog& dialog);

  // --- The dialog -------------------------------------------------------------
  CDialog& dialog() { return m_dialog; }
  unsigned template_id() const;
  std::u16string caption() const;
  bool is_open() const;  // false once EndDialog ran
  // The result the dialog ended with (valid when !is_open()).
  int result() const;
  // The message boxes of the session so far (the same as session::message_boxes).
  const std::vector<message_box_shown>& message_boxes() const;

  // --- Controls ----------------------------------------------------------------
  bool exists(int id) const;
  control_kind kind(int id) const;
  bool is_visible(int id) const;
  bool is_enabled(int id) const;
  // Visible and enabled, and every enclosing window too: the user can act on it.
  bool is_usable(int id) const;
  int check_state(int id) const;  // BST_UNCHECKED or BST_CHECKED
  bool is_checked(int id) const { return check_state(id) == BST_CHECKED; }
  std::u16string text(int id) const;
  // Most characters the user can type into an edit box (EM_LIMITTEXT; 30000
  // until limited).
  int text_limit(int id) const;
  // The control with the focus (0: none).
  int focus() const;
  // Entries and selection of a drop-down list (selection -1: none).
  std::vector<std::u16string> list_entries(int id) const;
  int selection(int id) const;
  // Spin button range, position and buddy control id (0: none).
  int spin_lower(int id) const;
  int spin_upper(int id) const;
  int spin_position(int id) const;
  int spin_buddy(int id) const;
  // Rectangle in the dialog's client coordinates, in pixels.
  CRect rect(int id) const;
  // Times the control was repainted (Invalidate, MoveWindow with repaint).
  int repaints(int id) const;

  // --- The user's actions ------------------------------------------------------
  // Moves the focus to a control (focus lost goes to the previous one).
  bool move_focus(int id);
  // Clicks a button, check box or radio button: focus, then the automatic
  // check change (check box toggles, radio button checks itself and unchecks
  // its group), then the click notification, unless the focus change showed
  // a message box (the click is then lost). Clicking OK or Cancel this way
  // sends IDOK or IDCANCEL.
  bool click(int id);
  // Focuses an edit box and replaces its text by what the user types: text
  // cut to the edit box's limit; then the change notification.
  bool type(int id, const std::u16string& text);
  // Focuses a drop-down list and selects entry index; then selection changed.
  bool select(int id, int index);
  // Presses the arrow of a spin button (+1 up, -1 down): the delta
  // notification, then, unless refused, the position moves by one within the
  // range (no wrap) and the buddy shows it as an integer.
  bool spin(int id, int delta);
  // The Enter key: IDOK (the default button), focus unchanged.
  bool press_ok();
  // The Escape key: IDCANCEL.
  bool press_cancel();
  // The caption's close box: IDCANCEL.
  bool press_close_box();
  // F1: a help request for the control with the focus.
  bool press_help();
  // The caption's context-help button, then a click on control id (0: on
  // the dialog): a help request for that control.
  bool press_context_help(int id);

 private:
  session_state& m_state;
  CDialog& m_dialog;
};

}  // namespace platform::headless
