// The host's standard image routines: an image the device does not take
// comes back to it as one it takes, so that nothing a picture draws is lost.
// - A pixel-buffer image (bitonal in any host format, Index8, RGB32) becomes
//   the kind of the device's colour system: bitonal in the device's bitonal
//   format (monochrome, dithered), Index8 of the device's palette
//   (pen-indexed, nearest colour) or RGB32 (RGB).
// - A shared image of a depth other than 8 comes back as the same image at
//   depth 8; a shared image the device hands back at depth 8 comes back as
//   pixel-buffer images of its bands.
// - The DC routines round their corners and hand the image to the device's
//   DCI action.
// An image that would come back to the same routine again (the device hands
// the converted image back too) is dropped and counted, never looped.
#include <algorithm>
#include <cstring>
#include <vector>

#include "host/renderer.h"
#include "host/rendition.h"
#include "host/shared_image.h"
#include "host/source_image.h"
#include "host/standard_routines.h"
#include "pixel_conversion.h"
#include "routine_progress.h"
#include "routine_support.h"

namespace {

using tarvex::count_dropped;

enum class pixel_kind { bitonal, index8, rgb32 };

// The conversion steps under way; one that is entered again is a device
// handing its own conversion back.
enum conversion_stage : unsigned { stage_pixels = 1, stage_depth = 2, stage_bands = 4 };
unsigned stages_under_way = 0;

class stage_guard {
 public:
  explicit stage_guard(conversion_stage stage)
      : m_stage(stage), m_entered((stages_under_way & stage) == 0) {
    if (m_entered) stages_under_way |= stage;
  }
  ~stage_guard() {
    if (m_entered) stages_under_way &= ~static_cast<unsigned>(m_stage);
  }
  stage_guard(const stage_guard&) = delete;
  stage_guard& operator=(const stage_guard&) = delete;
  bool entered() const { return m_entered; }

 private:
  conversion_stage m_stage;
  bool m_entered;
};

// The largest side of a pixel-buffer image the routines convert.
constexpr std::int64_t max_image_side = 1000000;
// Rows of a shared image handed on as one pixel-buffer image.
constexpr std::int64_t band_bytes = 4 * 1024 * 1024;

// The palette an Index8 image of this device refers to.
const HT_Palette* palette_of(HT_Renderer_Data* d) {
  if (const HT_Palette* p = d->current_options().palette()) return p;
  return d->requested_options().palette();
}

pixel_kind kind_of_device(HT_Renderer_Data* d) {
  switch (d->current_options().color_system()) {
    case HT_COLOR_SYSTEM_MONOCHROME:
      return pixel_kind::bitonal;
    case HT_COLOR_SYSTEM_PEN_INDEXED:
      return pixel_kind::index8;
    default:
      return pixel_kind::rgb32;
  }
}

// Reads the pixels of one row of a pixel-buffer image.
class pixel_reader {
 public:
  pixel_reader(pixel_kind kind, const tarvex::bitonal_format* format, const HT_Palette* palette,
               HT_RGB32 ink)
      : m_kind(kind), m_format(format), m_palette(palette), m_ink(ink) {}
  // Pixels beyond what the row's bytes hold are white.
  void read(const unsigned char* row, std::int64_t row_bytes, std::int64_t w,
            HT_Image_Pixel* out) const {
    const std::int64_t held = m_kind == pixel_kind::bitonal  ? row_bytes * 8
                              : m_kind == pixel_kind::index8 ? row_bytes
                                                             : row_bytes / 4;
    const std::int64_t n = std::min(w, held);
    for (std::int64_t x = 0; x < n; ++x) {
      switch (m_kind) {
        case pixel_kind::bitonal:
          out[x] = tarvex::bitonal_ink(*m_format, row, x)
                       ? HT_Image_Pixel{m_ink.r, m_ink.g, m_ink.b, 255}
                       : HT_Image_Pixel{};
          break;
        case pixel_kind::index8:
          out[x] = index_color(row[x]);
          break;
        case pixel_kind::rgb32:
          out[x] = {row[4 * x + 2], row[4 * x + 1], row[4 * x], 255};
          break;
      }
    }
    std::fill(out + n, out + w, HT_Image_Pixel{});
  }

 private:
  // Index 0 is white, as devices take it; without a palette an index is a grey.
  HT_Image_Pixel index_color(unsigned char i) const {
    if (i == 0) return {};
    if (m_palette == nullptr) return {i, i, i, 255};
    if (!m_palette->in_use(i)) return {0, 0, 0, 255};
    const HT_RGB32& c = m_palette->entry(i).color;
    return {c.r, c.g, c.b, 255};
  }

  pixel_kind m_kind;
  const tarvex::bitonal_format* m_format;
  const HT_Palette* m_palette;
  HT_RGB32 m_ink;
};

// Writes rows of the kind the device takes and hands the image to it.
class device_image {
 public:
  // False when the device's kind cannot be written (an unknown bitonal format).
  bool open(HT_Renderer_Data* d, std::int64_t w, std::int64_t h) {
    m_device = d;
    m_kind = kind_of_device(d);
    m_w = w;
    m_bitonal_code = d->current_options().bitonal_format();
    m_format = tarvex::find_bitonal_format(m_bitonal_code);
    if (m_kind == pixel_kind::bitonal && m_format == nullptr) return false;
    m_palette = palette_of(d);
    m_row_bytes = m_kind == pixel_kind::bitonal  ? (w + 7) / 8
                  : m_kind == pixel_kind::index8 ? w
                                                 : w * 4;
    m_pixels.assign(static_cast<std::size_t>(m_row_bytes * h), 0);
    return true;
  }
  // Row r of the image from its pixels; y is the row's device row (dithering).
  void write_row(std::int64_t r, std::int64_t y, const HT_Image_Pixel* in) {
    unsigned char* out = m_pixels.data() + r * m_row_bytes;
    switch (m_kind) {
      case pixel_kind::bitonal:
        std::memset(out, tarvex::bitonal_paper_byte(*m_format),
                    static_cast<std::size_t>(m_row_bytes));
        for (std::int64_t x = 0; x < m_w; ++x)
          if (tarvex::dithered_ink(tarvex::grey_of(in[x]), x, y))
            tarvex::set_bitonal_ink(*m_format, out, x);
        break;
      case pixel_kind::index8:
        for (std::int64_t x = 0; x < m_w; ++x) {
          if (m_palette == nullptr) {
            out[x] = static_cast<unsigned char>(tarvex::grey_of(in[x]));
            continue;
          }
          const int i = m_palette->closest_match(HT_RGB32::rgb(in[x].r, in[x].g, in[x].b), false);
          out[x] = static_cast<unsigned char>(i < 0 ? 0 : i);
        }
        break;
      case pixel_kind::rgb32:
        for (std::int64_t x = 0; x < m_w; ++x) {
          const HT_RGB32 c = HT_RGB32::rgb(in[x].r, in[x].g, in[x].b);
          std::memcpy(out + 4 * x, &c, 4);
        }
        break;
    }
  }
  // Hands the image to the device's own action of its kind; false when it has none.
  bool send(const HT_Rendition* r, const HT_DCI_Point& start, const HT_DCI_Point& end) {
    HT_Action_Table& table = m_device->actions();
    const int index = m_kind == pixel_kind::bitonal  ? HT_ACTION_DCI_BITONAL_IMAGE
                      : m_kind == pixel_kind::index8 ? HT_ACTION_DCI_INDEX8_IMAGE
                                                     : HT_ACTION_DCI_RGB32_IMAGE;
    HT_Renderer_Data* device = table[index].device != nullptr ? table[index].device : m_device;
    const auto length = static_cast<int>(m_row_bytes);
    if (m_kind == pixel_kind::bitonal) {
      auto action = table.get<HT_DCI_Bitonal_Image_Action>(index);
      if (action == nullptr) return false;
      action(device, r, &start, &end, length, m_pixels.data(), m_bitonal_code);
      return true;
    }
    auto action = table.get<HT_DCI_Pixel_Image_Action>(index);
    if (action == nullptr) return false;
    action(device, r, &start, &end, length, m_pixels.data());
    return true;
  }

 private:
  HT_Renderer_Data* m_device = nullptr;
  pixel_kind m_kind = pixel_kind::rgb32;
  std::int64_t m_w = 0, m_row_bytes = 0;
  int m_bitonal_code = 0;
  const tarvex::bitonal_format* m_format = nullptr;
  const HT_Palette* m_palette = nullptr;
  std::vector<unsigned char> m_pixels;
};

// A pixel-buffer image converted into the device's kind. Row r of the buffer
// lies at device row start.y - r.
void convert_pixel_image(HT_Renderer_Data* d, const HT_Rendition* r, const HT_DCI_Point* start,
                         const HT_DCI_Point* end, int row_bytes, const unsigned char* pixels,
                         pixel_kind kind, const tarvex::bitonal_format* format) {
  if (d == nullptr) return;
  if (start == nullptr || end == nullptr || pixels == nullptr || row_bytes <= 0)
    return count_dropped();
  const std::int64_t w = std::abs(std::int64_t{start->x} - end->x) + 1;
  const std::int64_t h = std::int64_t{start->y} - end->y + 1;
  if (w <= 0 || h <= 0) return;  // no area: nothing to draw
  if (w > max_image_side || h > max_image_side) return count_dropped();
  const stage_guard guard(stage_pixels);
  if (!guard.entered()) return count_dropped();
  device_image out;
  if (!out.open(d, w, h)) return count_dropped();
  const pixel_reader in(kind, format, palette_of(d), r ? r->color() : HT_RGB32::rgb(0, 0, 0));
  std::vector<HT_Image_Pixel> row(static_cast<std::size_t>(w));
  // A cancelled plot stops the conversion; the image is not sent.
  tarvex::routine_progress progress(d);
  for (std::int64_t y = 0; y < h; ++y) {
    if (y > 0 && y % HD_Rows_Per_Cancel_Check == 0 && progress.stop(y, h)) return;
    in.read(pixels + y * row_bytes, row_bytes, w, row.data());
    out.write_row(y, start->y - y, row.data());
  }
  if (!out.send(r, *start, *end)) count_dropped();
}

// A depth-8 shared image the device handed back: its bands, fetched in RGBA,
// come back as pixel-buffer images of the device's kind, top band first.
void draw_bands(HT_Renderer_Data* d, const HT_Rendition* r, const HT_DCI_Point& p,
                HT_Shared_Image& image) {
  HT_Image_Description& desc = image.description;
  const std::int64_t w = std::int64_t{desc.x1} - desc.x0 + 1,
                     n = std::int64_t{desc.y1} - desc.y0 + 1;
  if (w <= 0 || n <= 0) return;
  if (desc.fetch == nullptr || w > max_image_side) return count_dropped();
  const std::int64_t rows_per_band = std::max<std::int64_t>(1, band_bytes / (w * 4));
  HT_Band_Request request;
  request.format_code = HT_BAND_FORMAT_RGBA32;
  request.depth = 32;
  request.color_a = HT_RGB32::rgb(255, 255, 255);
  request.color_b = HT_RGB32::rgb(desc.color_red, desc.color_green, desc.color_blue);
  request.marker_color = HT_RGB32::rgb(255, 255, 255);
  request.transparent_index = 0;
  request.reduction_factor = 1.0;
  std::memcpy(request.transform, desc.transform, sizeof request.transform);
  request.image_code = desc.image_code;
  request.image_handle = desc.image_handle;
  request.source_x0 = desc.x0;
  request.source_x1 = desc.x1;
  request.band_count = static_cast<std::int32_t>((n + rows_per_band - 1) / rows_per_band);
  const HT_Rendition plain = tarvex::unclipped(r);
  std::vector<HT_Image_Pixel> row(static_cast<std::size_t>(w));
  // The image is in use from the fetch until its band is given back.
  auto give_back = [&desc](HT_Band* band) {
    desc.in_use = false;
    if (desc.release) desc.release(band, desc.user_data, desc.fetch_context);
  };
  // A cancelled plot stops the bands; what is left of the image is not sent.
  tarvex::routine_progress progress(d);
  for (std::int64_t done = 0, number = 1; done < n; done += rows_per_band, ++number) {
    const std::int64_t rows = std::min(rows_per_band, n - done);
    request.band_rectangle = {desc.x0, desc.x1, static_cast<std::int32_t>(desc.y0 + done),
                              static_cast<std::int32_t>(desc.y0 + done + rows)};
    request.band_number = static_cast<std::int32_t>(number);
    request.rows_delivered = request.status = request.error_code = 0;
    desc.in_use = true;
    HT_Band* band = desc.fetch(&request, desc.user_data, desc.fetch_context);
    if (band == nullptr) {
      desc.in_use = false;
      return count_dropped();
    }
    const bool usable =
        !band->error && !band->fatal_error && band->pixels != nullptr && band->stride >= w * 4;
    if (usable && band->row_count > 0) {
      device_image out;
      if (!out.open(d, w, band->row_count)) {
        give_back(band);
        return count_dropped();
      }
      for (std::int64_t i = 0; i < band->row_count; ++i) {
        if (i > 0 && i % HD_Rows_Per_Cancel_Check == 0 && progress.stop(done + i, n)) {
          give_back(band);
          return;
        }
        const unsigned char* in = band->pixels + i * band->stride;
        for (std::int64_t x = 0; x < w; ++x) {
          const unsigned char* px = in + 4 * x;
          row[static_cast<std::size_t>(x)] =
              px[3] == 0 ? HT_Image_Pixel{} : tarvex::over_white({px[0], px[1], px[2], px[3]});
        }
        out.write_row(i, p.y - done - i, row.data());
      }
      const HT_DCI_Point start{p.x, static_cast<std::int32_t>(p.y - done), p.z};
      const HT_DCI_Point end{static_cast<std::int32_t>(p.x + w - 1),
                             static_cast<std::int32_t>(p.y - done - band->row_count + 1), p.z};
      if (!out.send(&plain, start, end)) count_dropped();
    }
    const bool given_up = band->fatal_error;
    give_back(band);
    if (!usable) {
      // A band the image gave up because the plot was cancelled is no loss.
      if (!(given_up && progress.stop(done, n))) count_dropped();
      return;
    }
  }
}

// Runs the device's action for a rounded floating-point image; a device
// without that action cannot draw it.
template <class Fn, class... Args>
void run_device_action(HT_Renderer_Data* d, int index, Args... args) {
  const Fn callback = d->actions().get<Fn>(index);
  if (callback == nullptr) return count_dropped();
  HT_Renderer_Data* device = d->actions()[index].device;
  callback(device != nullptr ? device : d, args...);
}

}  // namespace

void HD_Standard_Draw_DC_Image(HT_Renderer_Data* d, const HT_Rendition* r, const HT_Point* start,
                               HT_Shared_Image* image) {
  if (d == nullptr) return;
  if (start == nullptr) return count_dropped();
  const HT_DCI_Point s = tarvex::round_point(*start);
  run_device_action<HT_DCI_Shared_Image_Action>(d, HT_ACTION_DCI_IMAGE, r, &s, image);
}

void HD_Standard_Draw_DC_Index8_Image(HT_Renderer_Data* d, const HT_Rendition* r,
                                      const HT_Point* start, const HT_Point* end, int row_bytes,
                                      const unsigned char* pixels) {
  if (d == nullptr) return;
  if (start == nullptr || end == nullptr) return count_dropped();
  const HT_DCI_Point s = tarvex::round_point(*start);
  const HT_DCI_Point e = tarvex::round_point(*end);
  run_device_action<HT_DCI_Pixel_Image_Action>(d, HT_ACTION_DCI_INDEX8_IMAGE, r, &s, &e, row_bytes,
                                               pixels);
}

void HD_Standard_Draw_DC_RGB32_Image(HT_Renderer_Data* d, const HT_Rendition* r,
                                     const HT_Point* start, const HT_Point* end, int row_bytes,
                                     const unsigned char* pixels) {
  if (d == nullptr) return;
  if (start == nullptr || end == nullptr) return count_dropped();
  const HT_DCI_Point s = tarvex::round_point(*start);
  const HT_DCI_Point e = tarvex::round_point(*end);
  run_device_action<HT_DCI_Pixel_Image_Action>(d, HT_ACTION_DCI_RGB32_IMAGE, r, &s, &e, row_bytes,
                                               pixels);
}

void HD_Standard_Draw_DCI_Image(HT_Renderer_Data* d, const HT_Rendition* r,
                                const HT_DCI_Point* start, HT_Shared_Image* image) {
  if (d == nullptr) return;
  if (start == nullptr || image == nullptr) return count_dropped();
  if (image->depth != 8) {
    const stage_guard guard(stage_depth);
    if (!guard.entered()) return count_dropped();
    HT_Shared_Image converted = *image;
    converted.depth = 8;
    converted.description.in_use = false;
    run_device_action<HT_DCI_Shared_Image_Action>(d, HT_ACTION_DCI_IMAGE, r, start, &converted);
    return;
  }
  const stage_guard guard(stage_bands);
  if (!guard.entered()) return count_dropped();
  draw_bands(d, r, *start, *image);
}

void HD_Standard_Draw_DCI_Bitonal_Image(HT_Renderer_Data* d, const HT_Rendition* r,
                                        const HT_DCI_Point* start, const HT_DCI_Point* end,
                                        int row_bytes, const unsigned char* pixels, int format) {
  if (d == nullptr) return;
  const tarvex::bitonal_format* f = tarvex::find_bitonal_format(format);
  if (f == nullptr) return count_dropped();  // nothing can read its bits
  convert_pixel_image(d, r, start, end, row_bytes, pixels, pixel_kind::bitonal, f);
}

void HD_Standard_Draw_DCI_Index8_Image(HT_Renderer_Data* d, const HT_Rendition* r,
                                       const HT_DCI_Point* start, const HT_DCI_Point* end,
                                       int row_bytes, const unsigned char* pixels) {
  convert_pixel_image(d, r, start, end, row_bytes, pixels, pixel_kind::index8, nullptr);
}

void HD_Standard_Draw_DCI_RGB32_Image(HT_Renderer_Data* d, const HT_Rendition* r,
                                      const HT_DCI_Point* start, const HT_DCI_Point* end,
                                      int row_bytes, const unsigned char* pixels) {
  convert_pixel_image(d, r, start, end, row_bytes, pixels, pixel_kind::rgb32, nullptr);
}
