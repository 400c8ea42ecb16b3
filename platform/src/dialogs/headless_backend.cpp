// The headless back end of the dialog class library: dialogs built in memory
// from the compiled-in template of the current module state, controls with
// the behaviour of the system's standard controls that the dialogs rely on,
// and the session and driver through which tests play the user.
#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_set>
#include <utility>

#include "../process_state.h"
#include "dialog_backend.h"
#include "platform/headless_dialog.h"

namespace platform::headless {

namespace {

// Headless geometry (see headless_dialog.h).
constexpr int screen_left = 100;
constexpr int screen_top = 100;
// Offset from the outer corner of the dialog's window to its client area; window_rect and
// screen_to_client must both use it to stay each other's inverse.
constexpr int client_dx = 3;
constexpr int client_dy = 25;
// Added once to the client size, so it covers both side edges together, as frame_height covers top
// and bottom.
constexpr int frame_width = 6;
constexpr int frame_height = 28;
// Converts dialog units to pixels at a fixed scale, rounding toward zero for whole numbers: 7
// units give 42 / 4 = 10 pixels.
constexpr int pixels_x(int units) { return units * 6 / 4; }
constexpr int pixels_y(int units) { return units * 12 / 8; }

constexpr int default_text_limit = 30000;
// Ends the chain when focus-lost handlers keep sending the focus back and forth between edit
// boxes.
constexpr int most_focus_changes_nested = 8;

struct hdialog;

// One window: the dialog itself or one of its controls.
struct hwindow {
  // Set for the dialog's own window too. A window is the dialog itself exactly when its address is
  // that of owner->window, which is how find_control tells the two apart.
  hdialog* owner = nullptr;
  int id = 0;
  control_kind kind = control_kind::unknown;
  std::u16string text;
  rect area;  // controls: the dialog's client coordinates; the dialog: screen
  // Holds live state, not only the template's: show and enable change the visible and disabled
  // bits that the methods below read.
  std::uint32_t style = 0;
  int check = BST_UNCHECKED;
  int limit = default_text_limit;
  std::vector<std::u16string> entries;
  // Index into entries, or -1 for none; combo_insert and combo_reset keep it in step with the
  // list.
  int selection = -1;
  int lower = 100;  // the system's default range runs from 100 down to 0
  int upper = 0;
  int position = 0;
  // Not owned; align_spin and set_spin_position change this control along with the spin button.
  hwindow* buddy = nullptr;
  int repaints = 0;

  bool visible() const { return (style & PLATFORM_WS_VISIBLE) != 0; }
  bool enabled() const { return (style & PLATFORM_WS_DISABLED) == 0; }
  bool starts_group() const { return (style & PLATFORM_WS_GROUP) != 0; }
  // A spin button takes no focus, so using it does not take the focus from the edit box beside it.
  bool takes_focus() const {
    return kind != control_kind::group_box && kind != control_kind::static_text &&
           kind != control_kind::spin_button && kind != control_kind::unknown;
  }
};

struct hdialog {
  CDialog* dialog = nullptr;
  unsigned template_id = 0;
  hwindow window;
  // Kept in template order, on which groups, tab stops and automatic buddies depend. Held by
  // pointer because the addresses serve as window handles and must not move when the vector grows.
  std::vector<std::unique_ptr<hwindow>> controls;
  hwindow* focus = nullptr;
  // Cleared by end_dialog, while the handles stay valid until run_modal returns; handlers and
  // scripts can thus still read an ended dialog.
  bool open = true;
  int result = 0;

  // Where an identifier occurs twice, the first control in template order is found.
  hwindow* control(int id) const {
    for (const auto& control : controls) {
      if (control->id == id) return control.get();
    }
    return nullptr;
  }
  std::size_t index_of(const hwindow* control) const {
    for (std::size_t i = 0; i < controls.size(); ++i) {
      if (controls[i].get() == control) return i;
    }
    // The number of controls stands for "not found".
    return controls.size();
  }
};

std::u16string decimal(int value) {
  std::u16string digits;
  const bool negative = value < 0;
  // The wider type lets the smallest int be negated without overflow.
  long long rest = value;
  if (negative) rest = -rest;
  // Runs at least once, so zero gives "0" and not an empty text.
  do {
    digits.insert(digits.begin(), static_cast<char16_t>(u'0' + rest % 10));
    rest /= 10;
  } while (rest != 0);
  if (negative) digits.insert(digits.begin(), u'-');
  return digits;
}

// The integer a text holds in full (leading and trailing blanks allowed).
bool parse_integer(const std::u16string& text, int& value) {
  // Accepts blanks, one sign, digits and blanks: " -12 " gives -12, while "", "-" and "12a" fail.
  // On failure value stays as it was.
  std::size_t at = 0;
  while (at < text.size() && text[at] == u' ') ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == u'-' || text[at] == u'+')) negative = text[at++] == u'-';
  long long number = 0;
  std::size_t digits = 0;
  for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at, ++digits) {
    number = number * 10 + (text[at] - u'0');
    // Stops before the sum can overflow. The sign is applied later, so the accepted range is
    // -2147483647 to 2147483647.
    if (number > 0x7FFFFFFF) return false;
  }
  while (at < text.size() && text[at] == u' ') ++at;
  if (digits == 0 || at != text.size()) return false;
  value = static_cast<int>(negative ? -number : number);
  return true;
}

int first_button_of(unsigned type) {
  // The low four bits choose the set of buttons; the answer is the first button of that set, and
  // higher bits such as the icon do not matter.
  switch (type & 0xF) {
    case 2:
      return IDABORT;
    case 3:
    case 4:
      return IDYES;
    case 5:
      return IDRETRY;
    default:
      return IDOK;
  }
}

}  // namespace

// The back end and the test's record in one object: the dialog classes call the overrides, the
// session fills the queues and reads the counts, and the driver acts on the same windows.
struct session_state final : detail::dialog_backend {
  // Each dialog that opens takes one script from the front, in the order they were added.
  std::deque<dialog_script> scripts;
  std::deque<int> answers;
  std::vector<message_box_shown> boxes;
  int opened = 0;
  std::vector<unsigned> not_found;
  std::vector<window_handle> parents;
  int left_open = 0;
  int help_to_parent = 0;
  int left_attached = 0;
  // Closed dialogs stay here until the session ends. Their addresses are thus not given to new
  // windows, and an old handle cannot come to mean another control.
  std::vector<std::unique_ptr<hdialog>> dialogs;
  // The windows whose handles are valid now; build adds them and forget removes them.
  std::unordered_set<const hwindow*> live;
  int focus_depth = 0;

  // Looks the pointer up by value before anything reads through it, so a null, foreign or outdated
  // handle gives null instead of a bad access.
  hwindow* find(window_handle handle) const {
    auto* window = static_cast<hwindow*>(handle);
    return live.count(window) != 0 ? window : nullptr;
  }
  // Also turns away the dialog's own window, for operations that make sense on controls only.
  hwindow* find_control(window_handle handle) const {
    hwindow* window = find(handle);
    return window != nullptr && window != &window->owner->window ? window : nullptr;
  }

  // --- Building a dialog -----------------------------------------------------
  void align_spin(hwindow& spin) {
    if (spin.buddy == nullptr || (spin.style & PLATFORM_UDS_ALIGNRIGHT) == 0) return;
    // The spin button takes its width from the right end of its buddy: a buddy from 0 to 60 and a
    // width of 12 give a buddy from 0 to 48 and a spin button from 48 to 60. Its top and bottom
    // follow the buddy.
    const int width = spin.area.width();
    spin.buddy->area.right -= width;
    spin.area = {spin.buddy->area.right, spin.buddy->area.top, spin.buddy->area.right + width,
                 spin.buddy->area.bottom};
  }

  std::unique_ptr<hdialog> build(CDialog& dialog, const dialog_template& source) {
    auto built = std::make_unique<hdialog>();
    built->dialog = &dialog;
    built->template_id = source.id;
    built->window.owner = built.get();
    built->window.text = source.caption;
    // The dialog counts as visible whatever its template says; otherwise is_visible would be false
    // for its controls.
    built->window.style = source.style | PLATFORM_WS_VISIBLE;
    // With cx 200 and cy 100 the client area is 300 by 150 pixels, and the window runs from 100,
    // 100 to 406, 278.
    built->window.area = {screen_left, screen_top, screen_left + pixels_x(source.cx) + frame_width,
                          screen_top + pixels_y(source.cy) + frame_height};
    for (const auto& row : source.controls) {
      auto control = std::make_unique<hwindow>();
      control->owner = built.get();
      control->id = row.id;
      control->kind = row.kind;
      control->text = row.text;
      control->style = row.style;
      // Converts the far edges from the sums, not from the width and height, so neighbours meet
      // without gaps. With x 5 and cx 5 the edges are 7 and 15; converting the width by itself
      // would end at 14.
      control->area = {pixels_x(row.x), pixels_y(row.y), pixels_x(row.x + row.cx),
                       pixels_y(row.y + row.cy)};
      // The automatic buddy is the control just before the spin button in the template, so this
      // must run before the spin button itself is added.
      if (row.kind == control_kind::spin_button && (row.style & PLATFORM_UDS_AUTOBUDDY) != 0 &&
          !built->controls.empty()) {
        control->buddy = built->controls.back().get();
        align_spin(*control);
      }
      built->controls.push_back(std::move(control));
    }
    live.insert(&built->window);
    for (const auto& control : built->controls) live.insert(control.get());
    return built;
  }

  // Makes the handles invalid but frees nothing; the memory stays in dialogs.
  void forget(hdialog& closed) {
    live.erase(&closed.window);
    for (const auto& control : closed.controls) live.erase(control.get());
  }

  // --- Focus and notifications -----------------------------------------------------
  void change_focus(hdialog& dialog, hwindow* target) {
    hwindow* previous = dialog.focus;
    if (previous == target) return;
    // The focus moves before the event is sent, because the handler asks focused_control for the
    // receiver; focus_lost_is_due looks for Cancel that way.
    dialog.focus = target;
    // Among the controls only edit boxes report losing the focus. The handler may end the dialog
    // or move the focus again, so callers test open afterwards.
    if (previous != nullptr && previous->kind == control_kind::edit_box && dialog.open &&
        focus_depth < most_focus_changes_nested) {
      ++focus_depth;
      dialog.dialog->route_event(control_event::focus_lost, previous->id);
      --focus_depth;
    }
  }

  // Sets the focus without an event, as there is no earlier holder to notify. If no control
  // qualifies, the focus stays null.
  void focus_first_tab_stop(hdialog& dialog) {
    for (const auto& control : dialog.controls) {
      if ((control->style & PLATFORM_WS_TABSTOP) != 0 && control->visible() && control->enabled() &&
          control->takes_focus()) {
        dialog.focus = control.get();
        return;
      }
    }
  }

  std::vector<hwindow*> group_of(hwindow& member) {
    hdialog& dialog = *member.owner;
    // Goes back to the nearest control that starts a group, or to the first control, and then
    // forward to the next group start. With A and D starting groups in A, B, C, D, the group of C
    // is A, B, C.
    std::size_t first = dialog.index_of(&member);
    while (first > 0 && !dialog.controls[first]->starts_group()) --first;
    std::vector<hwindow*> group{dialog.controls[first].get()};
    for (std::size_t i = first + 1; i < dialog.controls.size(); ++i) {
      if (dialog.controls[i]->starts_group()) break;
      group.push_back(dialog.controls[i].get());
    }
    return group;
  }

  void set_spin_position(hwindow& spin, int position) {
    // The lower bound may be the larger number, as in the default 100 to 0, and clamp needs them
    // in order.
    const int low = std::min(spin.lower, spin.upper);
    const int high = std::max(spin.lower, spin.upper);
    spin.position = std::clamp(position, low, high);
    if (spin.buddy != nullptr && (spin.style & PLATFORM_UDS_SETBUDDYINT) != 0) {
      // Writes the text directly, so the dialog gets no text-changed event for it.
      spin.buddy->text = decimal(spin.position);
    }
  }

  // --- dialog_backend ------------------------------------------------------------------
  int run_modal(CDialog& dialog, const module_state& state) override {
    const dialog_template* source =
        state.templates != nullptr ? state.templates->find(dialog.template_id()) : nullptr;
    if (source == nullptr) {
      // A missing table and a missing template are treated alike: the identifier is recorded,
      // DoModal returns -1 and no script is used up.
      not_found.push_back(dialog.template_id());
      return -1;
    }
    dialogs.push_back(build(dialog, *source));
    // Refers to the heap object, so it stays valid when a nested dialog makes the vector grow.
    hdialog& shown = *dialogs.back();
    // Also runs when a handler or script throws, so the handles end with the run in each case.
    struct forget_at_end {
      session_state& state;
      hdialog& shown;
      ~forget_at_end() { state.forget(shown); }
    } forget_guard{*this, shown};

    parents.push_back(dialog.parent() != nullptr ? dialog.parent()->m_hWnd : nullptr);
    ++opened;
    // Must come before OnInitDialog: without a window handle UpdateData returns false and copies
    // nothing.
    dialog.bind_window(&shown.window);
    // The default focus is left out when OnInitDialog returned false, ended the dialog or set a
    // focus itself.
    if (dialog.OnInitDialog() && shown.open && shown.focus == nullptr) {
      focus_first_tab_stop(shown);
    }
    if (shown.open && !scripts.empty()) {
      // Taken out of the queue before it runs, so a dialog opened from within this script gets the
      // next one.
      dialog_script script = std::move(scripts.front());
      scripts.pop_front();
      dialog_driver driver(*this, dialog);
      script(driver);
    }
    // Nobody closed the dialog, so it is counted and then cancelled as a user would do it. If its
    // Cancel handler refuses, it is ended by force, since no more input will come.
    if (shown.open) {
      ++left_open;
      dialog.route_event(control_event::clicked, IDCANCEL);
      if (shown.open) end_dialog(dialog, IDCANCEL);
    }
    // The system destroys the window: the edit box that held the focus loses
    // it, and the dialog is told so while the window still exists.
    if (hwindow* last = shown.focus; last != nullptr && last->kind == control_kind::edit_box) {
      shown.focus = nullptr;
      dialog.route_event(control_event::focus_lost, last->id);
    }
    return shown.result;
  }

  void end_dialog(CDialog& dialog, int result) override {
    hwindow* window = find(dialog.m_hWnd);
    // The first call decides the result; later ones find the dialog closed and change nothing.
    if (window == nullptr || !window->owner->open) return;
    // Only marks the end. The handler that called EndDialog runs on, and run_modal tests the mark
    // after each stage.
    window->owner->open = false;
    window->owner->result = result;
  }

  int message_box(window_handle owner, const char16_t* text, const char16_t* caption,
                  unsigned type) override {
    message_box_shown shown;
    // Links the box to the template of the dialog that owns it; with an unknown owner the field
    // keeps its default.
    if (hwindow* window = find(owner)) shown.dialog_template = window->owner->template_id;
    shown.text = text != nullptr ? text : u"";
    shown.has_caption = caption != nullptr;
    if (caption != nullptr) shown.caption = caption;
    shown.type = type;
    // Prepared answers are used in order, one per box, whatever the box's type; once they run out,
    // the first button is taken.
    if (!answers.empty()) {
      shown.answer = answers.front();
      answers.pop_front();
    } else {
      shown.answer = first_button_of(type);
    }
    boxes.push_back(shown);
    return shown.answer;
  }

  void wrapper_left_attached(window_handle) override { ++left_attached; }

  void pass_help_to_parent(CDialog&, const help_info&) override { ++help_to_parent; }

  window_handle dialog_item(window_handle dialog, int id) override {
    hwindow* window = find(dialog);
    // Takes the dialog's own handle only, so a control's handle finds no items.
    if (window == nullptr || window != &window->owner->window) return nullptr;
    return window->owner->control(id);
  }

  int control_id(window_handle handle) override {
    hwindow* window = find_control(handle);
    return window != nullptr ? window->id : 0;
  }

  // Accepts the handle of the dialog or of one of its controls, as both lead to the same owner.
  window_handle focused_control(window_handle handle) override {
    hwindow* window = find(handle);
    return window != nullptr ? window->owner->focus : nullptr;
  }

  std::vector<window_handle> radio_group(window_handle first) override {
    std::vector<window_handle> buttons;
    hwindow* window = find_control(first);
    if (window == nullptr) return buttons;
    hdialog& dialog = *window->owner;
    for (std::size_t i = dialog.index_of(window); i < dialog.controls.size(); ++i) {
      hwindow* member = dialog.controls[i].get();
      // The group start of the first control itself does not end the search. Controls of other
      // kinds in between are passed over and do not count in the index that DDX_Radio uses.
      if (member != window && member->starts_group()) break;
      if (member->kind == control_kind::auto_radio_button) buttons.push_back(member);
    }
    return buttons;
  }

  bool enable(window_handle handle, bool on) override {
    hwindow* window = find(handle);
    if (window == nullptr) return false;
    // Read before the change, because the result tells the state before the call.
    const bool was_disabled = !window->enabled();
    if (on) {
      window->style &= ~static_cast<std::uint32_t>(PLATFORM_WS_DISABLED);
    } else {
      window->style |= PLATFORM_WS_DISABLED;
      // A disabled control cannot keep the focus (the system moves it away).
      if (window->owner->focus == window) window->owner->focus = nullptr;
    }
    return was_disabled;
  }

  bool is_enabled(window_handle handle) override {
    hwindow* window = find(handle);
    return window != nullptr && window->enabled();
  }

  bool show(window_handle handle, int command) override {
    hwindow* window = find(handle);
    if (window == nullptr) return false;
    const bool was_visible = window->visible();
    if (command == SW_HIDE) {
      window->style &= ~static_cast<std::uint32_t>(PLATFORM_WS_VISIBLE);
      // A hidden control gives up the focus without a focus-lost event, so its validation does not
      // run.
      if (window->owner->focus == window) window->owner->focus = nullptr;
    } else {
      window->style |= PLATFORM_WS_VISIBLE;
    }
    return was_visible;
  }

  bool is_visible(window_handle handle) override {
    hwindow* window = find(handle);
    // A control counts as visible only while its dialog is too; the driver's is_visible looks at
    // the control alone.
    return window != nullptr && window->visible() && window->owner->window.visible();
  }

  void set_text(window_handle handle, const std::u16string& text) override {
    // Text set by the program is not cut to the limit and raises no text-changed event; both
    // belong to typing.
    if (hwindow* window = find(handle)) window->text = text;
  }

  std::u16string text(window_handle handle) override {
    hwindow* window = find(handle);
    if (window == nullptr) return {};
    // A drop-down list shows its selected entry, so its own text field is not used here.
    if (window->kind == control_kind::drop_down_list) {
      return window->selection >= 0 ? window->entries[static_cast<std::size_t>(window->selection)]
                                    : std::u16string();
    }
    return window->text;
  }

  void set_focus(window_handle handle) override {
    hwindow* window = find_control(handle);
    // Once the dialog has ended the focus stays put, so no further focus-lost event arises from
    // here.
    if (window == nullptr || !window->owner->open) return;
    change_focus(*window->owner, window);
  }

  void set_check(window_handle handle, int state) override {
    if (hwindow* window = find_control(handle)) {
      // Changes this one control; clearing the rest of a radio group is up to the caller, as in
      // DDX_Radio.
      window->check = state == BST_CHECKED ? BST_CHECKED : BST_UNCHECKED;
    }
  }

  int check(window_handle handle) override {
    hwindow* window = find_control(handle);
    return window != nullptr ? window->check : BST_UNCHECKED;
  }

  rect window_rect(window_handle handle) override {
    hwindow* window = find(handle);
    if (window == nullptr) return {};
    if (window == &window->owner->window) return window->area;
    const rect& area = window->area;
    // Controls are stored in client coordinates and reported in screen coordinates: the client
    // area starts at 103, 125, so a control at 10, 20 is reported at 113, 145.
    const int left = screen_left + client_dx;
    const int top = screen_top + client_dy;
    return {area.left + left, area.top + top, area.right + left, area.bottom + top};
  }

  void screen_to_client(window_handle handle, rect& r) override {
    hwindow* window = find(handle);
    if (window == nullptr) return;
    rect origin = window_rect(handle);
    int left = origin.left;
    int top = origin.top;
    // The dialog's origin is its client corner, past the frame; for a control it is the control's
    // own corner. The dialog's handle turns 113, 145 back into 10, 20.
    if (window == &window->owner->window) {
      left += client_dx;
      top += client_dy;
    }
    r = {r.left - left, r.top - top, r.right - left, r.bottom - top};
  }

  void move(window_handle handle, const rect& r, bool repaint) override {
    hwindow* window = find_control(handle);
    if (window == nullptr) return;
    // Expects client coordinates, the form that screen_to_client gives for the dialog.
    window->area = r;
    if (repaint) ++window->repaints;
  }

  void invalidate(window_handle handle) override {
    if (hwindow* window = find(handle)) ++window->repaints;
  }

  void limit_text(window_handle handle, int max_chars) override {
    if (hwindow* window = find_control(handle)) {
      // Zero or less lifts the limit. Text already in the control is not shortened.
      window->limit = max_chars > 0 ? max_chars : 0x7FFFFFFE;
    }
  }

  void combo_reset(window_handle handle) override {
    if (hwindow* window = find_control(handle)) {
      window->entries.clear();
      window->selection = -1;
    }
  }

  int combo_insert(window_handle handle, int index, const std::u16string& text) override {
    hwindow* window = find_control(handle);
    if (window == nullptr) return CB_ERR;
    const int count = static_cast<int>(window->entries.size());
    // A negative index appends; an index equal to the count does the same.
    if (index < 0) index = count;
    if (index > count) return CB_ERR;
    window->entries.insert(window->entries.begin() + index, text);
    // Keeps the same entry selected: with entry 1 selected, an insertion at 0 moves the selection
    // to 2.
    if (window->selection >= index) ++window->selection;
    return index;
  }

  int combo_set_selection(window_handle handle, int index) override {
    hwindow* window = find_control(handle);
    if (window == nullptr) return CB_ERR;
    // An index outside the list clears the selection, so -1 serves to select nothing, although the
    // result is then CB_ERR.
    if (index < 0 || index >= static_cast<int>(window->entries.size())) {
      window->selection = -1;
      return CB_ERR;
    }
    window->selection = index;
    return index;
  }

  int combo_selection(window_handle handle) override {
    hwindow* window = find_control(handle);
    return window != nullptr ? window->selection : CB_ERR;
  }

  int combo_count(window_handle handle) override {
    hwindow* window = find_control(handle);
    return window != nullptr ? static_cast<int>(window->entries.size()) : 0;
  }

  std::u16string combo_text(window_handle handle, int index) override {
    hwindow* window = find_control(handle);
    if (window == nullptr || index < 0 || index >= static_cast<int>(window->entries.size())) {
      return {};
    }
    return window->entries[static_cast<std::size_t>(index)];
  }

  void spin_set_range(window_handle handle, int lower, int upper) override {
    if (hwindow* window = find_control(handle)) {
      window->lower = lower;
      window->upper = upper;
    }
  }

  void spin_range(window_handle handle, int& lower, int& upper) override {
    // With an unknown handle both numbers stay as the caller set them, so the caller should give
    // them values first.
    if (hwindow* window = find_control(handle)) {
      lower = window->lower;
      upper = window->upper;
    }
  }

  int spin_set_position(window_handle handle, int position) override {
    hwindow* window = find_control(handle);
    if (window == nullptr) return 0;
    const int previous = window->position;
    set_spin_position(*window, position);
    return previous;
  }

  int spin_position(window_handle handle) override {
    hwindow* window = find_control(handle);
    if (window == nullptr) return 0;
    // With an integer buddy the position is what the buddy shows.
    int shown = 0;
    // Text typed into the buddy counts as the new position, limited to the range: 70 in a range of
    // 0 to 50 gives 50. Text that is no integer leaves the last position in force. The buddy's
    // text is not rewritten here.
    if (window->buddy != nullptr && (window->style & PLATFORM_UDS_SETBUDDYINT) != 0 &&
        parse_integer(window->buddy->text, shown)) {
      window->position = std::clamp(shown, std::min(window->lower, window->upper),
                                    std::max(window->lower, window->upper));
    }
    return window->position;
  }

  window_handle spin_set_buddy(window_handle handle, window_handle buddy) override {
    hwindow* window = find_control(handle);
    if (window == nullptr) return nullptr;
    hwindow* previous = window->buddy;
    hwindow* next = find_control(buddy);
    window->buddy = next;
    // Aligning takes width from the buddy, so doing it again for the same buddy would make it
    // narrower with each call.
    if (next != previous) align_spin(*window);
    return previous;
  }

  window_handle spin_buddy(window_handle handle) override {
    hwindow* window = find_control(handle);
    return window != nullptr ? window->buddy : nullptr;
  }

  // --- The user's actions (the driver's side) ------------------------------------------
  hdialog* open_dialog_of(CDialog& dialog) const {
    hwindow* window = find(dialog.m_hWnd);
    // Null as soon as the dialog has ended, even though its handles are still valid; the driver's
    // actions stop there, while its queries go on working.
    return window != nullptr && window->owner->open ? window->owner : nullptr;
  }
  // Finds a control only if a user could act on it: the dialog open, the control visible and
  // enabled.
  hwindow* usable(CDialog& dialog, int id) const {
    hdialog* shown = open_dialog_of(dialog);
    if (shown == nullptr) return nullptr;
    hwindow* control = shown->control(id);
    return control != nullptr && control->visible() && control->enabled() ? control : nullptr;
  }
};

// --- session ---------------------------------------------------------------------------

// The session of a thread is the process's (process_state.h): a module that
// links its own copy of this library runs its dialogs in the program's session.
session::session() : m_state(std::make_unique<session_state>()) {
  // Keeps the session that was in force, so sessions can be nested.
  m_previous = static_cast<session_state*>(detail::thread_headless_session());
  detail::set_thread_headless_session(m_state.get());
}

// Puts the outer session back in force while this state still exists. Nested sessions must
// therefore end in reverse order of their creation.
session::~session() { detail::set_thread_headless_session(m_previous); }

void session::on_next_dialog(dialog_script script) {
  m_state->scripts.push_back(std::move(script));
}

void session::answer_message_boxes(const std::vector<int>& answers) {
  // Adds to answers not yet used instead of replacing them.
  m_state->answers.insert(m_state->answers.end(), answers.begin(), answers.end());
}

const std::vector<message_box_shown>& session::message_boxes() const { return m_state->boxes; }
void session::clear_message_boxes() { m_state->boxes.clear(); }
int session::dialogs_opened() const { return m_state->opened; }
const std::vector<unsigned>& session::templates_not_found() const { return m_state->not_found; }
const std::vector<window_handle>& session::dialog_parents() const { return m_state->parents; }
int session::dialogs_left_open() const { return m_state->left_open; }
int session::help_requests_passed_to_parent() const { return m_state->help_to_parent; }
int session::wrappers_left_attached() const { return m_state->left_attached; }

window_handle session::host_window(int n) {
  // Odd addresses: never an object of this back end.
  return reinterpret_cast<window_handle>(static_cast<std::uintptr_t>(0x7F000001u + 16u * n));
}

// --- dialog_driver ---------------------------------------------------------------------

dialog_driver::dialog_driver(session_state& state, CDialog& dialog)
    : m_state(state), m_dialog(dialog) {}

namespace {
// Finds hidden and disabled controls too, and those of an ended dialog as long as its handles are
// valid.
hwindow* control_of(const session_state& state, CDialog& dialog, int id) {
  hwindow* window = state.find(dialog.m_hWnd);
  return window != nullptr ? window->owner->control(id) : nullptr;
}
}  // namespace

unsigned dialog_driver::template_id() const { return m_dialog.template_id(); }

std::u16string dialog_driver::caption() const {
  hwindow* window = m_state.find(m_dialog.m_hWnd);
  return window != nullptr ? window->text : std::u16string();
}

bool dialog_driver::is_open() const { return m_state.open_dialog_of(m_dialog) != nullptr; }

int dialog_driver::result() const {
  hwindow* window = m_state.find(m_dialog.m_hWnd);
  // Can be read in the script after the dialog has ended; before that it is 0.
  return window != nullptr ? window->owner->result : 0;
}

const std::vector<message_box_shown>& dialog_driver::message_boxes() const { return m_state.boxes; }

bool dialog_driver::exists(int id) const { return control_of(m_state, m_dialog, id) != nullptr; }

control_kind dialog_driver::kind(int id) const {
  hwindow* control = control_of(m_state, m_dialog, id);
  return control != nullptr ? control->kind : control_kind::unknown;
}

bool dialog_driver::is_visible(int id) const {
  hwindow* control = control_of(m_state, m_dialog, id);
  return control != nullptr && control->visible();
}

bool dialog_driver::is_enabled(int id) const {
  hwindow* control = control_of(m_state, m_dialog, id);
  return control != nullptr && control->enabled();
}

bool dialog_driver::is_usable(int id) const { return m_state.usable(m_dialog, id) != nullptr; }

int dialog_driver::check_state(int id) const {
  hwindow* control = control_of(m_state, m_dialog, id);
  return control != nullptr ? control->check : BST_UNCHECKED;
}

std::u16string dialog_driver::text(int id) const {
  hwindow* control = control_of(m_state, m_dialog, id);
  // Asks the back end and not the field, so a drop-down list gives its selected entry.
  return control != nullptr ? m_state.text(control) : std::u16string();
}

int dialog_driver::text_limit(int id) const {
  hwindow* control = control_of(m_state, m_dialog, id);
  return control != nullptr ? control->limit : 0;
}

int dialog_driver::focus() const {
  hwindow* window = m_state.find(m_dialog.m_hWnd);
  return window != nullptr && window->owner->focus != nullptr ? window->owner->focus->id : 0;
}

std::vector<std::u16string> dialog_driver::list_entries(int id) const {
  hwindow* control = control_of(m_state, m_dialog, id);
  return control != nullptr ? control->entries : std::vector<std::u16string>();
}

int dialog_driver::selection(int id) const {
  hwindow* control = control_of(m_state, m_dialog, id);
  return control != nullptr ? control->selection : -1;
}

int dialog_driver::spin_lower(int id) const {
  hwindow* control = control_of(m_state, m_dialog, id);
  return control != nullptr ? control->lower : 0;
}

int dialog_driver::spin_upper(int id) const {
  hwindow* control = control_of(m_state, m_dialog, id);
  return control != nullptr ? control->upper : 0;
}

int dialog_driver::spin_position(int id) const {
  hwindow* control = control_of(m_state, m_dialog, id);
  // Goes through the back end, so a number typed into the buddy is taken over first.
  return control != nullptr ? m_state.spin_position(control) : 0;
}

int dialog_driver::spin_buddy(int id) const {
  hwindow* control = control_of(m_state, m_dialog, id);
  return control != nullptr && control->buddy != nullptr ? control->buddy->id : 0;
}

CRect dialog_driver::rect(int id) const {
  hwindow* control = control_of(m_state, m_dialog, id);
  // In the dialog's client coordinates, unlike window_rect, which gives screen coordinates.
  return control != nullptr ? control->area : CRect{};
}

int dialog_driver::repaints(int id) const {
  hwindow* control = control_of(m_state, m_dialog, id);
  return control != nullptr ? control->repaints : 0;
}

bool dialog_driver::move_focus(int id) {
  hwindow* control = m_state.usable(m_dialog, id);
  if (control == nullptr || !control->takes_focus()) return false;
  m_state.change_focus(*control->owner, control);
  // Tells that the move was possible; a focus-lost handler may have sent the focus elsewhere
  // since.
  return true;
}

// Returns false only when no user could press the button; a click that is lost, or that no handler
// takes, still gives true.
bool dialog_driver::click(int id) {
  hwindow* control = m_state.usable(m_dialog, id);
  if (control == nullptr) return false;
  switch (control->kind) {
    case control_kind::auto_check_box:
    case control_kind::auto_radio_button:
    case control_kind::push_button:
    case control_kind::default_push_button:
      break;
    default:
      return false;
  }
  const std::size_t boxes_before = m_state.boxes.size();
  // Leaving an edit box validates it before the button reacts, and that handler may end the dialog
  // or show a message box; both are tested next.
  m_state.change_focus(*control->owner, control);
  if (!control->owner->open) return true;
  // A message box that the focus change showed took the mouse: the system
  // delivers no click to the button (the press is lost, the dialog stays).
  if (m_state.boxes.size() != boxes_before) return true;
  if (control->kind == control_kind::auto_check_box) {
    // The new state is set before the event, so a click handler reads the state the user sees.
    control->check = control->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
  } else if (control->kind == control_kind::auto_radio_button) {
    for (hwindow* member : m_state.group_of(*control)) {
      if (member->kind == control_kind::auto_radio_button) {
        member->check = member == control ? BST_CHECKED : BST_UNCHECKED;
      }
    }
  }
  m_dialog.route_event(control_event::clicked, id);
  return true;
}

bool dialog_driver::type(int id, const std::u16string& text) {
  hwindow* control = m_state.usable(m_dialog, id);
  if (control == nullptr || control->kind != control_kind::edit_box) return false;
  // The focus moves before the text changes, so the box left behind is validated first.
  m_state.change_focus(*control->owner, control);
  if (!control->owner->open) return true;
  // Replaces the whole text and cuts it to the limit, as typing would: limit 3 turns "12345" into
  // "123".
  control->text = text.substr(0, static_cast<std::size_t>(control->limit));
  m_dialog.route_event(control_event::text_changed, id);
  return true;
}

bool dialog_driver::select(int id, int index) {
  hwindow* control = m_state.usable(m_dialog, id);
  if (control == nullptr || control->kind != control_kind::drop_down_list || index < 0 ||
      index >= static_cast<int>(control->entries.size())) {
    return false;
  }
  m_state.change_focus(*control->owner, control);
  if (!control->owner->open) return true;
  control->selection = index;
  // Sent even when the entry was selected already.
  m_dialog.route_event(control_event::selection_changed, id);
  return true;
}

bool dialog_driver::spin(int id, int delta) {
  hwindow* control = m_state.usable(m_dialog, id);
  if (control == nullptr || control->kind != control_kind::spin_button || delta == 0) return false;
  // Only the sign of delta counts, and a positive one moves toward the upper bound. With the range
  // 0 to 10 that is a step of +1; with the default 100 to 0 it is -1.
  const int step = (control->upper >= control->lower) == (delta > 0) ? 1 : -1;
  spin_notification notification{id, m_state.spin_position(control), step, false};
  m_dialog.route_spin(notification);
  // The handler sees the position before the step and can prevent the change or end the dialog.
  // The position is read back from the notification, and set_spin_position keeps the result in
  // range.
  if (!notification.prevent && control->owner->open) {
    m_state.set_spin_position(*control, notification.position + step);
  }
  return true;
}

// Plays the Enter key: the focus does not move, so route_event runs the focused control's check
// itself. A click on the OK button moves the focus first and validates that way.
bool dialog_driver::press_ok() {
  if (!is_open()) return false;
  m_dialog.route_event(control_event::clicked, IDOK);
  return true;
}

bool dialog_driver::press_cancel() {
  if (!is_open()) return false;
  m_dialog.route_event(control_event::clicked, IDCANCEL);
  return true;
}

bool dialog_driver::press_close_box() { return press_cancel(); }

// Asks for help on the control with the focus, or on identifier 0 when there is none.
bool dialog_driver::press_help() { return press_context_help(focus()); }

bool dialog_driver::press_context_help(int id) {
  if (!is_open()) return false;
  help_info info{id};
  m_dialog.route_help(info);
  return true;
}

}  // namespace platform::headless

namespace platform::detail {

dialog_backend* headless_backend_for_thread() {
  // The stored pointer was set from a session_state, so it is cast to that type first and only
  // then converted to the base class.
  return static_cast<headless::session_state*>(thread_headless_session());
}

dialog_backend& current_backend() {
  // Asked anew for each operation, so a session takes effect when it starts and stops doing so
  // when it ends.
  if (dialog_backend* headless = headless_backend_for_thread()) return *headless;
  return system_backend();
}

}  // namespace platform::detail
