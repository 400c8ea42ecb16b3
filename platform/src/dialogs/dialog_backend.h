// The seam between the dialog class library's front (CWnd, CDialog, data
// exchange) and its two back ends: every window operation goes through the
// back end in force on the calling thread, the headless one while a session
// is alive, otherwise the system's (Win32, or none on POSIX).
#pragma once

#include <string>
#include <vector>

#include "platform/dialog.h"

namespace platform::detail {

class dialog_backend {
 public:
  virtual ~dialog_backend() = default;

  // Creates the dialog's window from its template in the given module state
  // (the caller's current one: the back end may sit in another image's copy
  // of this library, whose current state is not the caller's), runs the
  // modal loop and returns the EndDialog code, or -1.
  virtual int run_modal(CDialog& dialog, const module_state& state) = 0;
  // Ends the modal run of the dialog's window with result.
  virtual void end_dialog(CDialog& dialog, int result) = 0;
  // Shows a message box owned by window (may be null); returns the button.
  virtual int message_box(window_handle owner, const char16_t* text, const char16_t* caption,
                          unsigned type) = 0;
  // A wrapper object is being destroyed while still holding window.
  virtual void wrapper_left_attached(window_handle window) = 0;
  // A help request that no message map took goes on to the dialog's parent.
  virtual void pass_help_to_parent(CDialog& dialog, const help_info& info) = 0;

  // --- Windows --------------------------------------------------------------------
  virtual window_handle dialog_item(window_handle dialog, int id) = 0;
  virtual int control_id(window_handle window) = 0;
  // The control of the dialog that holds the focus now (inside a focus-lost
  // notification: the one that receives it), or null.
  virtual window_handle focused_control(window_handle dialog) = 0;
  // The buttons of the radio group that starts at first (up to the next control
  // with WS_GROUP), in template order.
  virtual std::vector<window_handle> radio_group(window_handle first) = 0;
  virtual bool enable(window_handle window, bool enable) = 0;  // true: was disabled
  virtual bool is_enabled(window_handle window) = 0;
  virtual bool show(window_handle window, int command) = 0;  // true: was visible
  virtual bool is_visible(window_handle window) = 0;
  virtual void set_text(window_handle window, const std::u16string& text) = 0;
  virtual std::u16string text(window_handle window) = 0;
  virtual void set_focus(window_handle window) = 0;
  virtual void set_check(window_handle window, int state) = 0;
  virtual int check(window_handle window) = 0;
  virtual rect window_rect(window_handle window) = 0;
  virtual void screen_to_client(window_handle window, rect& r) = 0;
  virtual void move(window_handle window, const rect& r, bool repaint) = 0;
  virtual void invalidate(window_handle window) = 0;
  virtual void limit_text(window_handle window, int max_chars) = 0;

  // --- Drop-down lists ----------------------------------------------------------------
  virtual void combo_reset(window_handle window) = 0;
  virtual int combo_insert(window_handle window, int index, const std::u16string& text) = 0;
  virtual int combo_set_selection(window_handle window, int index) = 0;
  virtual int combo_selection(window_handle window) = 0;
  virtual int combo_count(window_handle window) = 0;
  virtual std::u16string combo_text(window_handle window, int index) = 0;

  // --- Spin buttons ------------------------------------------------------------------
  virtual void spin_set_range(window_handle window, int lower, int upper) = 0;
  virtual void spin_range(window_handle window, int& lower, int& upper) = 0;
  virtual int spin_set_position(window_handle window, int position) = 0;
  virtual int spin_position(window_handle window) = 0;
  virtual window_handle spin_set_buddy(window_handle window, window_handle buddy) = 0;
  virtual window_handle spin_buddy(window_handle window) = 0;
};

// The back end in force on this thread.
dialog_backend& current_backend();
// The headless back end of this thread's session, or null without one.
dialog_backend* headless_backend_for_thread();
// The system's back end (Win32; on POSIX one that has no windows).
dialog_backend& system_backend();

}  // namespace platform::detail
