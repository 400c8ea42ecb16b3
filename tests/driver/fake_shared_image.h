// A shared image for driver tests: its pixels come from a function of the
// source position, and each band is made on request in the format asked for
// (1-bit rows dark where red < 128, one index byte from red, or red, green,
// blue, alpha), every factor-th row and every factor-th column of the
// request's source range. It records each request and release, and can fail
// a band or answer without pixel data.
#pragma once

#include <cmath>
#include <functional>
#include <vector>

#include "host/shared_image.h"

namespace tvk3_test {

class fake_shared_image {
 public:
  using pixel_source = std::function<HT_RGB32(int x, int y)>;

  fake_shared_image(int width, int height, pixel_source pixel) : m_pixel(std::move(pixel)) {
    image.width = width;
    image.height = height;
    HT_Image_Description& d = image.description;
    d.x0 = 0;
    d.x1 = width - 1;
    d.y0 = 0;
    d.y1 = height - 1;
    d.pixel_kind = 3;
    d.fetch = &fetch;
    d.release = &release;
    d.user_data = this;
    d.fetch_context = &m_context;
  }
  fake_shared_image(const fake_shared_image&) = delete;
  fake_shared_image& operator=(const fake_shared_image&) = delete;

  HT_Shared_Image image;
  // What each fetch was asked, and whether the in-use flag was set then.
  std::vector<HT_Band_Request> requests;
  std::vector<bool> in_use_at_fetch;
  // The clip polygon of each request (the request's arrays live only as
  // long as the image is drawn).
  std::vector<std::vector<int>> clip_points, clip_contour_sizes;
  int releases = 0;
  bool in_use_at_release = false;
  // The band number (1-based) answered with no band, and bands without pixels.
  int fail_band = 0;
  bool without_pixels = false;
  // When positive, the stride the bands claim (rows stay where they are).
  int claimed_stride = 0;
  // The colours a palette-wanting request gets in its table.
  std::function<HT_RGB32(int)> palette = [](int i) { return HT_RGB32::rgb(i, i, i); };

 private:
  static HT_Band* fetch(HT_Band_Request* request, void* user, void* context) {
    auto& self = *static_cast<fake_shared_image*>(user);
    if (context != &self.m_context) return nullptr;
    self.requests.push_back(*request);
    self.in_use_at_fetch.push_back(self.image.description.in_use);
    self.clip_points.emplace_back(request->clip_points,
                                  request->clip_points + 2 * request->clip_point_count);
    self.clip_contour_sizes.emplace_back(request->clip_contour_sizes,
                                         request->clip_contour_sizes + request->clip_contour_count);
    if (request->band_number == self.fail_band) return nullptr;
    if (request->palette_wanted && request->palette_table)
      for (int i = 0; i < 256; ++i) request->palette_table[i] = self.palette(i);
    const int step = static_cast<int>(std::lround(request->reduction_factor));
    const HT_Image_Description& d = self.image.description;
    // Every step-th column of the request's source range.
    const int x0 = request->source_x0, x1 = request->source_x1;
    const int columns = x1 >= x0 ? (x1 - x0 + 1 + step - 1) / step : 0;
    int stride = columns * 4;
    if (request->format_code == HT_BAND_FORMAT_BITS) stride = (columns + 7) / 8;
    if (request->format_code == HT_BAND_FORMAT_INDEX8) stride = columns;
    self.m_bytes.clear();
    int rows = 0;
    for (int y = request->band_rectangle.y_min; y < request->band_rectangle.y_max; ++y) {
      if ((y - d.y0) % step != 0) continue;
      ++rows;
      const std::size_t at = self.m_bytes.size();
      self.m_bytes.resize(at + static_cast<std::size_t>(stride), 0);
      for (int c = 0; c < columns; ++c) {
        const HT_RGB32 p = self.m_pixel(x0 + c * step, y);
        unsigned char* out = self.m_bytes.data() + at;
        if (request->format_code == HT_BAND_FORMAT_BITS) {
          if (p.r < 128) out[c / 8] = static_cast<unsigned char>(out[c / 8] | (0x80 >> (c % 8)));
        } else if (request->format_code == HT_BAND_FORMAT_INDEX8) {
          out[c] = p.r;
        } else {
          out[4 * c] = p.r;
          out[4 * c + 1] = p.g;
          out[4 * c + 2] = p.b;
          out[4 * c + 3] = p.a;
        }
      }
    }
    self.m_band = HT_Band{};
    self.m_band.pixels =
        self.without_pixels || self.m_bytes.empty() ? nullptr : self.m_bytes.data();
    if (self.without_pixels) self.m_band.pixels = nullptr;
    self.m_band.stride = self.claimed_stride > 0 ? self.claimed_stride : stride;
    self.m_band.row_count = rows;
    return &self.m_band;
  }
  static void release(HT_Band* band, void* user, void* context) {
    auto& self = *static_cast<fake_shared_image*>(user);
    if (band != &self.m_band || context != &self.m_context) return;
    ++self.releases;
    self.in_use_at_release = self.image.description.in_use;
  }

  pixel_source m_pixel;
  std::vector<unsigned char> m_bytes;
  HT_Band m_band;
  int m_context = 0;
};

}  // namespace tvk3_test
