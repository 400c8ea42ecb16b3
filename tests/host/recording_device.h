// Test aids for the host's standard routines: a device that records every
// simpler action that comes back to it (with a copy of the rendition), and
// the geometry the tests measure with (shoelace areas, even-odd inside tests).
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "host/actions.h"
#include "host/renderer.h"
#include "host/rendition.h"
#include "host/smart_pointer.h"
#include "host/standard_routines.h"

namespace test_geometry {

using polygon = std::vector<HT_DCI_Point>;

struct recorded_line {
  polygon points;
  HT_Rendition rendition;
};

struct recorded_polygon {
  polygon points;
  HT_Rendition rendition;
  bool has_color = false;
  HT_RGB32 color;
};

struct recorded_dot {
  HT_DCI_Point point;
  HT_Rendition rendition;
  bool has_color = false;
};

// Takes the integer polyline, polygon and dot actions; everything else keeps
// the host's standard routine, so what comes back ends up here.
class Recording_Device : public HT_Plotter_Device_Data {
 public:
  Recording_Device() {
    set_standard_actions(false);
    actions().set(HT_ACTION_DCI_POLYLINE, this, &polyline);
    actions().set(HT_ACTION_DCI_POLYGON_WITH_COLOR, this, &polygon_action);
    actions().set(HT_ACTION_DCI_DOT_WITH_COLOR, this, &dot);
  }
  static void polyline(HT_Renderer_Data* d, const HT_Rendition* r, int count,
                       const HT_DCI_Point* points) {
    static_cast<Recording_Device*>(d)->lines.push_back(
        {polygon(points, points + count), r ? *r : HT_Rendition()});
  }
  static void polygon_action(HT_Renderer_Data* d, const HT_Rendition* r, int count,
                             const HT_DCI_Point* points, const HT_RGB32* color) {
    static_cast<Recording_Device*>(d)->polygons.push_back(
        {polygon(points, points + count), r ? *r : HT_Rendition(), color != nullptr,
         color ? *color : HT_RGB32{}});
  }
  static void dot(HT_Renderer_Data* d, const HT_Rendition* r, const HT_DCI_Point* point,
                  const HT_RGB32* color) {
    static_cast<Recording_Device*>(d)->dots.push_back(
        {*point, r ? *r : HT_Rendition(), color != nullptr});
  }

  std::vector<recorded_line> lines;
  std::vector<recorded_polygon> polygons;
  std::vector<recorded_dot> dots;
};

// A rendition with a clip region made of the given contours.
inline HT_Smart_Pointer<HT_Rendition> clipped_rendition(
    const std::vector<std::vector<HT_Point>>& contours) {
  HT_Smart_Pointer<HT_Rendition> r(new HT_Rendition);
  auto* set = new HT_Contour_Set_Data;
  set->contours = contours;
  r->set_contour_clip(set);
  return r;
}

inline std::vector<HT_Point> square(float x0, float y0, float x1, float y1) {
  return {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
}

inline double area(const polygon& p) {
  double twice = 0;
  for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
    twice += static_cast<double>(p[j].x) * p[i].y - static_cast<double>(p[i].x) * p[j].y;
  return std::fabs(twice) / 2;
}

template <class P>
bool inside(const std::vector<P>& contour, double x, double y) {
  bool in = false;
  for (std::size_t i = 0, j = contour.size() - 1; i < contour.size(); j = i++) {
    const double ax = contour[i].x, ay = contour[i].y, bx = contour[j].x, by = contour[j].y;
    if ((ay > y) != (by > y) && x < ax + (y - ay) * (bx - ax) / (by - ay)) in = !in;
  }
  return in;
}

inline double length(const polygon& line) {
  double sum = 0;
  for (std::size_t i = 0; i + 1 < line.size(); ++i)
    sum += std::hypot(static_cast<double>(line[i + 1].x) - line[i].x,
                      static_cast<double>(line[i + 1].y) - line[i].y);
  return sum;
}

inline bool same_points(const polygon& a, const polygon& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].x != b[i].x || a[i].y != b[i].y) return false;
  return true;
}

}  // namespace test_geometry
