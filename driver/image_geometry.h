// The arithmetic of image rendering: destination sizes in decipoints, the
// reduced raster size, band sizes and the bands of a shared image, and the
// snapping of a band request's transform to the reduction factor. Pure
// functions of their arguments.
#pragma once

#include <cstdint>
#include <vector>

namespace tvk3 {

// Destination sizes are in decipoints, 720 to the inch.
inline constexpr int decipoints_per_inch = 720;

// trunc(float(pixels) / float(resolution) * 720 + 0.5): the product in single
// precision, the half added in double precision.
int destination_size(int pixels, int resolution);

// ceil(pixels / factor), as (pixels + factor - 1) / factor truncated.
int reduced_size(int pixels, double factor);

// Row budget of a band, and the rows a band with the transparent background
// may hold at most.
inline constexpr long band_budget = 5120000;
inline constexpr long small_band_budget = 512000;
inline constexpr long max_transparent_band_rows = 32000;

// Rows per band for rows of `bits` bits each (at least one row).
long band_rows(long bits, long budget, bool transparent_background);

// One band: source rows [first, end) relative to the first source row.
struct band_span {
  long first = 0;
  long end = 0;
};

// The bands of `rows` source rows, `per_band` rows each: from the top, or on a
// rotated page with the remainder first (a band without rows when rows is a
// multiple of per_band).
std::vector<band_span> plan_bands(long rows, long per_band, bool rotated);

// Steps of the reduction factor: step k takes the row or column at offset
// trunc(k * factor) from the first one, and its cell reaches to the next
// step's offset. The first step at `offset` or beyond.
long first_step_at(long offset, double factor);

// The rows or columns of an image that a page shows, in whole cells of the
// reduction factor: offsets [first, end) from the image's first row or
// column, of `count`, given the offsets of the page's first and last row or
// column (which may lie outside the image). Empty (first == end) when the
// page shows none of them.
struct page_part {
  int first = 0;
  int end = 0;
};
page_part part_on_page(int count, std::int64_t page_first, std::int64_t page_last, double factor);

// Snaps the two scale entries of an axis-aligned transform (rows t0x, t1x) to
// the factor when the band's extents (x, y) would come out unchanged.
void snap_transform(double (&transform)[3][3], double factor, long x_extent, long y_extent);

}  // namespace tvk3
