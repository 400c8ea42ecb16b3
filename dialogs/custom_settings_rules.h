// The rules all four custom properties dialogs share: the two option lists
// filled from the device option tables, the check boxes, the roll source and
// irregular size conditions, the placement and margin groups, the margin
// check with its messages, the write-back on OK and the help button. Each
// works on the open dialog through the class library's control access.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "dialogs/dialog_properties.h"
#include "platform/dialog.h"

namespace tvk3::dialogs {

// Controls with the same identifier and meaning in every template.
namespace common_id {
inline constexpr int all_black = 1052;
inline constexpr int mirror = 1051;
inline constexpr int stamp = 1053;
inline constexpr int tray_list = 1014;
inline constexpr int emulation_list = 1025;
inline constexpr int help_button = 1010;
}  // namespace common_id

// Controls of the placement and margin groups (templates 101 and 111).
namespace layout_id {
inline constexpr int placement_group = 1067;
inline constexpr int left = 1069;
inline constexpr int centre = 1066;
inline constexpr int right = 1068;
inline constexpr int margin_group = 1008;
}  // namespace layout_id

// The list texts exchanged with lists 1014 and 1025 (at most 512 characters).
inline constexpr int list_text_limit = 512;
inline constexpr int margin_text_limit = 3;
inline constexpr int user_code_text_limit = 8;

// The media selection as the opening reads it.
struct media_selection {
  std::u16string size_name;
  std::u16string source_name;
};

// The media configuration's selected size and source names; empty when missing.
media_selection selected_media(const HT_Plotter_Definition& definition);

// "User-..." becomes "UserDefined" (the base dialog's reading of the size name).
std::u16string user_size_as_defined(std::u16string name);

// The roll source condition: the source name is one of "P0".."P2", or "P0".."P3"
// when `four_rolls`.
bool is_roll_source(std::u16string_view source_name, bool four_rolls);

// The base dialog's roll source names: four for Device_ID 4, 6 and 7.
constexpr bool has_four_roll_sources(std::int32_t device_id) {
  return device_id == 4 || device_id == 6 || device_id == 7;
}

// The irregular size condition: the size name begins with "UserDefined",
// "A1_x_2", "A0_x_2", "A1x2" or "A0x2".
bool is_irregular_size(std::u16string_view size_name);

// Reads CanDoOutTray/OutTrayMode (or CanDoEndEmu/EndEmuMode) and sets up
// their list: without the capability the mode is not read and the list stays
// empty and enabled; with a 0 flag the list is disabled; otherwise it is
// filled with the row of Device_ID and the mode's entry selected. For a
// Device_ID outside 0..14 the list is left empty and disabled.
void read_output_tray(CDialog& dialog, dialog_properties& props);
void read_emulation(CDialog& dialog, dialog_properties& props);

// The check boxes of Fill_Mode (with Line_Mode := Fill_Mode for 0 and 1),
// Mirror and Stamp; other values leave a box as it is.
void show_print_options(CDialog& dialog, dialog_properties& props);

// The list mode after a selection change: the selected index.
void take_list_selection(CDialog& dialog, int list_id, std::int32_t& mode);

// 1 when the check box is checked, else 0.
std::int32_t checked_value(CDialog& dialog, int id);

// The placement group. `all_three`: the three buttons stay as in the
// template (Device_ID 7, variant 3); otherwise the left button is hidden,
// the centre button renamed and the two remaining buttons moved left.
void set_up_placement(CDialog& dialog, dialog_properties& props, bool roll, bool irregular,
                      bool all_three);

// The four margins: texts of edit boxes 1031 to 1034 and their spin buttons.
class margin_boxes {
 public:
  static constexpr std::array<prop, 4> properties = {prop::YohakuTop, prop::YohakuBottom,
                                                     prop::YohakuLeft, prop::YohakuRight};
  static constexpr std::array<int, 4> edit_ids = {1031, 1032, 1033, 1034};
  static constexpr std::array<int, 4> spin_ids = {1056, 1057, 1061, 1064};

  // The margin texts from the values (decimal).
  void take_values(const dialog_properties& props);
  // Data exchange of the texts (3 characters) and the bound spin buttons.
  void exchange(CDataExchange* dx);
  // The spin buttons' buddies: 1056 to 1031, 1057 to 1032, 1061 to 1033, 1064 to 1034.
  void set_buddies(CDialog& dialog);
  // The margin group: enabled with its top and bottom sets (and the left and
  // right sets when CanDoYohaku2 is nonzero, hidden otherwise) when `enabled`;
  // spin ranges and positions set for the enabled sets.
  void set_up_group(CDialog& dialog, const dialog_properties& props, bool enabled);
  // The check of margin `which` (0 top .. 3 right) with its message; true
  // when the margin passed.
  bool check(CDialog& dialog, dialog_properties& props, std::size_t which);
  // Focus lost on the edit box of margin `which`.
  void focus_lost(CDialog& dialog, dialog_properties& props, std::size_t which);
  // All four checks in order (each runs even after an error); true when all passed.
  bool check_all(CDialog& dialog, dialog_properties& props);

 private:
  std::array<std::u16string, 4> m_texts;
  std::array<CSpinButtonCtrl, 4> m_spins;
};

// The opening's common reading: the definition's custom parts, Device_ID,
// the two lists with their flags and modes, then the base properties.
void read_common_properties(CDialog& dialog, dialog_properties& props,
                            const HT_Plotter_Definition& definition);

// The base properties written on OK: OutTrayMode and EndEmuMode when their
// flags are nonzero, then the base list.
void write_base_properties(const dialog_properties& props);

// The user code rule on focus lost: an invalid code is emptied, shown, and
// the message "ﾕｰｻﾞｰｺｰﾄﾞが無効です。" LF "8文字以内の半角数字で入力してください。"
// given with the focus back on the box. `code_box` is 1035.
void check_user_code_box(CDialog& dialog, std::u16string& code, int code_box);
// The user code written on OK when CanDoUserCode is nonzero (an invalid one emptied).
void write_user_code(dialog_properties& props, std::u16string& code);

// The help button: the module's help file at the custom property settings topic.
void show_custom_properties_help();

// Enables or disables, shows or hides a set of controls.
void enable_controls(CDialog& dialog, std::initializer_list<int> ids, bool enable);
void show_controls(CDialog& dialog, std::initializer_list<int> ids, bool show);

}  // namespace tvk3::dialogs
