// The row kernels of raster output: ordered dithering of one value per pixel
// (a component row, or a component of red, green, blue pixels read in
// place), dithering of the grey of red, green, blue pixels, and the grey row
// of such pixels. Each writes exactly what the table lookups of
// rt_dither_tables.h give: bit 15 - (x mod 16) of each 16-pixel group, most
// significant byte first, a last partial group with its other bits clear.
// Pure functions; safe from any thread.
#pragma once

#include <cstddef>

namespace tvk3 {

// Dithers n values, one every `step` bytes from `values`, with matrix row
// `row` mod 16, into (n + 15) / 16 * 2 plane bytes.
void dither_values(const unsigned char* values, std::size_t step, std::size_t n, int row,
                   unsigned char* plane);

// Dithers n red, green, blue pixels (three bytes each) into three planes of
// (n + 15) / 16 * 2 bytes: planes[k] from component k.
void dither_rgb(const unsigned char* rgb, std::size_t n, int row, unsigned char* const planes[3]);

// Dithers the grey of n red, green, blue pixels (three bytes each).
void dither_grey_of_rgb(const unsigned char* rgb, std::size_t n, int row, unsigned char* plane);

// The grey (30 R + 59 G + 11 B) / 100 of n red, green, blue pixels.
void grey_of_rgb(const unsigned char* rgb, std::size_t n, unsigned char* grey);

}  // namespace tvk3
