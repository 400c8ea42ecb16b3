// Destination and raster sizes, band plans and transform snapping.
#include "driver/image_geometry.h"

#include <cmath>
#include <limits>

namespace tvk3 {

namespace {

constexpr std::int64_t largest = std::numeric_limits<std::int32_t>::max();
constexpr double beyond_32_bits = 2147483648.0;

// Truncation toward zero of a value that may lie beyond the 32-bit range (or
// be NaN, which gives 0): such values come out as 2^31 of their sign.
std::int64_t truncate_saturated(double value) {
  if (std::isnan(value)) return 0;
  if (value >= beyond_32_bits) return largest + 1;
  if (value <= -beyond_32_bits) return -largest - 2;
  return static_cast<std::int64_t>(value);
}

bool fits(std::int64_t value, std::int64_t lowest) { return value >= lowest && value <= largest; }

}  // namespace

std::int64_t destination_size(std::int64_t pixels, int resolution) {
  if (resolution <= 0) return 0;
  const float inches = static_cast<float>(pixels) / static_cast<float>(resolution);
  const float decipoints = inches * static_cast<float>(decipoints_per_inch);
  // trunc(v + 0.5) for the v >= 0 that occur, which floor gives as well.
  return truncate_saturated(std::floor(static_cast<double>(decipoints) + 0.5));
}

std::int64_t reduced_size(std::int64_t pixels, double factor) {
  if (!(factor > 0)) return pixels;
  return truncate_saturated((static_cast<double>(pixels) + factor - 1.0) / factor);
}

std::optional<raster_size> raster_size_of(std::int64_t width, std::int64_t height, double factor,
                                          int resolution_x, int resolution_y) {
  if (!fits(width, 1) || !fits(height, 1)) return std::nullopt;
  const std::int64_t columns = reduced_size(width, factor);
  const std::int64_t rows = reduced_size(height, factor);
  const std::int64_t destination_width = destination_size(width, resolution_x);
  const std::int64_t destination_height = destination_size(height, resolution_y);
  if (!fits(columns, 1) || !fits(rows, 1) || !fits(destination_width, 0) ||
      !fits(destination_height, 0))
    return std::nullopt;
  return raster_size{static_cast<int>(columns), static_cast<int>(rows),
                     static_cast<int>(destination_width), static_cast<int>(destination_height)};
}

long band_rows(std::int64_t bits, long budget, bool transparent_background) {
  const std::int64_t bytes_per_row = (bits + 31) / 32 * 4;
  long rows = bytes_per_row > 0 ? static_cast<long>(budget / bytes_per_row) : budget;
  if (transparent_background && rows > max_transparent_band_rows) rows = max_transparent_band_rows;
  return rows > 0 ? rows : 1;
}

long band_plan::count() const {
  if (rows <= 0 || per_band <= 0) return 0;
  const long whole = rows / per_band;
  if (rotated) return 1 + whole;  // the remainder band first, perhaps without rows
  return whole + (rows % per_band != 0 ? 1 : 0);
}

band_span band_plan::band(long k) const {
  const long remainder = rows % per_band;
  // On a rotated page band 0 is the remainder and band k >= 1 the k-th
  // whole band after it; from the top band k starts at k whole bands.
  const long first = rotated ? (k == 0 ? 0 : remainder + (k - 1) * per_band) : k * per_band;
  const long size = rotated && k == 0 ? remainder : per_band;
  return {first, rows - first < size ? rows : first + size};
}

std::vector<band_span> plan_bands(long rows, long per_band, bool rotated) {
  const band_plan plan{rows, per_band, rotated};
  std::vector<band_span> bands;
  for (long k = 0; k < plan.count(); ++k) bands.push_back(plan.band(k));
  return bands;
}

namespace {
long step_offset(long k, double factor) {
  return static_cast<long>(static_cast<double>(k) * factor);
}
}  // namespace

long first_step_at(long offset, double factor) {
  if (offset <= 0 || !(factor > 0)) return offset <= 0 ? 0 : offset;
  auto k = static_cast<long>(std::ceil(static_cast<double>(offset) / factor));
  while (k > 0 && step_offset(k - 1, factor) >= offset) --k;
  while (step_offset(k, factor) < offset) ++k;
  return k;
}

page_part part_on_page(int count, std::int64_t page_first, std::int64_t page_last, double factor) {
  if (count <= 0 || page_first > page_last || page_last < 0 || page_first >= count) return {};
  const long lo = page_first > 0 ? static_cast<long>(page_first) : 0;
  const long hi = page_last < count - 1 ? static_cast<long>(page_last) : count - 1;
  if (!(factor > 0)) factor = 1.0;
  // The cell of lo starts at the last step at or before it; the cell of hi
  // ends where the step after it starts (or at the image's end).
  long k = first_step_at(lo, factor);
  if (step_offset(k, factor) > lo) --k;
  const long first = step_offset(k, factor);
  const long after = step_offset(first_step_at(hi + 1, factor), factor);
  return {static_cast<int>(first), static_cast<int>(after < count ? after : count)};
}

namespace {
constexpr double axis_tolerance = 1e-5;
constexpr double snap_margin = 1e-12;

void snap_axis(double& scale, double factor, std::int64_t extent) {
  const double size = std::fabs(scale);
  if (!(factor > size) || size == 0) return;
  const double b = static_cast<double>(extent);
  if (std::floor(b / size * factor + 0.5) == b) scale = std::copysign(factor + snap_margin, scale);
}
}  // namespace

void snap_transform(double (&t)[3][3], double factor, std::int64_t x_extent,
                    std::int64_t y_extent) {
  if (std::fabs(t[0][1]) < axis_tolerance && std::fabs(t[1][0]) < axis_tolerance) {
    snap_axis(t[0][0], factor, x_extent);
    snap_axis(t[1][1], factor, y_extent);
  } else if (std::fabs(t[0][0]) < axis_tolerance && std::fabs(t[1][1]) < axis_tolerance) {
    snap_axis(t[0][1], factor, x_extent);
    snap_axis(t[1][0], factor, y_extent);
  }
}

}  // namespace tvk3
