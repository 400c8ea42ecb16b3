// The walk of a path through a line pattern: the pattern's dash and gap
// lengths are laid along the path one after the other, and every dash becomes
// a solid polyline of its own.
#include "line_patterns.h"

#include <algorithm>
#include <cmath>

#include "host/standard_routines.h"

namespace tarvex {

namespace {

int units_per_inch = 600;

void add_point(path& p, const point& q) {
  if (!p.empty() && p.back().x == q.x && p.back().y == q.y) return;
  p.push_back(q);
}

}  // namespace

const line_pattern* find_line_pattern(int code) {
  if (code < 0 || code >= static_cast<int>(line_patterns.size())) return nullptr;
  return &line_patterns[static_cast<std::size_t>(code)];
}

std::vector<path> dash_path(const path& line, const line_pattern& pattern, double repeat_length,
                            bool stretch) {
  std::vector<path> dashes;
  if (line.size() < 2) return dashes;
  std::vector<double> lengths(line.size() - 1);
  double total = 0;
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    lengths[i] = std::hypot(line[i + 1].x - line[i].x, line[i + 1].y - line[i].y);
    total += lengths[i];
  }
  std::vector<double> elements;
  for (std::uint8_t e : pattern.elements)
    if (e != 0) elements.push_back(e / 100.0);
  if (elements.empty() || !(total > 0) || !(repeat_length > 0) || !std::isfinite(total)) {
    dashes.push_back(line);  // nothing to cut: the path is one solid dash
    return dashes;
  }
  if (stretch) repeat_length = total / std::max(1.0, std::round(total / repeat_length));
  repeat_length = std::max(repeat_length, total / max_pattern_repeats);

  std::size_t element = 0;
  double left = elements[0] * repeat_length;  // of the current dash or gap
  path current{line[0]};
  for (std::size_t s = 0; s < lengths.size(); ++s) {
    const point& a = line[s];
    const point& b = line[s + 1];
    double at = 0;  // distance walked along this segment
    while (lengths[s] - at > left) {
      at += left;
      const double t = at / lengths[s];
      const point p{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
      if (element % 2 == 0) {
        add_point(current, p);
        dashes.push_back(std::move(current));
        current.clear();
      } else {
        current = {p};
      }
      element = (element + 1) % elements.size();
      left = elements[element] * repeat_length;
    }
    left -= lengths[s] - at;
    if (element % 2 == 0) add_point(current, b);
  }
  if (element % 2 == 0 && current.size() >= 2) dashes.push_back(std::move(current));
  return dashes;
}

}  // namespace tarvex

void HD_Set_Standard_Units_Per_Inch(int units) {
  if (units > 0) tarvex::units_per_inch = units;
}

int HD_Standard_Units_Per_Inch() { return tarvex::units_per_inch; }
