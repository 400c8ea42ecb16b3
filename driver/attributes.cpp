// Line and fill attributes: the rendition's line width, ends and joins, line
// pattern and fill pattern become PW, LA, UL/LT, AC/FT and RF. Each value is
// compared with the attribute cache before anything is formatted, so an
// unchanged attribute costs nothing. In virtual-pen mode the printer's own
// pen settings apply and none of this is sent. Also the line attributes,
// merge control and pen widths sent at picture start.
#include <array>
#include <cstdint>
#include <vector>

#include "description/optional_commands.h"
#include "driver/hpgl2_driver.h"
#include "driver/parameter_ranges.h"
#include "driver/pen_number.h"
#include "host/string.h"
#include "host/tarvex.h"

namespace {

// Millimetres per inch, for widths and pattern lengths.
constexpr double mm_per_inch = 25.4;
// Ends and joins are sent only for lines wider than this (millimetres).
constexpr double thinnest_shaped_line = 0.35;

// Rendition line-end and line-join codes to the LA values of kind 1 (line
// end) and kind 2 (line join); codes without a row take `other`.
struct shape_row {
  int code;
  int la_value;
};
inline constexpr std::array<shape_row, 3> line_end_rows{{
    // code  LA 1,value
    {0, 1},  // butt
    {1, 2},  // square
    {3, 3},  // triangular
}};
inline constexpr std::array<shape_row, 3> line_join_rows{{
    // code  LA 2,value
    {0, 1},  // mitered
    {1, 5},  // beveled
    {3, 3},  // triangular
}};
constexpr int other_shape = 4;  // round ends, round joins

constexpr int la_value(const std::array<shape_row, 3>& rows, int code) {
  for (const shape_row& row : rows)
    if (row.code == code) return row.la_value;
  return other_shape;
}

// Rendition line pattern codes to HP-GL/2 line types: the user line type
// defined first (row of user_line_type, 0 for none) and the LT type.
struct line_type_row {
  int code;
  int user_row;
  int lt_type;
};
// clang-format off
inline constexpr std::array<line_type_row, 17> line_type_rows{{
    // code  UL row  LT type
    { 0,     0,      0},  // solid: LT alone
    { 1,     1,      3},
    { 2,     2,      3},
    { 3,     3,      3},
    { 4,     4,      3},
    { 5,     0,      2},
    { 6,     6,      3},
    { 7,     4,      3},
    { 8,     0,      2},
    { 9,     6,      3},
    {10,     7,      3},
    {11,     0,      6},
    {12,     0,      5},
    {13,     0,      7},
    {14,     0,      4},
    {15,     0,      8},
    {16,     0,      1},
}};
// clang-format on
constexpr bool line_types_in_order() {
  for (std::size_t i = 0; i < line_type_rows.size(); ++i)
    if (line_type_rows[i].code != static_cast<int>(i)) return false;
  return true;
}
static_assert(line_types_in_order(), "one row per line pattern code, 0 first");
constexpr int solid_line_type = -100;  // line_type's argument for a bare LT

// Rendition fill codes with an HP-GL/2 fill type; the hatches need pens.
struct fill_type_row {
  int code;
  void (HPGL2_Driver::*send)();
  bool needs_pens;
};
inline constexpr std::array<fill_type_row, 6> fill_type_rows{{
    // code, builder, needs pens
    {64, &HPGL2_Driver::fill_solid, false},       // FT
    {66, &HPGL2_Driver::fill_cross_hatch, true},  // FT4,15
    {68, &HPGL2_Driver::fill_hatch_0, true},      // FT3,15,0
    {69, &HPGL2_Driver::fill_hatch_45, true},     // FT3,15,45
    {70, &HPGL2_Driver::fill_hatch_135, true},    // FT3,15,135
    {72, &HPGL2_Driver::fill_hatch_90, true},     // FT3,15,90
}};

// The raster fill pattern sent by apply_user_fill: index 1, 8 x 8 pixels.
constexpr int user_fill_index = 1;
constexpr int user_fill_size = 8;

// Line end and join values of the picture-start LA1,4,2,4 as rendition codes.
constexpr int round_end_code = 2;
constexpr int round_join_code = 2;
constexpr int round_end = 4;
constexpr int round_join = 4;
// UL6,40,12,12,12,12,12 at picture start.
constexpr int picture_start_user_row = 8;

}  // namespace

// WU1 then PWwidth,pen for every numbered pen of the configuration, in tenths.
void HPGL2_Driver::pen_widths_from_configuration() {
  if (m_virtual_pens || !m_plotter_def) return;
  HT_Smart_Pointer<HT_Plotter_Configuration> config = m_plotter_def->get_plotter_configuration();
  HT_Smart_Pointer<HT_Pen_Configuration> pens;
  if (config) pens = config->get_phys_pen_configuration();
  const std::vector<HT_Pen>* list = pens ? pens->pen_list() : nullptr;
  if (!list) return;
  width_unit(0);  // WU1
  for (const HT_Pen& pen : *list) {
    const int number = tvk3::parse_pen_number(pen.number);
    if (number < 1) continue;
    const double width = pen.width / 10.0;
    if (tvk3::within(tvk3::pen_width_range, width))
      pen_width(number, static_cast<float>(width));
    else
      refuse_number();
  }
}

// LA1,4,2,4 (round ends and joins) and UL6,40,12,12,12,12,12 at picture start.
void HPGL2_Driver::default_line_attributes() {
  if (m_virtual_pens) return;
  line_attributes(round_end, round_join);
  m_attribute_cache.line_end = round_end_code;
  m_attribute_cache.line_join = round_join_code;
  user_line_type(picture_start_user_row);
  m_attribute_cache.line_type = 0;
}

// MC1TR1 (merge on, white transparent) unless the configuration merges
// itself, then MC0TR0. Written directly, whatever Emulation says.
void HPGL2_Driver::merge_and_transparency() {
  if ((m_optional_hpgl2_cmds & tvk3::optional_commands::merge_control) == 0) return;
  bool merge = false;
  if (m_plotter_def) {
    if (HT_Smart_Pointer<HT_Plotter_Configuration> config =
            m_plotter_def->get_plotter_configuration())
      if (HT_Smart_Pointer<HT_ResColorMem_Configuration> rcm =
              config->get_res_color_mem_configuration())
        merge = rcm->merge();
  }
  // MCn  merge control;  TRn  transparency mode.
  send_always(tvk3::command(merge ? "MC0" : "MC1"));
  send_always(tvk3::command(merge ? "TR0" : "TR1"));
}

// [PU]PWwidth when the weight changed; LA1,end[,2,join] for wide lines whose
// ends or join changed.
void HPGL2_Driver::apply_line_width(const HT_Rendition& rendition) {
  if (m_virtual_pens) return;
  tvk3::attribute_cache& cache = m_attribute_cache;
  const int weight = rendition.line_weight();
  if (weight != cache.line_width) {
    terminate_encoded();
    if (!m_pen_up) {
      pen_up();
      m_pen_up = true;
    }
    // A width beyond what PW takes is refused (and not cached, so that the
    // next primitive of that weight is refused too).
    const double width = weight * mm_per_inch / m_units_per_inch_x;
    if (!tvk3::within(tvk3::pen_width_range, width)) {
      refuse_number();
      return;
    }
    pen_width(-1, static_cast<float>(width));
    cache.line_width = weight;
  }
  if (cache.line_width * mm_per_inch / m_units_per_inch_x <= thinnest_shaped_line) return;

  const int end =
      rendition.line_end_start() == rendition.line_end_end() ? rendition.line_end_start() : -1;
  const int join = rendition.line_join();
  const bool end_changed = end != cache.line_end;
  const bool join_changed = join != cache.line_join;
  if (!end_changed && !join_changed) return;
  terminate_encoded();
  int end_value = 0;  // 0: unchanged, left out of LA
  int join_value = 0;
  if (end_changed) {
    cache.line_end = end;
    end_value = la_value(line_end_rows, end);
  }
  if (join_changed) {
    cache.line_join = join;
    join_value = la_value(line_join_rows, join);
  }
  line_attributes(end_value, join_value);
}

// [ULrow]LTtype,length,1 or LT for solid lines; false for a pattern without
// an HP-GL/2 line type (after the ";").
bool HPGL2_Driver::apply_line_type(const HT_Rendition& rendition) {
  if (m_virtual_pens) return true;
  tvk3::attribute_cache& cache = m_attribute_cache;
  const int code = rendition.line_pattern();
  const int flag = rendition.line_pattern_flag();
  if (code == cache.line_type && (code == 0 || flag == cache.line_type_flag)) return true;
  terminate_encoded();
  if (code < 0 || code >= static_cast<int>(line_type_rows.size())) return false;

  const line_type_row& row = line_type_rows[static_cast<std::size_t>(code)];
  if (row.user_row != 0) user_line_type(row.user_row);
  cache.line_type = code;
  cache.line_type_flag = flag;
  if (code == 0) {
    line_type(solid_line_type, 0.0f);
    return true;
  }
  double length = TARVEX.line_pattern_length(code) / 100.0 * mm_per_inch;
  if (rendition.line_pattern_scale() > 0) length *= rendition.line_pattern_scale();
  if (!tvk3::within(tvk3::pattern_length_range, length)) {
    // Refused before it becomes single precision; the pattern is sent anew next time.
    cache.line_type = -1;
    refuse_number();
    return true;
  }
  line_type(flag != 0 ? -row.lt_type : row.lt_type, static_cast<float>(length));
  return true;
}

// ACx,y (unless FreezeAnchor) on every call, then FT in the form of the fill
// code; false for a fill without an HP-GL/2 form.
bool HPGL2_Driver::apply_fill_type(const HT_Rendition& rendition, int x, int y) {
  if (m_virtual_pens) return true;
  const HT_Option* freeze_anchor = m_option_handles[0][1];
  if (!freeze_anchor || !freeze_anchor->value()) {
    terminate_encoded();
    anchor_corner(x, y);
  }
  tvk3::attribute_cache& cache = m_attribute_cache;
  const int code = rendition.fill_pattern();
  const int flags = rendition.fill_flags();
  if (code == cache.fill_type && flags == cache.fill_flags) return true;
  terminate_encoded();
  for (const fill_type_row& row : fill_type_rows) {
    if (row.code != code) continue;
    if (row.needs_pens && m_no_phys_pens) return false;
    (this->*row.send)();
    cache.fill_type = code;
    cache.fill_flags = flags;
    return true;
  }
  return false;
}

// RF1,8,8 and the 64 pens of the host's fill pattern for the fill code: set
// pixels take pen a, clear pixels pen b, chosen by the fill flags.
bool HPGL2_Driver::apply_user_fill(const HT_Rendition& rendition) {
  if (m_virtual_pens) return true;
  const std::uint8_t* rows = TARVEX.fill_pattern(rendition.fill_pattern());
  if (!rows) return true;
  const bool bit0 = (rendition.fill_flags() & 0x01) != 0;
  const bool bit1 = (rendition.fill_flags() & 0x02) != 0;
  int set_pen = 0;
  int clear_pen = 0;
  // The set pen is chosen first: either choice may define a pen.
  if (bit0 && bit1) {
    set_pen = pen_for_contrast_color(rendition);
    clear_pen = pen_for_color(rendition);
  } else if (bit0) {
    set_pen = pen_for_color(rendition);
    clear_pen = pen_for_contrast_color(rendition);
  } else if (bit1) {
    clear_pen = pen_for_color(rendition);
  } else {
    set_pen = pen_for_color(rendition);
  }
  raster_fill(user_fill_index, user_fill_size, user_fill_size, rows, set_pen, clear_pen);
  return true;
}

void HPGL2_Driver::reset_attribute_cache() {
  for (std::int32_t& value : m_image_attribute_values) value = 0;
}
