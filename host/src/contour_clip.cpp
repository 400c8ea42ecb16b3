// Clipping of paths against a contour clip region. Every segment is cut at
// each crossing with a contour edge; the parts between cuts are wholly inside
// or outside, which the midpoint decides by the even-odd rule.
#include "contour_clip.h"

#include <algorithm>
#include <cmath>

namespace tarvex {

clip_region region_of(const HT_Contour_Set_Data& set) {
  clip_region region;
  for (const auto& contour : set.contours) {
    path c;
    c.reserve(contour.size());
    for (const HT_Point& p : contour) c.push_back(to_point(p));
    if (c.size() >= 2) region.contours.push_back(std::move(c));
  }
  return region;
}

bool inside(const clip_region& region, const point& p) {
  bool in = false;
  for (const path& contour : region.contours) {
    const std::size_t n = contour.size();
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
      const point& a = contour[i];
      const point& b = contour[j];
      if ((a.y > p.y) != (b.y > p.y)) {
        const double cross_x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
        if (p.x < cross_x) in = !in;
      }
    }
  }
  return in;
}

namespace {

// Parameters t in (0, 1) where segment a-b crosses or touches an edge of the region.
void crossings(const clip_region& region, const point& a, const point& b, std::vector<double>& ts) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  for (const path& contour : region.contours) {
    const std::size_t n = contour.size();
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
      const point& c = contour[j];
      const point& e = contour[i];
      const double ex = e.x - c.x, ey = e.y - c.y;
      const double denom = dx * ey - dy * ex;
      if (denom == 0) continue;  // parallel: the neighbouring edges cut it
      const double t = ((c.x - a.x) * ey - (c.y - a.y) * ex) / denom;
      const double u = ((c.x - a.x) * dy - (c.y - a.y) * dx) / denom;
      if (t > 0 && t < 1 && u >= 0 && u <= 1) ts.push_back(t);
    }
  }
}

point along(const point& a, const point& b, double t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

}  // namespace

std::vector<path> clip_path(const clip_region& region, const path& line) {
  std::vector<path> pieces;
  if (line.empty()) return pieces;
  if (line.size() == 1) {
    if (inside(region, line[0])) pieces.push_back(line);
    return pieces;
  }
  path current;  // the inside piece being built
  auto close = [&] {
    if (current.size() >= 2) pieces.push_back(std::move(current));
    current.clear();
  };
  std::vector<double> ts;
  for (std::size_t s = 0; s + 1 < line.size(); ++s) {
    const point& a = line[s];
    const point& b = line[s + 1];
    ts.assign({0.0, 1.0});
    crossings(region, a, b, ts);
    std::sort(ts.begin(), ts.end());
    ts.erase(std::unique(ts.begin(), ts.end()), ts.end());
    for (std::size_t k = 0; k + 1 < ts.size(); ++k) {
      const double t0 = ts[k], t1 = ts[k + 1];
      if (inside(region, along(a, b, (t0 + t1) / 2))) {
        if (current.empty()) current.push_back(t0 == 0 ? a : along(a, b, t0));
        current.push_back(t1 == 1 ? b : along(a, b, t1));
      } else {
        close();
      }
    }
    // A zero-length segment has no stretch of its own: it keeps the piece going.
  }
  close();
  return pieces;
}

}  // namespace tarvex
