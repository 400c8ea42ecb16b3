// Image rows turned end for end, pixel by pixel, for the raster output: an
// image whose rows go out from its right edge to its left. 1-bit rows (most
// significant bit first), one byte per pixel and four bytes per pixel. The
// output is always exactly `pixels` wide: pixels the input does not hold
// (beyond its `input_bytes`) come out as paper (a clear bit, index 0, white).
#pragma once

#include <cstddef>

namespace tvk3 {

// Pixel i of the output is pixel pixels - 1 - i of the input; the output has
// (pixels + 7) / 8 bytes and the bits past the last pixel clear.
void mirror_bit_row(const unsigned char* input, std::size_t input_bytes, std::size_t pixels,
                    unsigned char* output);

// The same for one byte per pixel (missing pixels 0).
void mirror_byte_row(const unsigned char* input, std::size_t input_bytes, std::size_t pixels,
                     unsigned char* output);

// The same for four bytes per pixel (missing pixels 255, 255, 255, 255).
void mirror_quad_row(const unsigned char* input, std::size_t input_bytes, std::size_t pixels,
                     unsigned char* output);

}  // namespace tvk3
