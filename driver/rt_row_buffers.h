// The work rows of raster output, owned by one driver object: component rows,
// bit planes, the interleaved row and the PackBits output. They start large
// enough for 30000 pixels and grow (never shrink) when a row needs more, so a
// row is never cut and a steady stream of rows allocates nothing.
#pragma once

#include <cstddef>
#include <vector>

#include "driver/rt_packbits.h"

namespace tvk3 {

struct raster_row_buffers {
  // Pixels every buffer holds at first (the RGB interleaved row three bytes a pixel).
  static constexpr std::size_t initial_pixels = 30000;

  std::vector<unsigned char> red, green, blue;  // one byte per pixel
  std::vector<unsigned char> planes[3];         // cyan, magenta, yellow: one bit per pixel
  std::vector<unsigned char> interleaved;       // grey, or red, green, blue per pixel
  std::vector<unsigned char> packed;            // PackBits output of the longest row
  std::size_t pixels = 0;                       // pixels every buffer holds

  // Makes every buffer hold at least count pixels. Throws std::bad_alloc.
  void reserve_pixels(std::size_t count) {
    if (count <= pixels) return;
    const std::size_t n = count < initial_pixels ? initial_pixels : count;
    for (std::vector<unsigned char>* row : {&red, &green, &blue}) row->resize(n, 255);
    for (std::vector<unsigned char>& plane : planes) plane.resize((n + 15) / 16 * 2);
    interleaved.resize(3 * n);
    packed.resize(packbits_bound(3 * n));
    pixels = n;
  }
};

}  // namespace tvk3
