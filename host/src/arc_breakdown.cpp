// Arc flattening. Points are taken at equal steps of the ellipse's parameter
// angle. The distance of a chord from the curve is at most step^2 / 8 times the
// largest second derivative, which for an ellipse is its larger radius, so a
// step of sqrt(8 * error / radius) keeps every chord within the error.
#include "arc_breakdown.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tarvex {

path arc_path(const point& center, double rx, double ry, double start, double end,
              double rotation) {
  path out;
  if (!std::isfinite(start) || !std::isfinite(end) || !std::isfinite(rotation)) return out;
  rx = std::fabs(finite_coordinate(rx));
  ry = std::fabs(finite_coordinate(ry));
  constexpr double turn = 2 * std::numbers::pi;
  // A full turn as hosts hand it over may be 2 pi in single precision, a hair more.
  constexpr double full_turn_tolerance = 1e-6;
  double sweep = end - start;
  bool closed = false;
  if (sweep < 0) sweep = std::fmod(sweep, turn) + turn;
  if (sweep >= turn - full_turn_tolerance) {
    sweep = turn;
    closed = true;
  }
  const double cos_r = std::cos(rotation), sin_r = std::sin(rotation);
  auto at = [&](double t) {
    const double ex = rx * std::cos(t), ey = ry * std::sin(t);
    return point{finite_coordinate(center.x + ex * cos_r - ey * sin_r),
                 finite_coordinate(center.y + ex * sin_r + ey * cos_r)};
  };
  if (sweep == 0) {
    out.push_back(at(start));
    return out;
  }
  const double radius = std::max(rx, ry);
  int segments = 1;
  if (radius > arc_chord_error) {
    const double step = std::sqrt(8 * arc_chord_error / radius);
    const double wanted = std::ceil(sweep / step);
    segments = wanted >= max_arc_segments ? max_arc_segments : std::max(1, static_cast<int>(wanted));
  }
  if (closed) segments = std::max(segments, 3);
  out.reserve(static_cast<std::size_t>(segments) + 1);
  for (int i = 0; i <= segments; ++i) out.push_back(at(start + sweep * i / segments));
  if (closed) out.back() = out.front();
  return out;
}

}  // namespace tarvex
