// The shared rules of the custom properties dialogs.
#include "dialogs/custom_settings_rules.h"

#include <span>
#include <tuple>
#include <utility>

#include "description/device_option_tables.h"
#include "dialogs/input_checks.h"
#include "host/help.h"

namespace tvk3::dialogs {
namespace {

// The text spells out the range 0 to 200 and has to be changed together with margin_min and
// margin_max.
constexpr char16_t margin_range_message[] = u"設定範囲は、0～200 です。";
// Indexed like the margins: top, bottom, left, right.
constexpr std::array<const char16_t*, 4> margin_captions = {
    u"上端余白 設定ｴﾗｰ", u"下端余白 設定ｴﾗｰ", u"左端余白 設定ｴﾗｰ", u"右端余白 設定ｴﾗｰ"};
// Tells the user that the code is invalid and asks for half-width digits, at most 8 of them.
constexpr char16_t user_code_message[] =
    u"ﾕｰｻﾞｰｺｰﾄﾞが無効です。\n8文字以内の半角数字で入力してください。";
constexpr char16_t user_code_caption[] = u"ﾕｰｻﾞｰｺｰﾄﾞ 設定ｴﾗｰ";

constexpr char16_t help_file[] = u"drvtvk3.chm";
constexpr char16_t help_topic[] = u"カスタム・プロパテイ設定";

// Replaces the label of the centre button in the two-button layout; the ampersand makes C its
// access key.
constexpr char16_t centre_alignment_text[] = u"中央寄せ(&C)";

// Label, edit box, spin button and "mm" of each margin, top to right.
constexpr std::array<std::array<int, 4>, 4> margin_sets = {{
    {1054, 1031, 1056, 1059},
    {1055, 1032, 1057, 1058},
    {1060, 1033, 1061, 1062},
    {1063, 1034, 1064, 1065},
}};

// Longest list the dialogs fill; every table row ends well before it.
constexpr std::size_t max_list_entries = 100;

// A control reached by identifier as a combo box: a wrapper attached for the
// scope (the dialog's own window object stays as it is).
class attached_combo {
 public:
  // If the dialog has no such control, the wrapper stays without a window and valid() returns
  // false; callers test this before using the arrow operator.
  attached_combo(CDialog& dialog, int id) {
    if (CWnd* control = dialog.GetDlgItem(id)) m_combo.Attach(control->GetSafeHwnd());
  }
  // Lets go of the window before the member is destroyed, because the destructor of a combo box
  // object that still holds a window would destroy that window.
  ~attached_combo() { m_combo.Detach(); }
  // Two copies would both claim the same window, so copying is ruled out.
  attached_combo(const attached_combo&) = delete;
  attached_combo& operator=(const attached_combo&) = delete;
  bool valid() const { return m_combo.GetSafeHwnd() != nullptr; }
  CComboBox* operator->() { return &m_combo; }

 private:
  CComboBox m_combo;
};

// List positions equal table positions, which is why take_list_selection can store the selected
// index directly as the mode.
void fill_list(CDialog& dialog, int list_id, std::span<const tables::option_entry> row,
               std::int32_t mode) {
  attached_combo list(dialog, list_id);
  if (!list.valid()) return;
  list->ResetContent();
  for (std::size_t i = 0; i < row.size() && i < max_list_entries; ++i) {
    // An empty label marks the end of the row, even if more entries follow.
    if (row[i].label.empty()) break;
    list->InsertString(static_cast<int>(i), std::u16string(row[i].label));
  }
  // A mode outside the list clears the selection: with three entries, mode 2 selects the last one
  // and mode 3 gives -1.
  list->SetCurSel(mode >= 0 && mode < list->GetCount() ? mode : -1);
}

void enable(CDialog& dialog, int id, bool on) {
  // A control that the template lacks is skipped, so the helpers work for every layout.
  if (CWnd* control = dialog.GetDlgItem(id)) control->EnableWindow(on);
}

void show(CDialog& dialog, int id, bool on) {
  if (CWnd* control = dialog.GetDlgItem(id)) control->ShowWindow(on ? SW_SHOW : SW_HIDE);
}

// Loads a capability flag with its mode and prepares the list: filled when the flag is set and the
// model group is known, locked when the flag reads 0 or the group is unknown. Device_ID must have
// been read before, as it selects the row.
void read_list(CDialog& dialog, dialog_properties& props, prop flag, prop mode, int list_id,
               std::span<const tables::option_entry> row) {
  // A model group outside the tables has no rows: its lists stay empty and locked.
  const bool known_group = tables::valid_device_id(props[prop::Device_ID]);
  if (!props.offered(flag)) {
    // The flag is cleared so that write_base_properties later leaves the mode alone.
    props[flag] = 0;
    if (!known_group) enable(dialog, list_id, false);
    return;
  }
  props.read(flag);
  props.read(mode);
  if (!known_group || props[flag] == 0) {
    enable(dialog, list_id, false);
  } else {
    fill_list(dialog, list_id, row, props[mode]);
  }
}

}  // namespace

void enable_controls(CDialog& dialog, std::initializer_list<int> ids, bool on) {
  for (int id : ids) enable(dialog, id, on);
}

void show_controls(CDialog& dialog, std::initializer_list<int> ids, bool on) {
  for (int id : ids) show(dialog, id, on);
}

// Returns empty names when a configuration part is missing. Such names are neither a roll source
// nor an irregular size, so placement and margins end up locked.
media_selection selected_media(const HT_Plotter_Definition& definition) {
  media_selection media;
  HT_Smart_Pointer<HT_Plotter_Configuration> config = definition.get_plotter_configuration();
  if (!config) return media;
  HT_Smart_Pointer<HT_Media_Configuration> part = config->get_media_configuration();
  if (!part) return media;
  media.size_name = part->size_name().str();
  media.source_name = part->source_name().str();
  return media;
}

// Replaces the whole name, not just the prefix: "User-100" becomes "UserDefined", which
// is_irregular_size accepts, while "User-100" itself would not pass there.
std::u16string user_size_as_defined(std::u16string name) {
  if (name.starts_with(u"User-")) return u"UserDefined";
  return name;
}

// Compares whole names; P3 counts only when the caller allows for four rolls.
bool is_roll_source(std::u16string_view source_name, bool four_rolls) {
  return source_name == u"P0" || source_name == u"P1" || source_name == u"P2" ||
         (four_rolls && source_name == u"P3");
}

// Tests the beginning of the name only, so a size with further text after one of these prefixes is
// irregular as well.
bool is_irregular_size(std::u16string_view size_name) {
  for (std::u16string_view prefix : {u"UserDefined", u"A1_x_2", u"A0_x_2", u"A1x2", u"A0x2"})
    if (size_name.starts_with(prefix)) return true;
  return false;
}

void read_output_tray(CDialog& dialog, dialog_properties& props) {
  read_list(dialog, props, prop::CanDoOutTray, prop::OutTrayMode, common_id::tray_list,
            tables::output_tray_row(props[prop::Device_ID]));
}

void read_emulation(CDialog& dialog, dialog_properties& props) {
  read_list(dialog, props, prop::CanDoEndEmu, prop::EndEmuMode, common_id::emulation_list,
            tables::emulation_row(props[prop::Device_ID]));
}

void show_print_options(CDialog& dialog, dialog_properties& props) {
  const std::int32_t fill = props[prop::Fill_Mode];
  // A fill value other than 0 or 1 changes neither the check box nor Line_Mode.
  if (fill == 0 || fill == 1) {
    dialog.CheckDlgButton(common_id::all_black, fill == 1 ? BST_CHECKED : BST_UNCHECKED);
    // Line_Mode is made to follow Fill_Mode: with a fill of 1 both are 1, whatever was stored for
    // the lines.
    props[prop::Line_Mode] = fill;
  }
  for (auto [p, id] :
       {std::pair{prop::Mirror, common_id::mirror}, std::pair{prop::Stamp, common_id::stamp}}) {
    if (props[p] == 0 || props[p] == 1)
      dialog.CheckDlgButton(id, props[p] == 1 ? BST_CHECKED : BST_UNCHECKED);
  }
}

void take_list_selection(CDialog& dialog, int list_id, std::int32_t& mode) {
  attached_combo list(dialog, list_id);
  // Stores -1 when nothing is selected; if the list does not exist, the mode keeps its value.
  if (list.valid()) mode = list->GetCurSel();
}

std::int32_t checked_value(CDialog& dialog, int id) {
  // Anything but a full check mark counts as 0, the undetermined state included.
  return dialog.IsDlgButtonChecked(id) == BST_CHECKED ? 1 : 0;
}

void set_up_placement(CDialog& dialog, dialog_properties& props, bool roll, bool irregular,
                      bool all_three) {
  using namespace layout_id;
  // Without the capability all placement controls disappear and PlotPos is left as it is.
  if (props[prop::CanDoPlotPos] == 0) {
    show_controls(dialog, {centre, right, left, placement_group}, false);
    return;
  }
  // A reference, so the correction in the two-button layout below goes straight into props.
  std::int32_t& plot_pos = props[prop::PlotPos];
  if (roll && irregular) {
    enable_controls(dialog, {centre, right, placement_group}, true);
    if (all_three) {
      enable(dialog, left, true);
      // The button at index i stands for position i + 1: PlotPos 2 checks right and clears the
      // other two. A value outside 1 to 3 leaves all three as they are.
      if (plot_pos >= 1 && plot_pos <= 3) {
        constexpr std::array<int, 3> buttons = {centre, right, left};
        for (std::size_t i = 0; i < buttons.size(); ++i)
          dialog.CheckDlgButton(buttons[i], static_cast<std::int32_t>(i) + 1 == plot_pos
                                                ? BST_CHECKED
                                                : BST_UNCHECKED);
      }
    } else {
      show(dialog, left, false);
      dialog.SetDlgItemText(centre, centre_alignment_text);
      // Left is not available here, so a stored 3 becomes 2 and selects right.
      if (plot_pos != 1) plot_pos = 2;
      dialog.CheckDlgButton(centre, plot_pos == 1 ? BST_CHECKED : BST_UNCHECKED);
      dialog.CheckDlgButton(right, plot_pos == 1 ? BST_UNCHECKED : BST_CHECKED);
    }
  } else {
    // For other media the buttons are locked; the two-button layout still hides left and changes
    // the label, so that it looks the same in both cases.
    enable_controls(dialog, {centre, right}, false);
    if (all_three) {
      enable(dialog, left, false);
    } else {
      show(dialog, left, false);
      dialog.SetDlgItemText(centre, centre_alignment_text);
    }
    enable(dialog, placement_group, false);
  }
  if (all_three) return;
  // The two remaining buttons close up over the place of the hidden one.
  CWnd* centre_button = dialog.GetDlgItem(centre);
  CWnd* right_button = dialog.GetDlgItem(right);
  if (centre_button == nullptr || right_button == nullptr) return;
  CRect window;
  dialog.GetWindowRect(&window);
  CRect centre_rect;
  CRect right_rect;
  // Both positions are taken before either button moves. Each call shifts the buttons from where
  // they are at that moment, so a second call would move them further.
  centre_button->GetWindowRect(&centre_rect);
  right_button->GetWindowRect(&right_rect);
  // With the window at 100 and the centre button at 340 the offset is 240: centre moves left by
  // 120 and right by 60.
  const int offset = centre_rect.left - window.left;
  for (auto [button, rect, shift] : {std::tuple{centre_button, centre_rect, offset / 2},
                                     std::tuple{right_button, right_rect, offset / 4}}) {
    CRect moved = rect;
    moved.left -= shift;
    moved.right -= shift;
    // The rectangles are in screen coordinates, whereas MoveWindow expects those of the dialog's
    // client area.
    dialog.ScreenToClient(&moved);
    button->MoveWindow(moved, true);
  }
}

void margin_boxes::take_values(const dialog_properties& props) {
  for (std::size_t i = 0; i < properties.size(); ++i)
    m_texts[i] = decimal_text(props[properties[i]]);
}

void margin_boxes::exchange(CDataExchange* dx) {
  // Binds each spin object to its control; until this has run, set_buddies and set_up_group pass
  // over the spins.
  for (std::size_t i = 0; i < spin_ids.size(); ++i) DDX_Control(dx, spin_ids[i], m_spins[i]);
  // The bottom margin first, as the dialogs have always exchanged them.
  for (std::size_t i : {std::size_t{1}, std::size_t{0}, std::size_t{2}, std::size_t{3}}) {
    DDX_Text(dx, edit_ids[i], m_texts[i]);
    DDV_MaxChars(dx, m_texts[i], margin_text_limit);
  }
}

void margin_boxes::set_buddies(CDialog& dialog) {
  for (std::size_t i = 0; i < spin_ids.size(); ++i)
    if (m_spins[i].GetSafeHwnd() != nullptr) m_spins[i].SetBuddy(dialog.GetDlgItem(edit_ids[i]));
}

void margin_boxes::set_up_group(CDialog& dialog, const dialog_properties& props, bool enabled) {
  // The capability covers only the left and right margins, indexes 2 and 3; without it their
  // controls are hidden instead of locked.
  const bool sides = props[prop::CanDoYohaku2] != 0;
  for (std::size_t i = 0; i < margin_sets.size(); ++i) {
    const bool side = i >= 2;
    for (int id : margin_sets[i]) {
      if (side && !sides) {
        show(dialog, id, false);
      } else {
        enable(dialog, id, enabled);
      }
    }
    if (enabled && (!side || sides) && m_spins[i].GetSafeHwnd() != nullptr) {
      // The range comes first because the position is held within the range in force.
      m_spins[i].SetRange(margin_min, margin_max);
      m_spins[i].SetPos(props[properties[i]]);
    }
  }
  enable(dialog, layout_id::margin_group, enabled);
}

bool margin_boxes::check(CDialog& dialog, dialog_properties& props, std::size_t which) {
  const margin_result result = check_margin(m_texts[which]);
  // The value is stored even when the check fails, so props always holds what check_margin
  // returned.
  props[properties[which]] = result.value;
  if (!result.error) return true;
  // Refreshes the boxes before the message appears; afterwards the focus goes back to the rejected
  // margin.
  dialog.UpdateData(false);
  dialog.MessageBox(margin_range_message, margin_captions[which], MB_OK);
  dialog.GotoDlgCtrl(dialog.GetDlgItem(edit_ids[which]));
  return false;
}

void margin_boxes::focus_lost(CDialog& dialog, dialog_properties& props, std::size_t which) {
  dialog.UpdateData(true);
  if (check(dialog, props, which))
    if (CWnd* box = dialog.GetDlgItem(edit_ids[which])) box->Invalidate();
}

bool margin_boxes::check_all(CDialog& dialog, dialog_properties& props) {
  bool passed = true;
  // The check stands to the left of && so that it runs for every margin even after a failure. If
  // top and left are both wrong, two messages appear, the focus ends in the left box and the
  // result is false.
  for (std::size_t i = 0; i < properties.size(); ++i) passed = check(dialog, props, i) && passed;
  return passed;
}

// The order is fixed: attaching comes first, then Device_ID, because both lists look up their
// table rows by it.
void read_common_properties(CDialog& dialog, dialog_properties& props,
                            const HT_Plotter_Definition& definition) {
  props.attach(definition);
  props.read(prop::Device_ID);
  read_output_tray(dialog, props);
  read_emulation(dialog, props);
  props.read(base_properties);
}

void write_base_properties(const dialog_properties& props) {
  // The list modes are written only if their capability was found; read_list sets the flag to 0
  // when it is not offered.
  if (props[prop::CanDoOutTray] != 0) props.write(prop::OutTrayMode);
  if (props[prop::CanDoEndEmu] != 0) props.write(prop::EndEmuMode);
  props.write(base_properties);
}

void check_user_code_box(CDialog& dialog, std::u16string& code, int code_box) {
  dialog.UpdateData(true);
  if (user_code_is_valid(code)) return;
  // The member is cleared before the exchange, so the box is already empty when the message
  // appears.
  code.clear();
  dialog.UpdateData(false);
  dialog.MessageBox(user_code_message, user_code_caption, MB_OK);
  dialog.GotoDlgCtrl(dialog.GetDlgItem(code_box));
}

void write_user_code(dialog_properties& props, std::u16string& code) {
  if (props[prop::CanDoUserCode] == 0) return;
  // Also clears the caller's string, so the dialog member and the written code agree.
  if (!user_code_is_valid(code)) code.clear();
  props.write_user_code(code);
}

void show_custom_properties_help() { _DoHtmlHelp(HT_String(help_file), HT_String(help_topic), 0); }

}  // namespace tvk3::dialogs
