// Destination and raster sizes, band plans and transform snapping.
#include "driver/image_geometry.h"

#include <cmath>

namespace tvk3 {

int destination_size(int pixels, int resolution) {
  if (resolution <= 0) return 0;
  const float inches = static_cast<float>(pixels) / static_cast<float>(resolution);
  const float decipoints = inches * static_cast<float>(decipoints_per_inch);
  // trunc(v + 0.5) for the v >= 0 that occur, which floor gives as well.
  return static_cast<int>(std::floor(static_cast<double>(decipoints) + 0.5));
}

int reduced_size(int pixels, double factor) {
  if (factor <= 0) return pixels;
  return static_cast<int>((static_cast<double>(pixels) + factor - 1.0) / factor);
}

long band_rows(long bits, long budget, bool transparent_background) {
  const long bytes_per_row = (bits + 31) / 32 * 4;
  long rows = bytes_per_row > 0 ? budget / bytes_per_row : budget;
  if (transparent_background && rows > max_transparent_band_rows) rows = max_transparent_band_rows;
  return rows > 0 ? rows : 1;
}

std::vector<band_span> plan_bands(long rows, long per_band, bool rotated) {
  std::vector<band_span> bands;
  if (rows <= 0 || per_band <= 0) return bands;
  long done = 0;
  if (rotated) {
    const long remainder = rows - rows / per_band * per_band;
    bands.push_back({0, remainder});
    done = remainder;
  }
  for (; done < rows; done += per_band)
    bands.push_back({done, done + (rows - done < per_band ? rows - done : per_band)});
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

void snap_axis(double& scale, double factor, long extent) {
  const double size = std::fabs(scale);
  if (!(factor > size) || size == 0) return;
  const double b = static_cast<double>(extent);
  if (std::floor(b / size * factor + 0.5) == b) scale = std::copysign(factor + snap_margin, scale);
}
}  // namespace

void snap_transform(double (&t)[3][3], double factor, long x_extent, long y_extent) {
  if (std::fabs(t[0][1]) < axis_tolerance && std::fabs(t[1][0]) < axis_tolerance) {
    snap_axis(t[0][0], factor, x_extent);
    snap_axis(t[1][1], factor, y_extent);
  } else if (std::fabs(t[0][0]) < axis_tolerance && std::fabs(t[1][1]) < axis_tolerance) {
    snap_axis(t[0][1], factor, x_extent);
    snap_axis(t[1][0], factor, y_extent);
  }
}

}  // namespace tvk3
