// The arithmetic of image rendering: destination sizes in decipoints, the
// reduced raster size, the sizes of a raster block and whether the job can
// hold them, band sizes and the bands of a shared image, and the snapping of
// a band request's transform to the reduction factor. Pure functions of
// their arguments; every product is formed where it cannot overflow.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace tvk3 {

// Destination sizes are in decipoints, 720 to the inch.
inline constexpr int decipoints_per_inch = 720;

// trunc(float(pixels) / float(resolution) * 720 + 0.5): the product in single
// precision, the half added in double precision. A result beyond the 32-bit
// range comes out as 2^31 (of its sign), so that callers refuse it.
std::int64_t destination_size(std::int64_t pixels, int resolution);

// ceil(pixels / factor), as (pixels + factor - 1) / factor truncated; beyond
// the 32-bit range like destination_size.
std::int64_t reduced_size(std::int64_t pixels, double factor);

// The sizes of one raster block: the raster sent (the reduced image's
// columns and rows) and its destination in decipoints.
struct raster_size {
  int columns = 0;
  int rows = 0;
  int destination_width = 0;
  int destination_height = 0;
};

// The raster block of an image of width x height device pixels sent at the
// reduction factor, with the destination at the two resolutions. Empty when
// the image has no pixels or a size does not fit the job's 32-bit numbers:
// such an image cannot be written as it is.
std::optional<raster_size> raster_size_of(std::int64_t width, std::int64_t height, double factor,
                                          int resolution_x, int resolution_y);

// Row budget of a band, and the rows a band with the transparent background
// may hold at most.
inline constexpr long band_budget = 5120000;
inline constexpr long small_band_budget = 512000;
inline constexpr long max_transparent_band_rows = 32000;

// Rows per band for rows of `bits` bits each (at least one row, at most the
// budget).
long band_rows(std::int64_t bits, long budget, bool transparent_background);

// One band: source rows [first, end) relative to the first source row.
struct band_span {
  long first = 0;
  long end = 0;
};

// The bands of `rows` source rows, `per_band` rows each: from the top, or on a
// rotated page with the remainder first (a band without rows when rows is a
// multiple of per_band). The plan is worked out band by band, so that an
// image of many bands costs no memory for them.
struct band_plan {
  long rows = 0;
  long per_band = 0;
  bool rotated = false;

  // The number of bands (none without rows).
  long count() const;
  // Band k, 0 <= k < count().
  band_span band(long k) const;
};

// The whole plan at once (for small plans).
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
void snap_transform(double (&transform)[3][3], double factor, std::int64_t x_extent,
                    std::int64_t y_extent);

}  // namespace tvk3
