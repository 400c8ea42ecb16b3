// A Cairo image surface held by the round-trip tests (a preview read back
// from its PNG file, or the picture they draw themselves), destroyed with
// its holder; pixels read as 0xRRGGBB.
#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>

struct cairo_image {
  cairo_surface_t* surface = nullptr;
  cairo_image() = default;
  cairo_image(const cairo_image&) = delete;
  cairo_image& operator=(const cairo_image&) = delete;
  ~cairo_image() {
    if (surface != nullptr) cairo_surface_destroy(surface);
  }
  int width() const { return cairo_image_surface_get_width(surface); }
  int height() const { return cairo_image_surface_get_height(surface); }
  std::uint32_t pixel(int x, int y) const {
    const auto* row = cairo_image_surface_get_data(surface) +
                      static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(surface);
    return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFFu;
  }
};
