// The host's hatch fill (HD_Fill_2DI_Polygon): an area whose fill the device
// cannot express comes back as solid hatch lines, each inside piece of a
// scan line (even-odd rule) as a two-point polyline of the line weight.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "contour_clip.h"
#include "host/renderer.h"
#include "host/rendition.h"
#include "host/standard_routines.h"
#include "routine_support.h"

namespace {

using tarvex::path;
using tarvex::point;

// The most hatch lines one fill draws: beyond it the lines move further apart.
constexpr std::int64_t max_hatch_lines = 1 << 20;

// The inside pieces of the horizontal line at height y: pairs of crossings
// with the edges, taken half-open so that a vertex on the line counts once.
void pieces_at(const path& polygon, double y, std::vector<double>& xs) {
  xs.clear();
  const std::size_t n = polygon.size();
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
    const point& a = polygon[j];
    const point& b = polygon[i];
    if ((a.y > y) != (b.y > y)) xs.push_back(a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y));
  }
  std::sort(xs.begin(), xs.end());
}

// Horizontal hatch lines of polygon (already turned when the lines are to be
// vertical; turned tells how to give the points back).
void hatch(HT_Renderer_Data* d, const HT_Rendition& line, const tarvex::clip_region* clip,
           const path& polygon, std::int64_t step, bool turned) {
  double y_min = polygon[0].y, y_max = polygon[0].y;
  for (const point& p : polygon) {
    y_min = std::min(y_min, p.y);
    y_max = std::max(y_max, p.y);
  }
  const auto first = static_cast<std::int64_t>(std::ceil(y_min / static_cast<double>(step)));
  const auto last = static_cast<std::int64_t>(std::floor(y_max / static_cast<double>(step)));
  if (last - first + 1 > max_hatch_lines)
    step *= (last - first + 1 + max_hatch_lines - 1) / max_hatch_lines;
  std::vector<double> xs;
  const auto from = static_cast<std::int64_t>(std::ceil(y_min / static_cast<double>(step)));
  for (std::int64_t k = from; static_cast<double>(k * step) <= y_max; ++k) {
    const double y = static_cast<double>(k * step);
    pieces_at(polygon, y, xs);
    for (std::size_t i = 0; i + 1 < xs.size(); i += 2) {
      // Ends rounded inward, so that no line leaves the area.
      const double x0 = std::ceil(xs[i]), x1 = std::floor(xs[i + 1]);
      if (x0 > x1) continue;
      path piece = turned ? path{{y, x0}, {y, x1}} : path{{x0, y}, {x1, y}};
      if (clip != nullptr) {
        for (const path& inside : tarvex::clip_path(*clip, piece))
          tarvex::send_polyline(d, line, tarvex::round_path(inside));
      } else {
        tarvex::send_polyline(d, line, tarvex::round_path(piece));
      }
    }
  }
}

}  // namespace

void HD_Fill_2DI_Polygon(HT_Renderer_Data* d, const HT_Rendition* r, int count,
                         const HT_DCI_Point* points, int weight, int spacing, bool wide,
                         bool flag) {
  if (d == nullptr || count <= 0) return;
  if (points == nullptr) {
    tarvex::count_dropped();
    return;
  }
  if (count < 3) return;  // no area to fill
  if (weight <= 0) weight = 1;
  if (spacing <= 0) spacing = 1;
  const std::int64_t step = static_cast<std::int64_t>(spacing) * weight;

  HT_Rendition line = tarvex::solid_unclipped(r);
  line.set_line_weight(weight);
  tarvex::clip_region region;
  const bool clipped = r != nullptr && r->has_contour_clip();
  if (clipped) region = tarvex::region_of(*r->contour_clip());

  const path polygon = tarvex::to_path(count, points);
  path turned;
  for (const point& p : polygon) turned.push_back({p.y, p.x});
  const tarvex::clip_region* clip = clipped ? &region : nullptr;
  if (wide || flag) hatch(d, line, clip, polygon, step, false);
  if (!wide || flag) hatch(d, line, clip, turned, step, true);
}
