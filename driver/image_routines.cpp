// The driver's own image actions: bitonal, Index8 and RGB32 pixel buffers,
// installed by colour system, and the shared-image actions. A pixel buffer is
// one opaque raster block: the pen goes to the mapped corner of the image's
// bottom right (where the raster's first pixel lands), and the rows go out
// from the last to the first, each turned end for end pixel by pixel and
// exactly as wide as the image, as the E - x mapping of the page needs.
#include "driver/image_routines.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <type_traits>

#include "driver/drawing_boundary.h"
#include "driver/image_geometry.h"
#include "driver/row_mirroring.h"
#include "host/object.h"
#include "host/palette.h"
#include "host/standard_routines.h"

namespace tvk3 {

static_assert(std::is_same_v<decltype(&draw_bitonal_image), HT_DCI_Bitonal_Image_Action>);
static_assert(std::is_same_v<decltype(&draw_index8_image), HT_DCI_Pixel_Image_Action>);
static_assert(std::is_same_v<decltype(&draw_rgb32_image), HT_DCI_Pixel_Image_Action>);

namespace {
HPGL2_Driver& on(HT_Renderer_Data* device) { return *static_cast<HPGL2_Driver*>(device); }
// An aborted picture (cancelled, or a write failed) writes nothing more, so
// its images are neither fetched nor converted.
bool drawing(HT_Renderer_Data* device) { return !on(device).aborted(); }
}  // namespace

void draw_bitonal_image(HT_Renderer_Data* device, const HT_Rendition* rendition,
                        const HT_DCI_Point* start, const HT_DCI_Point* end, int row_bytes,
                        const unsigned char* pixels, int format) {
  at_drawing_boundary(device, [&] {
    if (start && end && drawing(device))
      on(device).draw_bitonal_buffer(rendition, *start, *end, row_bytes, pixels, format);
  });
}

void draw_index8_image(HT_Renderer_Data* device, const HT_Rendition* rendition,
                       const HT_DCI_Point* start, const HT_DCI_Point* end, int row_bytes,
                       const unsigned char* pixels) {
  at_drawing_boundary(device, [&] {
    if (start && end && drawing(device))
      on(device).draw_index8_buffer(rendition, *start, *end, row_bytes, pixels);
  });
}

void draw_rgb32_image(HT_Renderer_Data* device, const HT_Rendition* rendition,
                      const HT_DCI_Point* start, const HT_DCI_Point* end, int row_bytes,
                      const unsigned char* pixels) {
  at_drawing_boundary(device, [&] {
    if (start && end && drawing(device))
      on(device).draw_rgb32_buffer(rendition, *start, *end, row_bytes, pixels);
  });
}

void draw_shared_image(HT_Renderer_Data* device, const HT_Rendition* rendition,
                       const HT_DCI_Point* point, HT_Shared_Image* image) {
  at_drawing_boundary(device, [&] {
    if (point && drawing(device)) on(device).draw_shared_image(rendition, *point, image);
  });
}

void draw_shared_image_float(HT_Renderer_Data* device, const HT_Rendition* rendition,
                             const HT_Point* point, HT_Shared_Image* image) {
  at_drawing_boundary(device, [&] {
    if (point && drawing(device)) on(device).draw_shared_image(rendition, *point, image);
  });
}

}  // namespace tvk3

namespace {
// A float coordinate that truncates to a 32-bit number (NaN does not).
bool within_32_bits(float v) { return v >= -2147483648.0f && v < 2147483648.0f; }
}  // namespace

bool HPGL2_Driver::shared_image_drawn(const HT_Shared_Image& image) const {
  return image.depth != 8 || m_image_modes[image.description.alternate_mode ? 1 : 0] != 0;
}

void HPGL2_Driver::draw_shared_image(const HT_Rendition* rendition, const HT_Point& point,
                                     HT_Shared_Image* image) {
  if (!image) return;
  if (within_32_bits(point.x) && within_32_bits(point.y) && within_32_bits(point.z)) {
    const HT_DCI_Point whole{static_cast<std::int32_t>(point.x), static_cast<std::int32_t>(point.y),
                             static_cast<std::int32_t>(point.z)};
    draw_shared_image(rendition, whole, image);
    return;
  }
  // Clamping would move the image: it is left out instead.
  if (shared_image_drawn(*image)) refuse_image();
  m_attribute_cache.selected_pen = -1;
  reset_attribute_cache();
}

// The mapped corner T of the rectangle between start and end: the same corner
// a shared image of that rectangle moves to.
bool HPGL2_Driver::place_buffer_image(const HT_DCI_Point& start, const HT_DCI_Point& end,
                                      int row_bytes, int bits_per_pixel,
                                      const unsigned char* pixels, buffer_image& placed) {
  if (!raster_images_supported()) return false;
  const std::int64_t height = std::int64_t{start.y} - end.y + 1;
  if (height <= 0 || row_bytes <= 0 || !pixels) return false;  // no rows to send
  // In 64 bits: an image whose corner or sizes do not fit the job's numbers
  // is refused whole.
  const std::int64_t width = std::llabs(std::int64_t{start.x} - end.x) + 1;
  const std::int64_t corner_x =
      std::int64_t{m_current_options.window_extent().x_max} - std::max(start.x, end.x);
  constexpr std::int64_t largest = std::numeric_limits<std::int32_t>::max();
  const std::optional<tvk3::raster_size> raster =
      tvk3::raster_size_of(width, height, 1.0, m_units_per_inch_x, m_units_per_inch_y);
  // Rows that hold fewer pixels than the image is wide are not the image
  // the corners describe (and would make rows of any width): refused too.
  const std::int64_t row_pixels = std::int64_t{row_bytes} * 8 / bits_per_pixel;
  if (!raster || corner_x < -largest || corner_x > largest || width > row_pixels) {
    refuse_image();
    return false;
  }
  placed = {static_cast<int>(corner_x), end.y, raster->columns, raster->rows, *raster};
  return true;
}

namespace {
// Sends the rows of a pixel buffer from the last to the first, each through
// `send` after `mirror` has put it into the scratch row; stops on
// cancellation. Returns false when the picture was cancelled.
template <class Mirror, class Send>
bool send_buffer_rows(HPGL2_Driver& d, const unsigned char* pixels, int row_bytes, int height,
                      unsigned char* scratch, Mirror mirror, Send send) {
  const auto length = static_cast<std::size_t>(row_bytes);
  for (int r = height - 1; r >= 0; --r) {
    mirror(pixels + static_cast<std::size_t>(r) * length, scratch);
    send(scratch);
    if (d.cancel_requested()) return false;
  }
  return true;
}
}  // namespace

void HPGL2_Driver::send_mirrored_rows(const buffer_image& image, int row_bytes,
                                      const unsigned char* pixels, int kind) {
  // A pixel buffer is opaque, whatever the shared image before it needed.
  m_raster.transparency = false;
  begin_raster(image.width, image.height, image.raster.destination_width,
               image.raster.destination_height, m_units_per_inch_x);
  const auto length = static_cast<std::size_t>(row_bytes);
  const auto width = static_cast<std::size_t>(image.width);
  const bool bits = kind == 1;
  // Bits: whole pixels turned, the padding of the last byte with them.
  const std::size_t out_bytes = bits ? (width + 7) / 8 : width;
  allocate_row_buffer(static_cast<int>(std::max(length, out_bytes)));
  const bool done = send_buffer_rows(
      *this, pixels, row_bytes, image.height, m_raster.row_buffer.data(),
      [=](const unsigned char* row, unsigned char* out) {
        if (bits)
          tvk3::mirror_bit_row(row, length, width, out);
        else
          tvk3::mirror_byte_row(row, length, width, out);
      },
      [this, out_bytes, kind](const unsigned char* row) {
        send_raster_row(static_cast<int>(out_bytes), row, kind, 0, 0, 0);
      });
  free_row_buffer();
  end_raster();
  if (!done) abort_picture();
}

void HPGL2_Driver::draw_bitonal_buffer(const HT_Rendition* rendition, const HT_DCI_Point& start,
                                       const HT_DCI_Point& end, int row_bytes,
                                       const unsigned char* pixels, int format) {
  if (format != m_current_options.bitonal_format()) {
    HD_Standard_Draw_DCI_Bitonal_Image(this, rendition, &start, &end, row_bytes, pixels, format);
    return;
  }
  buffer_image image{};
  if (!place_buffer_image(start, end, row_bytes, 1, pixels, image)) return;
  move_to_image_corner(image.corner_x, image.corner_y, 0);
  if (take_refused_number()) return;
  send_mirrored_rows(image, row_bytes, pixels, 1);
}

void HPGL2_Driver::draw_index8_buffer(const HT_Rendition*, const HT_DCI_Point& start,
                                      const HT_DCI_Point& end, int row_bytes,
                                      const unsigned char* pixels) {
  buffer_image image{};
  if (!place_buffer_image(start, end, row_bytes, 8, pixels, image)) return;
  move_to_image_corner(image.corner_x, image.corner_y, 0);
  if (take_refused_number()) return;
  const HT_Palette* source = m_current_options.color_system() == HT_COLOR_SYSTEM_PEN_INDEXED
                                 ? m_requested_options.palette()
                                 : m_palette;
  HT_Palette palette = source ? HT_Palette(*source) : HT_Palette();
  palette.entry(0).color = HT_RGB32::rgb(255, 255, 255);
  set_raster_palette_entry(255, 255, 255, 0);
  for (int i = 1; i < HT_Palette::size; ++i) {
    const HT_RGB32 c = palette.in_use(i) ? palette.entry(i).color : HT_RGB32::rgb(0, 0, 0);
    set_raster_palette_entry(c.r, c.g, c.b, i);
  }
  send_mirrored_rows(image, row_bytes, pixels, 8);
}

void HPGL2_Driver::draw_rgb32_buffer(const HT_Rendition*, const HT_DCI_Point& start,
                                     const HT_DCI_Point& end, int row_bytes,
                                     const unsigned char* pixels) {
  buffer_image image{};
  if (!place_buffer_image(start, end, row_bytes, 32, pixels, image)) return;
  move_to_image_corner(image.corner_x, image.corner_y, 0);
  if (take_refused_number()) return;
  m_raster.transparency = false;
  begin_raster(image.width, image.height, image.raster.destination_width,
               image.raster.destination_height, m_units_per_inch_x);
  allocate_row_buffer(row_bytes);
  const auto length = static_cast<std::size_t>(row_bytes);
  const auto width = static_cast<std::size_t>(image.width);
  // The host row buffer, one four-byte pixel per column of the image;
  // without it the row scratch buffer serves.
  const std::size_t row_space_bytes = 4 * std::max(length / 4, width);
  auto* host_row = static_cast<unsigned char*>(HD_AllocateMemory(row_space_bytes));
  if (!host_row) allocate_row_buffer(static_cast<int>(row_space_bytes));
  unsigned char* row_space = host_row ? host_row : m_raster.row_buffer.data();
  const int count = image.width;
  const bool done = send_buffer_rows(
      *this, pixels, row_bytes, image.height, row_space,
      [=](const unsigned char* row, unsigned char* out) {
        tvk3::mirror_quad_row(row, length, width, out);
      },
      [this, count](const unsigned char* row) { send_raster_row32(count, row, 24); });
  if (host_row) HD_ReleaseMemory(host_row);
  free_row_buffer();
  end_raster();
  if (!done) abort_picture();
}
