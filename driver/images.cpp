// Image rendering choices: the rendering method, reduction factor and palette
// flags of a shared image by image mode and quality (choose_image_method), the
// first band request (prepare_band_request) and palette counts.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "driver/device_rounding.h"
#include "driver/hpgl2_driver.h"

namespace {

// Image quality columns.
enum quality_column : int { low_quality = 0, middle_quality = 1, high_quality = 2 };
constexpr int any_quality = -1;

// The limits are inclusive: 32 is still low, 33 to 65 is middle, 66 and above is high. Negative
// values count as low, so the result can index a reduction_row's factors directly.
quality_column column_of(int quality) {
  if (quality <= 32) return low_quality;
  if (quality <= 65) return middle_quality;
  return high_quality;
}

// The Optional_RTL_Cmds_Supported bit that lets the printer scale a reduced raster.
constexpr std::uint32_t rtl_scaling_bit = 0x40;

// Reduction factor by image mode and quality column (used while the scaling
// bit is set; without it the factor is 1).
struct reduction_row {
  // Not compared by choose_image_method, which finds the row by position (mode - 1), so the rows
  // must stay in mode order from 1 without gaps.
  int mode;
  std::array<double, 3> factor;  // low, middle, high
};
// clang-format off
inline constexpr std::array<reduction_row, 6> reduction_factors{{
    // mode  low middle high
    {1,     {11, 10,  9}},
    {2,     { 9,  8,  7}},
    {3,     { 7,  6,  5}},
    {4,     { 5,  4,  3}},
    {5,     { 3,  2,  1}},
    {6,     { 1,  1,  1}},
}};
// clang-format on

// Rendering methods.
constexpr int method_bitonal = 0;
constexpr int method_indexed = 1;
// Has to stay 3, because render_shared_image compares the stored method with the literal 3 when it
// picks the RGB worker.
constexpr int method_rgb = 3;
// Table values for the method that depends on the image: 1 for a two-colour
// transparent image, else 3; and the same for pixel kinds 1 and 2 only (other
// kinds 3).
constexpr int one_if_two_colour_transparent = -1;
// Both placeholders are negative so they cannot meet a real method; choose_image_method turns them
// into 1 or 3 before it stores the method.
constexpr int one_if_two_colour_transparent_kind = -2;

struct method_choice {
  int method;
  bool palette_from_host;
  bool expand_to_rgb;
};
// One line of the decision table. Modes 1 to 6 each have either three quality rows or a single
// any_quality row, so the search finds exactly one row for a valid mode.
struct method_row {
  int mode;
  int quality;                // a quality_column or any_quality
  method_choice pen_indexed;  // colour system 0
  method_choice rgb;          // colour system 1
};
constexpr bool F = false;
constexpr bool T = true;
constexpr int TC = one_if_two_colour_transparent;
constexpr int TK = one_if_two_colour_transparent_kind;
// clang-format off
inline constexpr std::array<method_row, 14> method_rows{{
    // mode quality          c = 0: method P X   c = 1: method P X
    {1, any_quality,    {1, F, F},          {1,  F, F}},
    {2, low_quality,    {1, F, F},          {1,  T, F}},
    {2, middle_quality, {1, F, F},          {1,  F, F}},
    {2, high_quality,   {1, F, F},          {1,  F, F}},
    {3, low_quality,    {1, F, F},          {1,  T, T}},
    {3, middle_quality, {1, F, F},          {1,  T, F}},
    {3, high_quality,   {1, F, F},          {1,  F, F}},
    {4, low_quality,    {1, T, F},          {TC, F, F}},
    {4, middle_quality, {1, T, F},          {1,  T, T}},
    {4, high_quality,   {1, F, F},          {1,  T, F}},
    {5, low_quality,    {1, T, F},          {TC, F, F}},
    {5, middle_quality, {1, T, F},          {1,  T, T}},
    {5, high_quality,   {1, F, T},          {1,  T, T}},
    {6, any_quality,    {1, T, F},          {TK, T, F}},
}};
// clang-format on

bool two_colour_transparent(const HT_Image_Description& image) {
  return image.color_count_code == 2 && image.transparent_background;
}

// Rounds half away from zero, as the clip points are sent; points beyond the
// 32-bit range are clamped to it (NaN gives 0).
std::int32_t round_clip(float value) {
  // The offset before truncation does the rounding: 2.5 becomes 3.0 and gives 3, while -2.5
  // becomes -2.999999 and gives -2.
  const double v = value;
  return tvk3::clamp_truncate(v >= 0 ? v + 0.5 : v - 0.499999);
}

constexpr HT_RGB32 white = HT_RGB32::rgb(255, 255, 255);
constexpr HT_RGB32 no_colour = HT_RGB32::rgb(0, 0, 0);
constexpr HT_RGB32 transparent_marker = HT_RGB32::rgb(255, 241, 250);

HT_RGB32 colour_of(const HT_Image_Description& image) {
  return HT_RGB32::rgb(image.color_red, image.color_green, image.color_blue);
}

}  // namespace

// Leaves its choice in m_raster, where prepare_band_request and the image worker read it, so it
// has to run before both. render_shared_image may still override the factor and flags afterwards,
// for example for a clipped image.
void HPGL2_Driver::choose_image_method(int mode, const HT_Image_Description& image) {
  // Cleared ahead of the range check: a mode outside 1 to 6 resets this flag but keeps the
  // previous factor, method and palette flag.
  m_raster.expand_to_rgb = false;
  if (mode < 1 || mode > 6) return;
  const quality_column column = column_of(m_image_quality);
  const bool scaling = (m_optional_rtl_cmds & rtl_scaling_bit) != 0;
  // Mode 4 with quality 50 reads row 3, middle column, and gives 4. With the scaling bit clear the
  // factor is 1.0 whatever the mode.
  m_raster.reduction_factor =
      scaling ? reduction_factors[static_cast<std::size_t>(mode - 1)].factor[column] : 1.0;

  const int system = m_current_options.color_system();
  if (image.pixel_kind == 0 || system == HT_COLOR_SYSTEM_MONOCHROME) {
    m_raster.rendering_method = method_bitonal;
    // The other modes leave the flag as it was, which does not affect the band request: it reads
    // the flag only on its indexed branch.
    if (mode == 6) m_raster.palette_from_host = true;
    if (mode == 5 && column == high_quality) m_raster.expand_to_rgb = true;
    return;
  }
  if (system != HT_COLOR_SYSTEM_PEN_INDEXED && system != HT_COLOR_SYSTEM_RGB) return;
  for (const method_row& row : method_rows) {
    if (row.mode != mode || (row.quality != any_quality && row.quality != column)) continue;
    const method_choice& choice = system == HT_COLOR_SYSTEM_RGB ? row.rgb : row.pen_indexed;
    int method = choice.method;
    // Mode 4 at low quality in RGB colour lands here: a two-colour transparent image is sent as
    // indices, any other as RGB.
    if (method == one_if_two_colour_transparent)
      method = two_colour_transparent(image) ? method_indexed : method_rgb;
    else if (method == one_if_two_colour_transparent_kind)
      method = (image.pixel_kind == 1 || image.pixel_kind == 2) && two_colour_transparent(image)
                   ? method_indexed
                   : method_rgb;
    m_raster.rendering_method = method;
    m_raster.palette_from_host = choice.palette_from_host;
    m_raster.expand_to_rgb = choice.expand_to_rgb;
    return;
  }
}

// Fills the parts of the request that hold for the whole image; the worker sets the row range and
// band number before each fetch. The request keeps pointers into clip and palette_table, so both
// must outlive the last fetch.
int HPGL2_Driver::prepare_band_request(const HT_Image_Description& image,
                                       const HT_RGB32& rendition_color, int, int,
                                       HT_RGB32* palette_table, const HT_Palette* palette,
                                       const HT_Rendition& rendition, HT_Band_Request& request,
                                       tvk3::band_clip& clip) {
  request.image_code = image.image_code;
  request.image_handle = image.image_handle;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) request.transform[i][j] = image.transform[i][j];
  request.reserved = 0;
  request.marker_color = no_colour;
  request.palette_wanted = false;
  request.palette_table = nullptr;
  const bool clipped = rendition.has_contour_clip();
  const int method = m_raster.rendering_method;
  // A clipped opaque image cannot use one bit per pixel: it needs an index for what lies outside
  // the clip besides background and ink, so it takes the next branch.
  if (method == method_bitonal && (image.transparent_background || !clipped)) {
    request.format_code = HT_BAND_FORMAT_BITS;
    request.depth = 1;
    request.index_a = 0;
  } else if (method == method_bitonal ||
             (method == method_indexed && two_colour_transparent(image))) {
    request.format_code = HT_BAND_FORMAT_INDEX8;
    // Two bits give indices 0 to 3, matching the four table entries set_up_bitonal fills: 0 for
    // the marker, 1 for white, 2 and 3 for the ink.
    request.depth = 2;
    request.index_a = 1;
    request.index_b = 2;
    request.transparent_index = no_transparent_index();
    request.palette_table = palette_table;
  } else if (method == method_indexed) {
    request.format_code = HT_BAND_FORMAT_INDEX8;
    request.depth = 8;
    if (m_raster.palette_from_host) {
      // There is no palette to search yet, since the host fills the table with the first band, so
      // the indices are fixed.
      request.index_a = 1;
      request.index_b = 2;
    } else {
      const int a = palette ? palette->closest_match(rendition_color, false) : -1;
      const int b = palette ? palette->closest_match(colour_of(image), false) : -1;
      // -1 means there was no palette or no match; the fallbacks 0 and 1 keep the two indices
      // valid and distinct.
      request.index_a = a == -1 ? 0 : a;
      request.index_b = b == -1 ? 1 : b;
    }
    request.transparent_index = -1;
    request.palette_table = palette_table;
    request.palette_wanted = m_raster.palette_from_host;
  } else {
    request.format_code = HT_BAND_FORMAT_RGBA32;
    request.depth = 32;
    request.color_a = white;
    request.color_b = colour_of(image);
    request.marker_color = transparent_marker;
    request.transparent_index = 0;
  }
  request.second_format_code = HT_BAND_FORMAT_RGBA32;
  request.reduction_factor = m_raster.reduction_factor;
  request.source_x0 = image.x0;
  request.source_x1 = image.x1;
  // The rows stay 0 until the worker sets them for each band. It also narrows the columns when the
  // page cuts the image.
  request.band_rectangle = {image.x0, image.x1, 0, 0};

  clip.points.clear();
  clip.contour_sizes.clear();
  request.clip_point_count = 0;
  request.clip_points = nullptr;
  request.clip_contour_count = 0;
  request.clip_contour_sizes = nullptr;
  if (clipped) {
    for (const std::vector<HT_Point>& contour : rendition.contour_clip()->contours) {
      // Contours are flattened into one list: contours of 4 and 3 points give sizes {4, 3} and 14
      // numbers, so a point count of 7.
      clip.contour_sizes.push_back(static_cast<std::int32_t>(contour.size()));
      for (const HT_Point& point : contour) {
        clip.points.push_back(round_clip(point.x));
        clip.points.push_back(round_clip(point.y));
      }
    }
    // The pointers are taken after the loop because push_back may move the vectors' storage.
    request.clip_point_count = static_cast<std::int32_t>(clip.points.size() / 2);
    request.clip_points = clip.points.data();
    request.clip_contour_count = static_cast<std::int32_t>(clip.contour_sizes.size());
    request.clip_contour_sizes = clip.contour_sizes.data();
  }
  // The row count when it is a 32-bit number, else none.
  const std::int64_t rows = std::int64_t{image.y1} - image.y0 + 1;
  // The count is formed in 64 bits so it cannot overflow: rows 0 to 2147483647 make 2147483648,
  // which does not fit and is returned as 0.
  return rows <= std::numeric_limits<std::int32_t>::max() ? static_cast<int>(rows) : 0;
}

int HPGL2_Driver::count_palette_entries_in_use(const HT_Palette& palette) const {
  int in_use = 0;
  for (int i = 0; i < HT_Palette::size; ++i)
    if (palette.in_use(i)) ++in_use;
  return in_use;
}
