// The four dialog templates of the custom properties dialogs as they must be:
// every control with identifier, kind, text, position and size, in template
// order, the caption, the size and the font. Typed from the layouts, not
// generated from the template sources, so that a test comparing them catches
// a slip in either. Text columns are UTF-16, half-width katakana included.
#pragma once

#include <vector>

#include "platform/dialog_template.h"

namespace tvk3_test {

struct expected_control {
  int id;
  platform::control_kind kind;
  bool first_of_radio_group;
  const char16_t* text;
  int x, y, cx, cy;
};

// One dialog. Positions and sizes are in dialog units, as in a DIALOGEX resource, so their size in
// pixels depends on the font. A control id has a meaning only together with its template: 1060 is
// the label of the left margin in 101 and 111 but a group box in 105. The tests assert the number
// of controls before they compare by index, so a missing or extra row stops the test at that
// template instead of reporting each later control as shifted.
struct expected_template {
  unsigned id;
  int cx, cy;
  std::vector<expected_control> controls;
};

// In half-width katakana the voicing mark is a UTF-16 unit of its own, so ﾌﾟ takes two units and
// the whole caption takes 12. The tests compare unit by unit; an editor or tool that normalises
// the text to full-width letters would make them fail, although it reads the same.
inline constexpr const char16_t* expected_caption = u"ｶｽﾀﾑ ﾌﾟﾛﾊﾟﾃｲ";
// The letters are full-width and the space between them is an ordinary one; a half-width spelling
// is a different string and fails the comparison. The dialog manager derives the dialog unit from
// the font, so another font would change the pixel size of a dialog whose numbers stay the same.
inline constexpr const char16_t* expected_font = u"ＭＳ Ｐゴシック";
// In points, not pixels: at 96 dpi, 9 points make 12 pixels.
inline constexpr int expected_point_size = 9;

// clang-format off
inline const std::vector<expected_template>& expected_templates() {
  using enum platform::control_kind;
  // Windows creates the controls in template order, so the rows also fix the tab order. A spin
  // button with the auto-buddy style attaches to the control before it, hence each edit box stands
  // directly before its spin button, such as 1031 before 1056. A radio group runs from the row
  // marked true to the next control that starts a group: in 111, 1069 opens one, 1066 and 1068
  // belong to it and group box 1012 ends it. The height of a drop-down list includes its opened
  // part, and the & before a shortcut letter is part of the compared text.
  static const std::vector<expected_template> templates = {
  {101, 223, 229, {
      {1007, group_box, false, u"印刷設定", 5, 5, 210, 51},
      {1012, group_box, false, u"線と塗り潰しの設定", 10, 20, 85, 28},
      {1052, auto_check_box, false, u"すべて黒(&B)", 22, 31, 61, 10},
      {1051, auto_check_box, false, u"ﾐﾗｰ(&R)", 105, 30, 44, 10},
      {1053, auto_check_box, false, u"本体ｽﾀﾝﾌﾟ(&S)", 152, 30, 59, 10},
      {1067, group_box, false, u"不定形印字設定", 5, 61, 210, 27},
      {1069, auto_radio_button, true, u"左寄せ(&W)", 18, 73, 62, 10},
      {1066, auto_radio_button, false, u"中央(&C)", 90, 73, 59, 10},
      {1068, auto_radio_button, false, u"右寄せ(&M)", 156, 73, 53, 10},
      {1008, group_box, false, u"余白の設定", 5, 93, 210, 62},
      {1054, static_text, false, u"上端余白(&T): ", 9, 107, 40, 8},
      {1031, edit_box, false, u"", 51, 106, 40, 14},
      {1056, spin_button, false, u"", 82, 93, 9, 12},
      {1059, static_text, false, u"mm", 93, 112, 11, 8},
      {1055, static_text, false, u"下端余白(&L): ", 111, 108, 40, 8},
      {1032, edit_box, false, u"", 152, 106, 39, 14},
      {1057, spin_button, false, u"", 181, 93, 9, 12},
      {1058, static_text, false, u"mm", 193, 111, 11, 8},
      {1060, static_text, false, u"左端余白(&V): ", 9, 133, 41, 8},
      {1033, edit_box, false, u"", 51, 132, 40, 14},
      {1061, spin_button, false, u"", 82, 119, 9, 12},
      {1062, static_text, false, u"mm", 93, 138, 11, 8},
      {1063, static_text, false, u"右端余白(&U): ", 111, 134, 41, 8},
      {1034, edit_box, false, u"", 152, 132, 39, 14},
      {1064, spin_button, false, u"", 181, 119, 9, 12},
      {1065, static_text, false, u"mm", 193, 137, 11, 8},
      {1080, group_box, false, u"排紙ﾄﾚｲの選択(&O)", 3, 161, 105, 35},
      {1014, drop_down_list, false, u"", 8, 175, 95, 74},
      {1086, group_box, false, u"印刷後のｴﾐｭﾚｰｼｮﾝ設定(&E)", 115, 161, 105, 35},
      {1025, drop_down_list, false, u"", 120, 175, 95, 78},
      {1, default_push_button, false, u"OK", 29, 207, 40, 14},
      {2, push_button, false, u"ｷｬﾝｾﾙ", 89, 207, 45, 14},
      {1010, push_button, false, u"ﾍﾙﾌﾟ(&H)", 154, 207, 40, 14},
  }},
  {105, 223, 193, {
      {1007, group_box, false, u"印刷設定", 6, 2, 210, 51},
      {1012, group_box, false, u"線と塗り潰しの設定", 10, 20, 85, 28},
      {1052, auto_check_box, false, u"すべて黒(&B)", 22, 31, 61, 10},
      {1051, auto_check_box, false, u"ﾐﾗｰ(&R)", 105, 30, 44, 10},
      {1053, auto_check_box, false, u"本体ｽﾀﾝﾌﾟ(&S)", 153, 30, 60, 10},
      {1060, group_box, false, u"赤黒設定", 5, 63, 210, 54},
      {1013, group_box, false, u"ﾍﾟﾝ色設定", 13, 80, 85, 28},
      {1054, auto_check_box, false, u"赤(&P)", 25, 91, 61, 10},
      {1061, group_box, false, u"ｲﾒｰｼﾞ", 117, 76, 91, 32},
      {1062, auto_radio_button, true, u"黒(&K)", 125, 90, 34, 10},
      {1063, auto_radio_button, false, u"赤(&A)", 166, 90, 34, 10},
      {1080, group_box, false, u"排紙ﾄﾚｲの選択(&O)", 3, 125, 105, 35},
      {1014, drop_down_list, false, u"", 8, 139, 95, 74},
      {1086, group_box, false, u"印刷後のｴﾐｭﾚｰｼｮﾝ設定(&E)", 115, 125, 105, 35},
      {1025, drop_down_list, false, u"", 120, 139, 95, 78},
      {1, default_push_button, false, u"OK", 29, 171, 40, 14},
      {2, push_button, false, u"ｷｬﾝｾﾙ", 89, 171, 45, 14},
      {1010, push_button, false, u"ﾍﾙﾌﾟ(&H)", 154, 171, 40, 14},
  }},
  {111, 363, 265, {
      {1080, group_box, false, u"排紙ﾄﾚｲの選択(&O)", 5, 5, 105, 35},
      {1014, drop_down_list, false, u"", 10, 19, 95, 177},
      {1081, group_box, false, u"優先用紙方向", 114, 5, 121, 35},
      {1082, auto_radio_button, true, u"ﾖｺ優先(&K)", 119, 21, 48, 10},
      {1083, auto_radio_button, false, u"ﾀﾃ優先(&J)", 172, 21, 56, 10},
      {1009, group_box, false, u"仕上げ設定", 246, 5, 110, 35},
      {1078, auto_check_box, false, u"折り機ｽﾀﾝﾌﾟ(&F)", 251, 21, 73, 10},
      {1067, group_box, false, u"不定形印字設定", 5, 50, 230, 27},
      {1069, auto_radio_button, true, u"左寄せ(&W)", 17, 62, 62, 10},
      {1066, auto_radio_button, false, u"中央(&C)", 89, 62, 59, 10},
      {1068, auto_radio_button, false, u"右寄せ(&M)", 155, 62, 53, 10},
      {1012, group_box, false, u"線と塗り潰しの設定", 246, 50, 110, 35},
      {1052, auto_check_box, false, u"すべて黒(&B)", 251, 65, 61, 10},
      {1008, group_box, false, u"余白の設定", 5, 87, 231, 62},
      {1054, static_text, false, u"上端余白(&T): ", 9, 101, 40, 8},
      {1031, edit_box, false, u"", 51, 100, 40, 14},
      {1056, spin_button, false, u"", 82, 87, 9, 12},
      {1059, static_text, false, u"mm", 93, 102, 11, 8},
      {1055, static_text, false, u"下端余白(&L): ", 111, 101, 40, 8},
      {1032, edit_box, false, u"", 152, 100, 39, 14},
      {1057, spin_button, false, u"", 181, 87, 9, 12},
      {1058, static_text, false, u"mm", 193, 102, 11, 8},
      {1060, static_text, false, u"左端余白(&V): ", 9, 127, 41, 8},
      {1033, edit_box, false, u"", 51, 126, 40, 14},
      {1061, spin_button, false, u"", 82, 113, 9, 12},
      {1062, static_text, false, u"mm", 93, 128, 11, 8},
      {1063, static_text, false, u"右端余白(&U): ", 111, 127, 41, 8},
      {1034, edit_box, false, u"", 152, 126, 39, 14},
      {1064, spin_button, false, u"", 181, 113, 9, 12},
      {1065, static_text, false, u"mm", 193, 128, 11, 8},
      {1007, group_box, false, u"編集", 246, 95, 110, 51},
      {1051, auto_check_box, false, u"ﾐﾗｰ(&R)", 251, 110, 44, 10},
      {1053, auto_check_box, false, u"本体ｽﾀﾝﾌﾟ(&S)", 251, 125, 59, 10},
      {1072, group_box, false, u"初期設定", 5, 159, 231, 71},
      {1073, static_text, false, u"印刷後のｴﾐｭﾚｰｼｮﾝ設定(&E): ", 10, 173, 84, 8},
      {1025, drop_down_list, false, u"", 120, 173, 95, 136},
      {1074, static_text, false, u"ﾕｰｻﾞｰｺｰﾄﾞ(&Y): ", 10, 193, 67, 8},
      {1035, edit_box, false, u"", 120, 193, 40, 14},
      {1075, static_text, false, u"※ﾕｰｻﾞｰｺｰﾄﾞは、半角数字8文字以内で入力してください。", 10, 213, 168, 8},
      {1076, group_box, false, u"画像処理", 246, 156, 110, 52},
      {1077, auto_radio_button, true, u"ﾓﾉｸﾛ処理(&A)", 251, 171, 62, 10},
      {1079, auto_radio_button, false, u"ﾌﾙｶﾗｰ処理(&G)", 251, 186, 68, 10},
      {1, default_push_button, false, u"OK", 163, 241, 40, 14},
      {2, push_button, false, u"ｷｬﾝｾﾙ", 223, 241, 45, 14},
      {1010, push_button, false, u"ﾍﾙﾌﾟ(&H)", 288, 241, 40, 14},
  }},
  {112, 223, 263, {
      {1007, group_box, false, u"印刷設定", 5, 2, 214, 44},
      {1012, group_box, false, u"線と塗り潰しの設定", 10, 14, 85, 28},
      {1052, auto_check_box, false, u"すべて黒(&B)", 20, 25, 61, 10},
      {1051, auto_check_box, false, u"ﾐﾗｰ(&R)", 105, 25, 44, 10},
      {1053, auto_check_box, false, u"本体ｽﾀﾝﾌﾟ(&S)", 155, 25, 59, 10},
      {1029, group_box, false, u"画像処理", 5, 51, 214, 83},
      {1013, group_box, false, u"ﾍﾟﾝ色設定", 13, 63, 133, 64},
      {1077, auto_radio_button, true, u"ﾓﾉｸﾛ処理(&A)", 20, 75, 54, 10},
      {1079, auto_radio_button, false, u"ﾌﾙｶﾗｰ処理(&G)", 20, 90, 64, 10},
      {1078, group_box, false, u"ﾍﾟﾝ色", 95, 90, 46, 28},
      {1054, auto_check_box, false, u"赤(&P)", 102, 101, 33, 10},
      {1061, group_box, false, u"ｲﾒｰｼﾞ", 155, 63, 56, 58},
      {1062, auto_radio_button, true, u"黒(&K)", 160, 80, 34, 10},
      {1063, auto_radio_button, false, u"赤(&A)", 160, 95, 34, 10},
      {1080, group_box, false, u"排紙ﾄﾚｲの選択(&O)", 5, 141, 105, 35},
      {1014, drop_down_list, false, u"", 10, 155, 95, 74},
      {1086, group_box, false, u"印刷後のｴﾐｭﾚｰｼｮﾝ設定(&E)", 114, 141, 105, 35},
      {1025, drop_down_list, false, u"", 119, 155, 95, 78},
      {1072, group_box, false, u"", 5, 183, 214, 50},
      {1074, static_text, false, u"ﾕｰｻﾞｰｺｰﾄﾞ(&Y): ", 11, 197, 61, 8},
      {1035, edit_box, false, u"", 80, 193, 40, 14},
      {1075, static_text, false, u"※ﾕｰｻﾞｰｺｰﾄﾞは、半角数字8文字以内で入力してください。", 11, 217, 168, 8},
      {1, default_push_button, false, u"OK", 29, 241, 40, 14},
      {2, push_button, false, u"ｷｬﾝｾﾙ", 89, 241, 45, 14},
      {1010, push_button, false, u"ﾍﾙﾌﾟ(&H)", 154, 241, 40, 14},
  }},
  };
  // The table is built on the first call and lives until the program ends, so callers may keep the
  // reference. The texts are string literals, which keeps the bare pointers in the rows valid for
  // as long.
  return templates;
}
// clang-format on

}  // namespace tvk3_test
