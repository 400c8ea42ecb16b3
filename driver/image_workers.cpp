// Shared images: the mapping of the image's point, the choice of a worker
// (bitonal, indexed or RGB rows) and the worker that pulls the image from the
// host band by band and hands its rows to the raster output. One raster
// block per image, laid out as a pixel buffer of the same pixels would be:
// the pen at the mapped corner of the image's bottom right, the bands from
// the bottom one up, each band's rows from its last, every row turned end for
// end pixel by pixel and exactly as wide as the raster. Only the part of the
// image on the page is asked for and sent. Cancellation is looked at after
// every row and closes the block before the picture is aborted.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <limits>
#include <optional>

#include "driver/hpgl2_driver.h"
#include "driver/image_geometry.h"
#include "driver/row_mirroring.h"
#include "host/palette.h"
#include "host/standard_routines.h"

namespace tvk3 {

namespace {

constexpr HT_RGB32 white = HT_RGB32::rgb(255, 255, 255);
constexpr HT_RGB32 black = HT_RGB32::rgb(0, 0, 0);
// The colour the host paints where a transparent image shows nothing.
constexpr HT_RGB32 transparent_marker = HT_RGB32::rgb(255, 241, 250);
// An opaque white pixel of a transparent RGB image is sent just off white,
// because the printer leaves white transparent.
constexpr HT_RGB32 opaque_white = HT_RGB32::rgb(255, 255, 254);

// Input kinds of send_raster_row.
constexpr int kind_bits = 1;
constexpr int kind_index = 8;
constexpr int kind_rgb = 24;

enum class worker_kind { bitonal, indexed, rgb };

// (w - w mod 4) + 4: a row of w pixels rounded up past a multiple of 4.
int padded(int w) { return w - w % 4 + 4; }

}  // namespace

// The worker of one shared image. It lives for the image only.
struct image_worker {
  HPGL2_Driver& d;
  const HT_Rendition& rendition;
  HT_Shared_Image& image;
  HT_Image_Description& desc;
  worker_kind kind;
  int w, h;
  bool clipped;
  bool raster_open = false;
  // The columns and rows of the image on the page (offsets from its first).
  page_part columns{}, rows{};
  // Pixels in each raster row (the reduced columns on the page).
  int raster_width = 0;
  // Colours of the 256 indices for rows expanded to RGB.
  std::array<HT_RGB32, HT_Palette::size> expand_colours{};
  // The table of colours the host may fill (indexed and bitonal requests).
  std::array<HT_RGB32, HT_Palette::size> table{};
  HT_RGB32 ink = black;
  // The pixel format the band request asked for.
  int format = HT_BAND_FORMAT_RGBA32;
  // The raster block's sizes.
  raster_size raster{};

  // Draws the image whose start corner (its top left, mapped) is `start`.
  void run(const HT_DCI_Point& start);

 private:
  HT_Palette* source_palette() const;
  void set_up_bitonal();
  void set_up_indexed_from_driver(HT_Palette& palette);
  void take_host_palette();
  void start_raster();
  // Sends band row `row` (null: a band without pixel data) of stride bytes.
  void send_row(const unsigned char* row, int stride);
  unsigned char* scratch(std::size_t bytes) {
    std::vector<unsigned char>& buffer = d.m_raster.row_buffer;
    if (buffer.size() < bytes) buffer.resize(bytes);
    return buffer.data();
  }
  void release(HT_Band* band) {
    desc.in_use = false;
    if (band && desc.release) desc.release(band, desc.user_data, desc.fetch_context);
  }
  void finish() {
    d.free_row_buffer();
    if (raster_open) d.end_raster();
  }
};

HT_Palette* image_worker::source_palette() const {
  if (d.m_current_options.color_system() == HT_COLOR_SYSTEM_PEN_INDEXED)
    return d.m_requested_options.palette();
  return d.m_palette;
}

void image_worker::set_up_bitonal() {
  ink =
      d.m_raster.bilevel ? black : HT_RGB32::rgb(desc.color_red, desc.color_green, desc.color_blue);
  if (desc.pixel_kind == 0 && !(clipped && !desc.transparent_background)) return;
  HT_RGB32 col = desc.pixel_kind == 1 && desc.color_count_code == 2
                     ? HT_RGB32::rgb(desc.color_red, desc.color_green, desc.color_blue)
                     : black;
  table[0] = transparent_marker;
  table[1] = white;
  table[2] = table[3] = col;
  // Rows of a bilevel printer are black on white.
  if (d.m_raster.bilevel) col = black;
  if (desc.pixel_kind != 0) ink = col;
  for (int i = 0; i < 4; ++i) {
    const HT_RGB32 c = i < 2 ? white : col;
    d.set_raster_palette_entry(c.r, c.g, c.b, i);
  }
}

void image_worker::set_up_indexed_from_driver(HT_Palette& palette) {
  palette.entry(0).color = white;
  table[0] = desc.transparent_background ? transparent_marker : white;
  expand_colours[0] = white;
  d.set_raster_palette_entry(255, 255, 255, 0);
  for (int i = 1; i < HT_Palette::size; ++i) {
    const HT_RGB32 c = palette.in_use(i) ? palette.entry(i).color : black;
    table[static_cast<std::size_t>(i)] = c;
    expand_colours[static_cast<std::size_t>(i)] = c;
    d.set_raster_palette_entry(c.r, c.g, c.b, i);
  }
}

// The palette the host filled with the first band.
void image_worker::take_host_palette() {
  for (int i = 1; i < HT_Palette::size; ++i) {
    const HT_RGB32 c = table[static_cast<std::size_t>(i)];
    expand_colours[static_cast<std::size_t>(i)] = c;
    d.set_raster_palette_entry(c.r, c.g, c.b, i);
  }
  const HT_RGB32 first = desc.transparent_background ? white : table[0];
  expand_colours[0] = first;
  d.set_raster_palette_entry(first.r, first.g, first.b, 0);
}

void image_worker::start_raster() {
  d.begin_raster(raster.columns, raster.rows, raster.destination_width, raster.destination_height,
                 d.m_units_per_inch_x);
  raster_open = true;
}

// The band row turned end for end into the scratch row, raster_width pixels
// (what the band does not hold is paper), and sent.
void image_worker::send_row(const unsigned char* row, int stride) {
  const auto n = static_cast<std::size_t>(raster_width);
  const std::size_t held = row && stride > 0 ? static_cast<std::size_t>(stride) : 0;
  if (format == HT_BAND_FORMAT_BITS) {
    if (held == 0) return;
    unsigned char* out = scratch((n + 7) / 8);
    mirror_bit_row(row, held, n, out);
    d.send_raster_row(static_cast<int>((n + 7) / 8), out, kind_bits, ink.r, ink.g, ink.b);
    return;
  }
  if (format == HT_BAND_FORMAT_INDEX8) {
    if (held == 0) return;
    if (!(kind == worker_kind::indexed && d.m_raster.expand_to_rgb)) {
      unsigned char* out = scratch(n);
      mirror_byte_row(row, held, n, out);
      d.send_raster_row(raster_width, out, kind_index, 0, 0, 0);
      return;
    }
    unsigned char* out = scratch(3 * n);
    for (std::size_t x = 0; x < n; ++x) {
      const std::size_t from = n - 1 - x;
      const HT_RGB32 c = from < held ? expand_colours[row[from]] : white;
      *out++ = c.r;
      *out++ = c.g;
      *out++ = c.b;
    }
    d.send_raster_row(raster_width, d.m_raster.row_buffer.data(), kind_rgb, 0, 0, 0);
    return;
  }
  // Four bytes a pixel, alpha last; a band without pixel data is white.
  const std::size_t pixels_held = held / 4;
  if (row && pixels_held == 0) return;
  unsigned char* out = scratch(3 * n);
  // Pixels the band does not hold (at the row's far end, so first) are white.
  const std::size_t missing = n > pixels_held ? n - pixels_held : 0;
  std::memset(out, 255, 3 * missing);
  out += 3 * missing;
  // The held pixels from the last one back.
  const std::size_t held_here = n - missing;
  if (row && d.m_raster.transparency) {
    for (std::size_t k = held_here; k-- > 0;) {
      const unsigned char* p = row + 4 * k;
      HT_RGB32 c = HT_RGB32::rgb(p[0], p[1], p[2]);
      if (p[3] == 0)
        c = white;  // the printer leaves white unpainted
      else if (c.same_rgb(white))
        c = opaque_white;
      *out++ = c.r;
      *out++ = c.g;
      *out++ = c.b;
    }
  } else if (row) {
    for (std::size_t k = held_here; k-- > 0;) {
      const unsigned char* p = row + 4 * k;
      *out++ = p[0];
      *out++ = p[1];
      *out++ = p[2];
    }
  }
  d.send_raster_row(raster_width, d.m_raster.row_buffer.data(), kind_rgb, 0, 0, 0);
}

void image_worker::run(const HT_DCI_Point& start) {
  const double f = d.m_raster.reduction_factor;
  // Rows of RGB bytes must fit the scratch buffer's int size, and the rows
  // and columns asked for (up to one past the last) the request's integers;
  // an image beyond them cannot be asked for and is refused.
  constexpr int widest = std::numeric_limits<int>::max() / 3 - 8;
  constexpr std::int64_t largest = std::numeric_limits<std::int32_t>::max();
  const std::int64_t all_source_rows = std::int64_t{desc.y1} - desc.y0 + 1;
  if (w <= 0 || h <= 0 || all_source_rows <= 0) return;
  if (w > widest || all_source_rows >= largest || desc.y1 >= largest ||
      std::int64_t{desc.x0} + w > largest) {
    d.refuse_image();
    return;
  }
  const auto source_rows = static_cast<int>(all_source_rows);
  // An image whose corner the printer's coordinates cannot name is left out
  // and reported, as a pixel buffer there is, even where the page would cut
  // it away whole.
  if (!tvk3::takes_coordinate(std::int64_t{start.x} - (w - 1)) ||
      !tvk3::takes_coordinate(std::int64_t{start.y} - (h - 1))) {
    d.refuse_image();
    return;
  }

  // The page in mapped device units: x from 0 (the window's right edge) to
  // the window's width, y over the window. Column offset i lies at mapped x
  // start.x - i, row offset j at y start.y - j.
  const HT_Int_Rectangle window = d.m_current_options.window_extent();
  const std::int64_t page_right = std::int64_t{window.x_max} - window.x_min;
  columns = part_on_page(w, std::int64_t{start.x} - page_right, start.x, f);
  rows = part_on_page(h, std::int64_t{start.y} - window.y_max, std::int64_t{start.y} - window.y_min,
                      f);
  if (columns.first == columns.end || rows.first == rows.end) return;
  const bool all_columns = columns.first == 0 && columns.end == w;
  const bool all_rows = rows.first == 0 && rows.end == h;
  // The source rows asked for: all of them when the page shows the whole height.
  const int row_from = all_rows ? 0 : rows.first;
  const int row_to = all_rows ? source_rows : std::min(rows.end, source_rows);
  if (row_to <= row_from) return;
  const int columns_sent = columns.end - columns.first;
  const std::optional<raster_size> sizes = raster_size_of(
      columns_sent, rows.end - rows.first, f, d.m_units_per_inch_x, d.m_units_per_inch_y);
  if (!sizes) {
    d.refuse_image();
    return;
  }
  raster = *sizes;
  raster_width = raster.columns;

  const bool from_host = kind == worker_kind::indexed && d.m_raster.palette_from_host;
  const bool driver_palette = kind == worker_kind::indexed && !from_host;
  const HT_Palette* source = driver_palette ? source_palette() : nullptr;
  HT_Palette worker_palette = source ? HT_Palette(*source) : HT_Palette();
  const HT_Palette* request_palette = nullptr;
  if (kind == worker_kind::bitonal) set_up_bitonal();
  if (driver_palette) {
    set_up_indexed_from_driver(worker_palette);
    request_palette = &worker_palette;
  }

  // The raster's first pixel is the image's bottom right.
  d.move_to_image_corner(start.x - (columns.end - 1), start.y - (rows.end - 1),
                         d.m_raster.transparency ? 1 : 0);
  if (d.take_refused_number()) return;
  HT_Band_Request request;
  band_clip clip;
  d.prepare_band_request(desc, rendition.color(), w, h, table.data(), request_palette, rendition,
                         request, clip);
  if (!all_columns) {
    request.source_x0 = desc.x0 + columns.first;
    request.source_x1 = desc.x0 + columns.end - 1;
    request.band_rectangle.x_min = request.source_x0;
    request.band_rectangle.x_max = request.source_x1;
  }
  format = request.format_code;
  if (!from_host) start_raster();
  if (kind == worker_kind::bitonal && format != HT_BAND_FORMAT_RGBA32)
    d.allocate_row_buffer(columns_sent);
  else if (format == HT_BAND_FORMAT_RGBA32 || d.m_raster.expand_to_rgb)
    d.allocate_row_buffer(padded(columns_sent) * 3);
  else
    d.allocate_row_buffer(padded(columns_sent));

  std::int64_t bits = raster.columns;
  long budget = band_budget;
  if (kind == worker_kind::rgb) {
    bits = static_cast<std::int64_t>(std::ceil(static_cast<double>(columns_sent) * 32.0 / f));
    if (f == 1.0 && d.m_raster.transparency && !clipped) budget = small_band_budget;
  }
  const long per_band = band_rows(bits, budget, desc.transparent_background);
  const band_plan bands{static_cast<long>(row_to - row_from), per_band, d.m_rotated != 0};

  // From the bottom band up; band numbers count the fetches.
  for (long k = 0; k < bands.count(); ++k) {
    const band_span span = bands.band(bands.count() - 1 - k);
    const long first = row_from + span.first, end = row_from + span.end;
    request.rows_delivered = 0;
    request.status = 0;
    request.error_code = 0;
    request.band_count = static_cast<std::int32_t>(bands.count());
    request.band_number = static_cast<std::int32_t>(k + 1);
    request.band_rectangle.y_min = static_cast<std::int32_t>(desc.y0 + first);
    request.band_rectangle.y_max = static_cast<std::int32_t>(desc.y0 + end);
    if (!desc.alternate_mode)
      snap_transform(request.transform, f,
                     std::int64_t{request.band_rectangle.x_max} - request.band_rectangle.x_min,
                     std::int64_t{request.band_rectangle.y_max} - request.band_rectangle.y_min);
    desc.in_use = true;
    HT_Band* band = desc.fetch ? desc.fetch(&request, desc.user_data, desc.fetch_context) : nullptr;
    if (!band || band->error || band->fatal_error) {
      release(band);
      break;
    }
    if (from_host && k == 0) {
      take_host_palette();
      start_raster();
      request.palette_wanted = false;
    }
    // The band's rows are the steps of the factor within it: its last first.
    const long steps = first_step_at(end, f) - first_step_at(first, f);
    for (long j = steps - 1; j >= 0; --j) {
      const bool has_row = band->pixels && j < band->row_count && band->stride > 0;
      const unsigned char* row = has_row ? band->pixels + static_cast<std::size_t>(j) *
                                                              static_cast<std::size_t>(band->stride)
                                         : nullptr;
      // Nothing is sent for a row the band does not hold (shorter than
      // announced, or without pixel data outside RGB), but cancellation is
      // asked after every row all the same.
      const bool missing = (band->pixels && !has_row) || (!row && format != HT_BAND_FORMAT_RGBA32);
      if (!missing) send_row(row, band->stride);
      if (d.cancel_requested()) {
        release(band);
        finish();
        d.abort_picture();
        return;
      }
    }
    release(band);
  }
  finish();
}

}  // namespace tvk3

void HPGL2_Driver::draw_shared_image(const HT_Rendition* rendition, const HT_DCI_Point& point,
                                     HT_Shared_Image* image) {
  if (!image || !raster_images_supported()) return;
  if (image->depth == 8) {
    // In 64 bits: corners outside the device coordinates draw nothing.
    const std::int64_t right = m_current_options.window_extent().x_max;
    const std::int64_t corners[4] = {right - point.x, point.y, right - point.x - image->width + 1,
                                     std::int64_t{point.y} - image->height + 1};
    const bool representable = std::all_of(std::begin(corners), std::end(corners), [](auto v) {
      return v >= std::numeric_limits<std::int32_t>::min() &&
             v <= std::numeric_limits<std::int32_t>::max();
    });
    if (representable) {
      const HT_DCI_Point start{static_cast<std::int32_t>(corners[0]),
                               static_cast<std::int32_t>(corners[1]), 0};
      const HT_DCI_Point end{static_cast<std::int32_t>(corners[2]),
                             static_cast<std::int32_t>(corners[3]), 0};
      const HT_Rendition plain;
      render_shared_image(rendition ? *rendition : plain, start, end, *image);
    } else if (shared_image_drawn(*image)) {
      refuse_image();  // an image that would be drawn, but not where the job can say
    }
  } else {
    HD_Standard_Draw_DCI_Image(this, rendition, &point, image);
  }
  m_attribute_cache.selected_pen = -1;
  reset_attribute_cache();
}

// The dispatch of an 8-bit shared image between the start corner S and the
// end corner T (mapped device units).
void HPGL2_Driver::render_shared_image(const HT_Rendition& rendition, const HT_DCI_Point& start,
                                       const HT_DCI_Point& end, HT_Shared_Image& image) {
  HT_Image_Description& desc = image.description;
  const int mode = m_image_modes[desc.alternate_mode ? 1 : 0];
  if (mode == 0) return;
  choose_image_method(mode, desc);
  if (desc.alternate_mode) m_raster.palette_from_host = false;
  const bool clipped = rendition.has_contour_clip();
  if (clipped) {
    m_raster.reduction_factor = 1.0;
    m_raster.palette_from_host = false;
    m_raster.expand_to_rgb = false;
  }
  m_raster.transparency = desc.transparent_background || clipped;

  const int system = m_current_options.color_system();
  tvk3::worker_kind kind = tvk3::worker_kind::indexed;
  if (system == HT_COLOR_SYSTEM_MONOCHROME || desc.pixel_kind == 0 ||
      ((desc.pixel_kind == 1 || desc.pixel_kind == 2) && desc.color_count_code == 2 &&
       desc.transparent_background))
    kind = tvk3::worker_kind::bitonal;
  else if (system == HT_COLOR_SYSTEM_RGB && m_raster.rendering_method == 3)
    kind = tvk3::worker_kind::rgb;

  // The corners are the image's width and height apart, so both fit.
  const auto w = static_cast<int>(std::int64_t{start.x} - end.x + 1);
  const auto h = static_cast<int>(std::int64_t{start.y} - end.y + 1);
  tvk3::image_worker worker{*this, rendition, image, desc, kind, w, h, clipped};
  worker.run(start);
}
