// Band delivery of a shared image from a pixel source (see source_image.h):
// the rows and columns a request selects, the pixel format it asks for, the
// clip polygon and transparency, one band at a time. Each row is filled in
// place by whole-row steps (read, select columns, judge transparency, lay
// over white, write the format); an opaque RGBA row of every column is read
// by the source straight into the band.
#include "host/source_image.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "pixel_conversion.h"

namespace {

using tarvex::grey_of;

// How many of n source rows or columns a factor f selects: ceil(n / f), as
// the device computes it ((n + f - 1) / f, truncated).
std::int64_t reduced_count(std::int64_t n, double f) {
  if (n <= 0) return 0;
  return static_cast<std::int64_t>((static_cast<double>(n) + f - 1.0) / f);
}

// The offset of the k-th selected row or column from the first.
std::int64_t step_offset(std::int64_t k, double f) {
  return static_cast<std::int64_t>(static_cast<double>(k) * f);
}

// The first k whose offset is at least `offset`.
std::int64_t first_step_at(std::int64_t offset, double f) {
  if (offset <= 0) return 0;
  auto k = static_cast<std::int64_t>(std::ceil(static_cast<double>(offset) / f));
  while (k > 0 && step_offset(k - 1, f) >= offset) --k;
  while (step_offset(k, f) < offset) ++k;
  return k;
}

// The palette an image gives when a request wants one: white, a 6 x 6 x 6
// colour cube and a ramp of 39 greys.
void fill_image_palette(HT_RGB32* table) {
  table[0] = HT_RGB32::rgb(255, 255, 255);
  int i = 1;
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b) table[i++] = HT_RGB32::rgb(r * 51, g * 51, b * 51);
  for (int k = 0; i < 256; ++i, ++k) {
    const int grey = k * 255 / 38;
    table[i] = HT_RGB32::rgb(grey, grey, grey);
  }
}

// The request's clip polygon: contours of device points, even-odd rule.
class clip_polygon {
 public:
  explicit clip_polygon(const HT_Band_Request& q) {
    if (q.clip_points == nullptr || q.clip_point_count < 3) return;
    const std::int32_t total = q.clip_point_count;
    std::vector<std::int32_t> sizes;
    if (q.clip_contour_count > 0 && q.clip_contour_sizes != nullptr) {
      std::int64_t sum = 0;
      for (std::int32_t i = 0; i < q.clip_contour_count; ++i) {
        const std::int32_t n = std::max<std::int32_t>(q.clip_contour_sizes[i], 0);
        if (sum + n > total) break;  // never past the points given
        sizes.push_back(n);
        sum += n;
      }
    } else {
      sizes.push_back(total);
    }
    std::int64_t at = 0;
    for (std::int32_t n : sizes) {
      for (std::int32_t i = 0; i < n; ++i) {
        const std::int64_t a = at + i, b = at + (i + 1) % n;
        m_edges.push_back({static_cast<double>(q.clip_points[2 * a]),
                           static_cast<double>(q.clip_points[2 * a + 1]),
                           static_cast<double>(q.clip_points[2 * b]),
                           static_cast<double>(q.clip_points[2 * b + 1])});
      }
      at += n;
    }
    m_active = true;
  }
  bool active() const { return m_active; }
  bool inside(double x, double y) const {
    bool in = false;
    for (const edge& e : m_edges) {
      if ((e.y0 <= y) == (e.y1 <= y)) continue;
      const double cross = e.x0 + (y - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0);
      if (cross > x) in = !in;
    }
    return in;
  }

 private:
  struct edge {
    double x0, y0, x1, y1;
  };
  std::vector<edge> m_edges;
  bool m_active = false;
};

// The cancellation query of the plot (HD_Set_Shared_Image_Cancel_Query).
std::function<bool()>& cancel_query() {
  static std::function<bool()> query;
  return query;
}

}  // namespace

HT_Source_Shared_Image::HT_Source_Shared_Image(std::shared_ptr<const HT_Pixel_Source> source,
                                               const HT_Source_Image_Settings& settings)
    : m_source(std::move(source)), m_settings(settings) {
  m_image.width = m_source->width();
  m_image.height = m_source->height();
  m_image.depth = settings.depth;
  HT_Image_Description& d = m_image.description;
  d.x0 = 0;
  d.y0 = 0;
  d.x1 = m_source->width() - 1;
  d.y1 = m_source->height() - 1;
  d.color_red = settings.color.r;
  d.color_green = settings.color.g;
  d.color_blue = settings.color.b;
  d.transparent_background = settings.transparent_background;
  d.pixel_kind = settings.pixel_kind;
  d.color_count_code = settings.color_count_code;
  d.alternate_mode = settings.alternate_mode;
  // Image pixel (c, r) to device: x = c + x0, y = y0 - r (rows t0x, t1x, t2x).
  const double transform[3][3] = {
      {1, 0, 0}, {0, -1, 0}, {static_cast<double>(settings.x), static_cast<double>(settings.y), 1}};
  std::memcpy(d.transform, transform, sizeof transform);
  d.fetch = &fetch;
  d.release = &release;
  d.user_data = this;
  d.fetch_context = nullptr;
  m_row.resize(static_cast<std::size_t>(m_source->width()));
}

HT_Source_Shared_Image::~HT_Source_Shared_Image() = default;

HT_Band* HT_Source_Shared_Image::fetch(HT_Band_Request* request, void* user_data, void*) {
  if (request == nullptr || user_data == nullptr) return nullptr;
  auto* self = static_cast<HT_Source_Shared_Image*>(user_data);
  if (self->m_band_held) return nullptr;  // one band at a time
  HT_Band* band = self->deliver(*request);
  self->m_band_held = true;
  ++self->m_bands_fetched;
  if (self->m_observer) self->m_observer(request->band_number, request->band_count);
  return band;
}

void HT_Source_Shared_Image::release(HT_Band* band, void* user_data, void*) {
  auto* self = static_cast<HT_Source_Shared_Image*>(user_data);
  if (self != nullptr && band == &self->m_band) self->m_band_held = false;
}

HT_Band* HT_Source_Shared_Image::deliver(HT_Band_Request& q) {
  m_band = HT_Band{};
  auto refuse = [this]() {
    m_band.error = true;
    return &m_band;
  };
  const double f = q.reduction_factor;
  if (!std::isfinite(f) || f < 1.0) return refuse();
  int bytes_per_pixel = 0;  // 0: one bit
  switch (q.format_code) {
    case HT_BAND_FORMAT_BITS:
      bytes_per_pixel = 0;
      break;
    case HT_BAND_FORMAT_INDEX8:
      bytes_per_pixel = 1;
      break;
    case HT_BAND_FORMAT_RGBA32:
      bytes_per_pixel = 4;
      break;
    default:
      return refuse();
  }

  // Columns: every f-th from the request's x0 within the source.
  const HT_Image_Description& d = m_image.description;
  const std::int64_t sx0 = std::max<std::int64_t>(q.source_x0, 0);
  const std::int64_t sx1 = std::min<std::int64_t>(q.source_x1, m_source->width() - 1);
  const std::int64_t columns = sx1 >= sx0 ? reduced_count(sx1 - sx0 + 1, f) : 0;
  const std::int64_t stride = bytes_per_pixel == 0 ? (columns + 7) / 8 : columns * bytes_per_pixel;

  // Rows: every f-th from the image's y0; this band's are those in its rectangle.
  const std::int64_t y0 = d.y0, rows_in_image = std::int64_t{d.y1} - d.y0 + 1;
  const std::int64_t steps = reduced_count(rows_in_image, f);
  const std::int64_t from = std::max<std::int64_t>(q.band_rectangle.y_min, y0);
  const std::int64_t to = std::min<std::int64_t>(q.band_rectangle.y_max, y0 + rows_in_image);
  std::int64_t first = 0, count = 0;
  if (to > from) {
    first = first_step_at(from - y0, f);
    std::int64_t last = first;
    while (last < steps && y0 + step_offset(last, f) < to) ++last;
    count = last - first;
  }
  if (stride > 0 && count > HD_Max_Band_Bytes / stride) return refuse();
  const std::int64_t bytes = stride * count;
  m_band_bytes.resize(static_cast<std::size_t>(std::max<std::int64_t>(bytes, 1)));
  m_peak_band_bytes = std::max(m_peak_band_bytes, bytes);

  // Pixels become ink or paper for a two-colour image, or when the device
  // asks for two indices (depth 2). A two-colour image splits them at grey
  // 128; any other image is dithered into them, as into its 1-bit rows, so
  // that its tones survive.
  const bool two_colour_image = m_settings.pixel_kind == 0 || m_settings.color_count_code == 2;
  const bool two_colour = two_colour_image || q.depth == 2;
  const bool transparent_background = m_settings.transparent_background;
  const clip_polygon clip(q);
  const HT_Image_Pixel marker{q.marker_color.r, q.marker_color.g, q.marker_color.b, 0};
  const auto transparent_index = static_cast<std::uint8_t>(
      q.transparent_index >= 0 && q.transparent_index < 256 ? q.transparent_index : 0);
  const auto index_a = static_cast<std::uint8_t>(std::clamp(q.index_a, 0, 255));
  const auto index_b = static_cast<std::uint8_t>(std::clamp(q.index_b, 0, 255));
  std::optional<tarvex::nearest_color> nearest;
  if (bytes_per_pixel == 1 && !two_colour) {
    if (q.palette_table != nullptr) {
      if (q.palette_wanted) fill_image_palette(q.palette_table);
      nearest.emplace(q.palette_table, 1);
    }
  }
  const double* t[3] = {d.transform[0], d.transform[1], d.transform[2]};

  // The source columns of the band: every one from sx0 when the factor is 1
  // (the row is taken as it is), otherwise those the factor selects.
  const bool every_column = f == 1.0;
  if (!every_column) {
    m_columns.resize(static_cast<std::size_t>(columns));
    for (std::int64_t k = 0; k < columns; ++k)
      m_columns[static_cast<std::size_t>(k)] = static_cast<std::int32_t>(sx0 + step_offset(k, f));
    m_pixels.resize(static_cast<std::size_t>(columns));
  }
  // Whether each pixel is only its colour over white (no clip, nothing
  // transparent, not two colours): then an RGBA row is the source row.
  const bool plain = !clip.active() && !transparent_background && !two_colour;
  // The source row can be read straight into the band.
  const bool straight =
      plain && bytes_per_pixel == 4 && every_column && sx0 == 0 && columns == m_source->width();
  if (!plain) m_transparent.resize(static_cast<std::size_t>(columns));
  const HT_Image_Pixel ink_color{q.color_b.r, q.color_b.g, q.color_b.b, 255};
  const HT_Image_Pixel paper_color{q.color_a.r, q.color_a.g, q.color_a.b, 255};
  const auto n = static_cast<std::size_t>(columns);
  // Laid over white only where a pixel may have alpha.
  const bool opaque = m_source->opaque();

  const std::function<bool()>& cancelled = cancel_query();
  for (std::int64_t i = 0; i < count; ++i) {
    if (i > 0 && i % HD_Rows_Per_Cancel_Check == 0 && cancelled && cancelled()) {
      m_band = HT_Band{};
      m_band.fatal_error = true;
      return &m_band;
    }
    const std::int64_t source_row = y0 + step_offset(first + i, f);
    unsigned char* out = m_band_bytes.data() + i * stride;
    if (straight) {
      auto* row = reinterpret_cast<HT_Image_Pixel*>(out);
      m_source->read_row(static_cast<std::int32_t>(source_row), row);
      if (!opaque) tarvex::over_white_row(row, n);
      continue;
    }
    m_source->read_row(static_cast<std::int32_t>(source_row), m_row.data());
    HT_Image_Pixel* px = m_row.data() + (columns > 0 ? sx0 : 0);
    if (!every_column) {
      for (std::size_t k = 0; k < n; ++k)
        m_pixels[k] = m_row[static_cast<std::size_t>(m_columns[k])];
      px = m_pixels.data();
    }
    // What is transparent, judged on the pixels as the source gave them.
    if (!plain) {
      for (std::size_t k = 0; k < n; ++k) {
        bool transparent = false;
        if (clip.active()) {
          const auto cx =
              static_cast<double>(every_column ? sx0 + static_cast<std::int64_t>(k) : m_columns[k]);
          const auto ry = static_cast<double>(source_row);
          transparent = !clip.inside(t[0][0] * cx + t[1][0] * ry + t[2][0],
                                     t[0][1] * cx + t[1][1] * ry + t[2][1]);
        }
        if (!transparent && transparent_background && px[k].a < 128) transparent = true;
        m_transparent[k] = transparent ? 1 : 0;
      }
    }
    if (!opaque) tarvex::over_white_row(px, n);
    if (two_colour_image) {
      // Ink below grey 128; paper is transparent with the flag.
      for (std::size_t k = 0; k < n; ++k) {
        const bool ink = grey_of(px[k]) < 128;
        if (!ink && transparent_background) m_transparent[k] = 1;
        if (m_transparent[k] == 0) m_transparent[k] = ink ? 2 : 3;
      }
    } else if (two_colour) {
      for (std::size_t k = 0; k < n; ++k) {
        if (m_transparent[k] != 0) continue;
        const bool ink =
            tarvex::dithered_ink(grey_of(px[k]), static_cast<std::int64_t>(k), first + i);
        m_transparent[k] = ink ? 2 : 3;
      }
    }
    // m_transparent: 0 a colour, 1 transparent, 2 ink, 3 paper.
    switch (bytes_per_pixel) {
      case 0:
        std::memset(out, 0, static_cast<std::size_t>(stride));
        for (std::size_t k = 0; k < n; ++k) {
          const unsigned char c = plain ? 0 : m_transparent[k];
          const bool ink =
              c == 2 || (c == 0 && tarvex::dithered_ink(grey_of(px[k]),
                                                        static_cast<std::int64_t>(k), first + i));
          if (ink) out[k >> 3] = static_cast<unsigned char>(out[k >> 3] | (0x80 >> (k & 7)));
        }
        break;
      case 1:
        for (std::size_t k = 0; k < n; ++k) {
          const unsigned char c = plain ? 0 : m_transparent[k];
          if (c == 1)
            out[k] = transparent_index;
          else if (c >= 2)
            out[k] = c == 2 ? index_b : index_a;
          else if (nearest)
            out[k] = static_cast<unsigned char>(nearest->index_of(px[k].r, px[k].g, px[k].b));
          else
            out[k] = static_cast<unsigned char>(std::max(1, grey_of(px[k])));
        }
        break;
      default:
        if (plain) {
          if (n > 0) std::memcpy(out, px, n * sizeof(HT_Image_Pixel));  // px may be null without columns
          break;
        }
        for (std::size_t k = 0; k < n; ++k) {
          const unsigned char c = m_transparent[k];
          const HT_Image_Pixel o = c == 0   ? px[k]
                                   : c == 1 ? marker
                                   : c == 2 ? ink_color
                                            : paper_color;
          std::memcpy(out + k * 4, &o, 4);
        }
        break;
    }
  }
  m_band.pixels = m_band_bytes.data();
  m_band.stride = static_cast<std::int32_t>(stride);
  m_band.row_count = static_cast<std::int32_t>(count);
  q.rows_delivered = static_cast<std::int32_t>(count);
  return &m_band;
}

void HD_Set_Shared_Image_Cancel_Query(std::function<bool()> cancelled) {
  cancel_query() = std::move(cancelled);
}
