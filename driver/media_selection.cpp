// Media source, roll standard, the media and finishing sequence, and the PJL
// job header and end. Strings come from the device option tables.
#include "driver/media_selection.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <span>

#include "description/device_option_tables.h"
#include "description/user_code.h"
#include "driver/device_rounding.h"
#include "driver/hpgl2_driver.h"

namespace tvk3 {
namespace {

namespace tables = tvk3::tables;

bool one_of(int value, std::initializer_list<int> set) {
  return std::find(set.begin(), set.end(), value) != set.end();
}

// Source classes by model group when CanDoNeo is 0, as listed for the
// printers: which source indices are rolls, sheets, cut sources and fixed
// custom size sources. The last row is "any other Device_ID".
struct source_classes {
  // An empty list matches whatever the Device_ID is, so that row must stay last or it would hide
  // the rows after it.
  std::initializer_list<int> devices;  // empty: any other Device_ID
  // Both ends of the roll and sheet ranges are inclusive.
  int roll_first, roll_last;
  int sheet_first, sheet_last;
  std::initializer_list<int> cut;
  std::initializer_list<int> custom_size;
};

// Returns the first row that lists the device. The same index can change class between rows:
// source 7 is a sheet for device 4 but a cut source for device 6. The table is static so that the
// returned reference stays valid.
const source_classes& classes_of(int device_id) {
  static const source_classes rows[] = {
      {{4, 8, 9, 13, 14}, 0, 3, 4, 7, {8, 9, 11, 12, 14}, {10, 13}},
      {{7, 11, 12}, 0, 3, 4, 7, {8, 9, 11, 12, 14, 15, 17, 18, 20, 21}, {10, 13, 16, 19}},
      {{6}, 0, 3, 4, 6, {7, 8, 10, 11, 13, 14}, {9, 12, 15}},
      {{}, 0, 2, 3, 5, {6, 7, 9, 10, 12, 13, 15, 16}, {8, 11, 14, 17}},
  };
  for (const source_classes& row : rows)
    if (row.devices.size() == 0 || one_of(device_id, row.devices)) return row;
  // Not reached while the last row has an empty device list; it gives the function a return value
  // on every path.
  return rows[3];
}

// With CanDoNeo every group has rolls 0..3, sheets 4..7 and these cut sources.
constexpr int neo_roll_last = 3;
constexpr int neo_sheet_first = 4, neo_sheet_last = 7;
constexpr std::array<int, 5> neo_cut_sources = {8, 9, 10, 11, 12};

// Decimal digits and the minus sign are ASCII, so widening each char to char16_t keeps the text
// intact.
void append_number(std::u16string& out, long long value) {
  const std::string digits = std::to_string(value);
  out.append(digits.begin(), digits.end());
}

void append_numbered(std::u16string& out, const tables::numbered_command& c, long long value) {
  out += c.before;
  append_number(out, value);
  out += c.after;
}

// The numbers go out in the order given; the caller decides whether width or length comes first.
void append_two_numbers(std::u16string& out, const tables::two_number_command& c, long long a,
                        long long b) {
  out += c.before;
  append_number(out, a);
  out += c.between;
  append_number(out, b);
  out += c.after;
}

// The loop does not stop at the first hit, so each matching entry adds its command in table order.
// A size that matches none adds nothing.
void append_size_command(std::u16string& out, std::span<const tables::size_command> sizes,
                         std::u16string_view size_name) {
  for (const tables::size_command& s : sizes)
    if (s.matches(size_name)) out += s.command;
}

// CanDoNeo counts here only when it is exactly 1; with another value the Device_ID list decides,
// and devices such as 4 and 6 get the copier stamp.
bool printer_stamp_group(const custom_property_copies& p) {
  return p.CanDoNeo == 1 || one_of(p.Device_ID, {7, 8, 9, 11, 12, 13, 14});
}

}  // namespace

// The comparison is exact, including case, and an unknown or empty list of names simply gives 0.
int roll_standard_flag(int device_id, std::u16string_view media_type_name) {
  for (std::u16string_view name : tables::roll_standard_names(device_id))
    if (media_type_name == name) return 1;
  return 0;
}

// Folds all user sizes into one name, so later steps can recognise them by the user_defined_size
// prefix and the size tables need no entry per user size.
std::u16string printer_size_name(std::u16string_view size_name) {
  if (size_name.starts_with(tables::user_size_prefix))
    return std::u16string(tables::user_defined_size);
  return std::u16string(size_name);
}

bool is_irregular_size(std::u16string_view size_name) {
  for (std::u16string_view prefix : tables::irregular_size_prefixes)
    if (size_name.starts_with(prefix)) return true;
  return false;
}

bool is_roll_source(const custom_property_copies& p, int source) {
  // A source of -1 means no media was found. With CanDoNeo only the upper limit is tested below,
  // so without this line it would pass as a roll.
  if (source < 0) return false;
  if (p.CanDoNeo != 0) return source <= neo_roll_last;
  const source_classes& c = classes_of(p.Device_ID);
  return source >= c.roll_first && source <= c.roll_last;
}

bool is_sheet_source(const custom_property_copies& p, int source) {
  if (source < 0) return false;
  if (p.CanDoNeo != 0) return source >= neo_sheet_first && source <= neo_sheet_last;
  const source_classes& c = classes_of(p.Device_ID);
  return source >= c.sheet_first && source <= c.sheet_last;
}

// Needs no test for negative sources because the lists hold none. Source 10 is a cut source with
// CanDoNeo but, for device 4 without it, a custom size source.
bool is_cut_source(const custom_property_copies& p, int source) {
  if (p.CanDoNeo != 0)
    return std::find(neo_cut_sources.begin(), neo_cut_sources.end(), source) !=
           neo_cut_sources.end();
  return one_of(source, classes_of(p.Device_ID).cut);
}

bool is_custom_size_source(const custom_property_copies& p, int source) {
  return p.CanDoNeo == 0 && one_of(source, classes_of(p.Device_ID).custom_size);
}

// Appends the commands in the numbered order and leaves out what the model or the source does not
// allow. It works from its two arguments alone, so the same settings give the same text.
std::u16string media_finishing_sequence(const custom_property_copies& p, const media_selection& m) {
  std::u16string out;
  const std::u16string size = printer_size_name(m.size_name);
  // Tested on the converted name, so a user size is judged as user_defined_size and not by the
  // name it came with.
  const bool irregular = is_irregular_size(size);
  const bool user_defined = size.starts_with(tables::user_defined_size);
  const bool roll = is_roll_source(p, m.source_index);
  const bool sheet = is_sheet_source(p, m.source_index);
  const bool neo = p.CanDoNeo != 0;

  // 1. Media source.
  out += tables::media_source(irregular, p.Device_ID, m.source_index);
  // 2. Standard roll loaded.
  out += tables::roll_standard.pick(m.roll_standard == 1 && !user_defined);
  // 3. Mirror.
  out += tables::mirror.pick(p.Mirror != 0);
  // 4. and 5. Margins and placement of irregular sizes on a roll.
  if (p.CanDoYohaku != 0 && roll && irregular) {
    append_numbered(out, tables::margin_top, p.YohakuTop);
    append_numbered(out, tables::margin_bottom, p.YohakuBottom);
    // Nested on purpose: the side margins are sent only where the top and bottom margins are sent
    // too.
    if (p.CanDoYohaku2 != 0) {
      append_numbered(out, tables::margin_left, p.YohakuLeft);
      append_numbered(out, tables::margin_right, p.YohakuRight);
    }
  }
  if (p.CanDoPlotPos != 0 && roll && irregular) out += tables::placement_command(p.PlotPos);
  // 6. Preferred paper direction on a roll.
  if (p.CanDoDirectPriSW != 0 && roll) out += tables::paper_direction.pick(p.DirectPriSW != 0);
  // 7. and 8. Red or black pens and images.
  if (p.CanDoRed != 0 && p.CanDoPenRed != 0 && p.CanDoGraySW != 0 && p.Fill_Mode == 0 &&
      p.GraySW == 0)
    out += tables::pen_red.pick(p.PenRed != 0);
  // Needs CanDoRed alone, unlike the pen command above, which also depends on the gray switch and
  // the fill mode.
  if (p.CanDoRed != 0) out += tables::image_red.pick(p.ImageRed != 0);
  // 9. The printer's own tray setting, deferred from the PJL settings.
  if (p.CanDoOutTray != 0 && neo && p.OutTrayMode == 0)
    if (const tables::option_entry* tray = tables::output_tray_entry(p.Device_ID, 0))
      out += tray->command;
  // 10. Sheet tray.
  if (!neo) out += tables::sheet_tray_command(p.Device_ID, m.source_index);
  // 11. and 12. Roll and sheet size.
  const std::optional<tables::media_type> type = tables::neo_media_type(m.source_index);
  // With CanDoNeo the size table is chosen by media type, so a source without a type sends no size
  // command. Otherwise Device_ID chooses the table.
  if (roll) {
    if (!neo)
      append_size_command(out, tables::roll_size_commands(p.Device_ID), size);
    else if (type)
      append_size_command(out, tables::neo_roll_size_commands(*type), size);
  }
  if (sheet) {
    if (!neo)
      append_size_command(out, tables::sheet_size_commands(p.Device_ID), size);
    else if (type)
      append_size_command(out, tables::neo_sheet_size_commands(*type), size);
  }
  // 13. and 14. Cutting.
  if (is_cut_source(p, m.source_index) && (neo || !user_defined)) out += tables::cut_command;
  if (sheet) {
    const bool double_length =
        size.starts_with(tables::size_a1x2) || size.starts_with(tables::size_a1_x_2);
    // Sheet and cut sources do not overlap, so this cannot double the cut above. With CanDoNeo a
    // user-defined sheet is skipped here and gets its cut at the end, after its custom size;
    // without it, double-length A1 sheets are skipped as well.
    if (neo ? !user_defined : !(double_length || user_defined)) out += tables::cut_command;
  }
  // 15. and 16. Custom sizes (only for sizes whose dimensions the model lists).
  if (m.dimensions) {
    const size_dimensions& d = *m.dimensions;
    if (is_custom_size_source(p, m.source_index))
      append_two_numbers(out, tables::custom_size_fixed, d.width, d.length);
    // Two prefixes are tested because the double-length A1 size is spelled in two ways.
    const bool free_size = size.starts_with(tables::size_a1x2) ||
                           size.starts_with(tables::size_a1_x_2) || user_defined;
    if (sheet && free_size) {
      // The order of the two numbers depends on the model: a sheet 594 wide and 1189 long is sent
      // as 1189, 594 with CanDoNeo and as 594, 1189 without.
      if (neo)
        append_two_numbers(out, tables::custom_size_free, d.length, d.width);
      else
        append_two_numbers(out, tables::custom_size_free, d.width, d.length);
    }
  }
  // 17. A user-defined sheet is cut once more.
  if (neo && sheet && user_defined) out += tables::cut_command;
  return out;
}

// The order matters: the PJL settings must precede the language entry, after which the printer no
// longer reads PJL, and the media instructions must precede the start of HP-GL/2.
std::u16string job_header_text(const custom_property_copies& p, const media_selection& m) {
  std::u16string out;
  out += tables::universal_exit_pjl;
  out += tables::job_start;
  if (p.CanDoUserCode != 0) {
    out += tables::user_code_prefix;
    out += user_code_sent(p.UserCode);
    out += tables::user_code_suffix;
  }
  // With CanDoNeo the printer's own tray setting (entry 0) goes with the media instructions.
  if (p.CanDoOutTray != 0 && (p.CanDoNeo == 0 || p.OutTrayMode != 0))
    if (const tables::option_entry* tray = tables::output_tray_entry(p.Device_ID, p.OutTrayMode))
      out += tray->command;
  // Tray modes 0 and 1 send no folder stamp command at all, not even the one for off.
  if (p.CanDoFolderStamp != 0 && p.OutTrayMode > 1)
    out += tables::folder_stamp.pick(p.FolderStamp != 0);
  out += (printer_stamp_group(p) ? tables::printer_stamp : tables::copier_stamp).pick(p.Stamp != 0);
  out += tables::language_entry_pjl;
  out += tables::language_entry_gl2;
  out += media_finishing_sequence(p, m);
  out += tables::hpgl2_start;
  return out;
}

std::u16string job_end_text(const custom_property_copies& p) {
  std::u16string out;
  // Looked up even when CanDoEndEmu is 0, because the label alone decides the extra text at the
  // start. The entry may be null, so both uses test it.
  const tables::option_entry* emulation = tables::emulation_entry(p.Device_ID, p.EndEmuMode);
  if (emulation && emulation->label == tables::qolve_label) out += tables::job_end_qolve;
  out += tables::universal_exit_pjl;
  out += tables::job_end_eoj;
  out += tables::job_end_reset;
  out += tables::universal_exit;
  // Comes after the last universal exit, so it is the final thing in the job.
  if (p.CanDoEndEmu != 0 && emulation) out += emulation->command;
  return out;
}

}  // namespace tvk3

// --- the driver's media selection and job framing -----------------------------------

namespace {
// Returns an empty pointer when the definition or its plotter configuration is missing, so callers
// need a single test.
HT_Smart_Pointer<HT_Media_Configuration> media_configuration(HT_Plotter_Definition* definition) {
  if (!definition) return {};
  HT_Smart_Pointer<HT_Plotter_Configuration> config = definition->get_plotter_configuration();
  return config ? config->get_media_configuration() : HT_Smart_Pointer<HT_Media_Configuration>();
}
}  // namespace

void HPGL2_Driver::select_media_source() {
  HT_Smart_Pointer<HT_Media_Configuration> media = media_configuration(m_plotter_def);
  // With -1 the roll, sheet, cut and custom size tests all fail, so the commands that depend on
  // them are left out.
  m_source_index = media ? tvk3::tables::media_source_index(media->source_name().str()) : -1;
}

void HPGL2_Driver::select_roll_standard() {
  HT_Smart_Pointer<HT_Media_Configuration> media = media_configuration(m_plotter_def);
  m_roll_standard =
      media ? tvk3::roll_standard_flag(m_props.Device_ID, media->type_name().str()) : 0;
}

// Uses m_source_index and m_roll_standard as stored, so select_media_source and
// select_roll_standard must have run for the current media first.
void HPGL2_Driver::job_header() {
  HT_Smart_Pointer<HT_Media_Configuration> media = media_configuration(m_plotter_def);
  tvk3::media_selection selection;
  selection.source_index = m_source_index;
  selection.roll_standard = m_roll_standard;
  HT_String size_name;
  if (media) size_name = media->size_name();
  selection.size_name = size_name.str();
  // The dimensions stay unset if any step of this lookup finds nothing, and
  // media_finishing_sequence then sends no custom size. Fractions are cut off: 594.7 becomes 594.
  if (m_plotter_def && media) {
    if (HT_Smart_Pointer<HT_Plotter_Capabilities> caps = m_plotter_def->get_plotter_capabilities())
      if (HT_Smart_Pointer<HT_Media_Capabilities> sizes = caps->get_media_capabilities())
        if (const HT_Media_Size* size = sizes->get_media_size(size_name.str()))
          selection.dimensions = tvk3::size_dimensions{tvk3::clamp_truncate(size->dimensions[0]),
                                                       tvk3::clamp_truncate(size->dimensions[1])};
  }
  write_text(tvk3::job_header_text(m_props, selection));
}
