// The system side of the dialog class library on POSIX: there is no window
// system, so a modal run outside a headless session fails to create its window
// (DoModal returns -1), window operations do nothing and modules hold no
// dialog resources.
#include "../dialog_backend.h"
#include "platform/dialog_template.h"

namespace platform {
namespace detail {
namespace {

// Holds no state and ignores the handles it is given. Results are what a caller would get for a
// control that isn't there: a null handle, empty text, BST_UNCHECKED or CB_ERR.
class no_window_system final : public dialog_backend {
 public:
  // Neither argument is used: no window is bound to the dialog and OnInitDialog is not called from
  // here, so the -1 is all the caller learns.
  int run_modal(CDialog&, const module_state&) override { return -1; }
  void end_dialog(CDialog&, int) override {}
  // The platform:: qualifier is needed, because the bare name would find this member first and
  // call itself without end. The owner is dropped and null passed on.
  int message_box(window_handle, const char16_t* text, const char16_t* caption,
                  unsigned type) override {
    return platform::message_box(nullptr, text, caption, type);
  }
  void wrapper_left_attached(window_handle) override {}
  void pass_help_to_parent(CDialog&, const help_info&) override {}
  window_handle dialog_item(window_handle, int) override { return nullptr; }
  int control_id(window_handle) override { return 0; }
  window_handle focused_control(window_handle) override { return nullptr; }
  std::vector<window_handle> radio_group(window_handle) override { return {}; }
  bool enable(window_handle, bool) override { return false; }
  bool is_enabled(window_handle) override { return false; }
  bool show(window_handle, int) override { return false; }
  bool is_visible(window_handle) override { return false; }
  void set_text(window_handle, const std::u16string&) override {}
  std::u16string text(window_handle) override { return {}; }
  void set_focus(window_handle) override {}
  void set_check(window_handle, int) override {}
  int check(window_handle) override { return BST_UNCHECKED; }
  rect window_rect(window_handle) override { return {}; }
  void screen_to_client(window_handle, rect&) override {}
  void move(window_handle, const rect&, bool) override {}
  void invalidate(window_handle) override {}
  void limit_text(window_handle, int) override {}
  void combo_reset(window_handle) override {}
  int combo_insert(window_handle, int, const std::u16string&) override { return CB_ERR; }
  int combo_set_selection(window_handle, int) override { return CB_ERR; }
  int combo_selection(window_handle) override { return CB_ERR; }
  // Zero entries agrees with the CB_ERR that insertion and selection report.
  int combo_count(window_handle) override { return 0; }
  std::u16string combo_text(window_handle, int) override { return {}; }
  void spin_set_range(window_handle, int, int) override {}
  // Writes neither limit, so a caller must give both a value before the call.
  void spin_range(window_handle, int&, int&) override {}
  int spin_set_position(window_handle, int) override { return 0; }
  int spin_position(window_handle) override { return 0; }
  window_handle spin_set_buddy(window_handle, window_handle) override { return nullptr; }
  window_handle spin_buddy(window_handle) override { return nullptr; }
};

}  // namespace

dialog_backend& system_backend() {
  // Built on the first call and shared by later ones; the language makes that first construction
  // safe across threads.
  static no_window_system backend;
  return backend;
}

}  // namespace detail

// An absent optional means no such resource, which a caller can tell apart from a resource with no
// bytes.
std::optional<std::vector<std::uint8_t>> dialog_resource(module_handle, unsigned) {
  return std::nullopt;
}

}  // namespace platform
