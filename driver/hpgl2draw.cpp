// The vector drawing callbacks: polylines, polygons, triangle strips, dots
// and arcs become HP-GL/2 through the command builders; what HP-GL/2 cannot
// express goes back to the host's standard routines, and fills without an
// HP-GL/2 form are hatched. Points are mapped onto the page as (E - x, y),
// E being the right edge of the current window.
#include "driver/hpgl2draw.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "driver/device_rounding.h"
#include "driver/drawing_boundary.h"
#include "driver/hpgl2_driver.h"
#include "driver/parameter_ranges.h"
#include "host/standard_routines.h"

namespace tvk3 {

namespace {
// HP-GL/2 polygons hold at most this many vertices.
constexpr int max_polygon_vertices = 1024;
// Cancellation is asked every this many vertices or triangles.
constexpr int vertices_per_cancel_check = 10;
constexpr int triangles_per_cancel_check = 5;
// A full turn as the host passes it: 2 pi held in single precision.
constexpr double full_turn = 6.2831854820251465;
constexpr double full_turn_tolerance = 1e-10;
constexpr double pi_single = 3.1415927410125732;
}  // namespace

// Access to the driver's pen position for the callbacks, and the shared steps.
struct vector_drawing {
  HPGL2_Driver& d;
  // The right edge of the window, E in (E - x, y); fixed while a primitive is drawn.
  long long edge = d.current_options().window_extent().x_max;

  struct mapped {
    int x, y;
  };

  mapped map(const HT_DCI_Point& p) const {
    const long long x = edge - static_cast<long long>(p.x);
    constexpr long long lo = std::numeric_limits<std::int32_t>::min();
    constexpr long long hi = std::numeric_limits<std::int32_t>::max();
    return {static_cast<int>(x < lo ? lo : (x > hi ? hi : x)), p.y};
  }

  // True when the printer takes the point as it is sent: (E - x, y).
  bool within_reach(const HT_DCI_Point& p) const {
    return takes_coordinate(edge - static_cast<long long>(p.x)) && takes_coordinate(p.y);
  }
  // All of them, in one pass without branches: the sent x, E - x, lies in the
  // range exactly when x - (E - high) lies in 0 .. high - low, and y - low
  // likewise; a value outside it has a bit above that span set (a negative
  // one too, as an unsigned 64-bit number).
  bool within_reach(int count, const HT_DCI_Point* points) const {
    constexpr auto low = static_cast<long long>(real_parameter.low);
    constexpr auto high = static_cast<long long>(real_parameter.high);
    constexpr std::uint64_t span = static_cast<std::uint64_t>(high - low);
    static_assert((span & (span + 1)) == 0, "the span is all ones");
    const long long x_from = edge - high;
    const auto outside = [&](const HT_DCI_Point& p) {
      return static_cast<std::uint64_t>(p.x - x_from) | static_cast<std::uint64_t>(p.y - low);
    };
    // Four points a step, each into its own word, so that the steps overlap.
    std::uint64_t words[4] = {};
    int i = 0;
    for (; i + 4 <= count; i += 4)
      for (int k = 0; k < 4; ++k) words[k] |= outside(points[i + k]);
    for (; i < count; ++i) words[0] |= outside(points[i]);
    return ((words[0] | words[1] | words[2] | words[3]) & ~span) == 0;
  }

  // Leaves out a primitive with a number the printer cannot take: nothing
  // more of it is written, and the progress monitor gets the failure report.
  void leave_out() {
    d.refuse_number();
    d.take_refused_number();
  }

  // Sends a point with the driver's own plot_point: the call is direct, which
  // keeps the per-point cost down on long paths.
  void send(const HT_DCI_Point& p, bool up) {
    const mapped m = map(p);
    d.HPGL2_Driver::plot_point(m.x, m.y, up);
  }

  void record_position(const mapped& m, bool pen_up) {
    d.m_last_x = m.x;
    d.m_last_y = m.y;
    d.m_pen_up = pen_up;
  }

  // Selects the pen for the override colour through a fresh rendition, or
  // for the primitive's own rendition.
  void pen(const HT_Rendition& rendition, const HT_RGB32* color) {
    if (color) {
      HT_Rendition fresh;
      fresh.set_color(*color, false);
      d.apply_pen(fresh);
    } else {
      d.apply_pen(rendition);
    }
  }

  // Fills a polygon or a triangle whose fill pattern HP-GL/2 cannot express
  // with thin solid hatch lines drawn by the host.
  void hatch(const HT_Rendition& rendition, int count, const HT_DCI_Point* points) {
    HT_Rendition thin;
    thin.set_line_pattern(0);
    thin.set_line_weight(1);
    d.apply_line_width(thin);
    d.apply_line_type(thin);

    int x_min = points[0].x, x_max = points[0].x, y_min = points[0].y, y_max = points[0].y;
    for (int i = 1; i < count; ++i) {
      x_min = std::min(x_min, points[i].x);
      x_max = std::max(x_max, points[i].x);
      y_min = std::min(y_min, points[i].y);
      y_max = std::max(y_max, points[i].y);
    }
    const bool wide = static_cast<long long>(x_max) - x_min > static_cast<long long>(y_max) - y_min;

    const int weight = d.cache().line_width > 0 ? d.cache().line_width : 1;
    const int spacing = hatch_spacing(weight, d.units_per_inch_x(), rendition.line_pattern_scale());
    HD_Fill_2DI_Polygon(&d, &rendition, count, points, weight, spacing, wide, false);
  }

  // --- the callbacks ---------------------------------------------------------------
  void polyline(const HT_Rendition& r, int count, const HT_DCI_Point* points) {
    if (count <= 0 || !points) return;
    if (count == 1) {
      dot(r, &points[0], nullptr);
      return;
    }
    if (r.has_contour_clip()) {
      HD_Standard_Draw_DCI_Polyline(&d, &r, count, points);
      return;
    }
    if (!within_reach(count, points)) {
      leave_out();
      return;
    }
    d.apply_line_width(r);
    if (!d.apply_line_type(r)) {
      HD_Standard_Draw_DCI_Polyline(&d, &r, count, points);
      return;
    }
    if (d.take_refused_number()) return;
    d.apply_pen(r);
    send(points[0], true);
    for (int i = 1; i < count; ++i) {
      send(points[i], false);
      if (i % vertices_per_cancel_check == 0 && d.cancel_requested()) {
        d.abort_picture();
        return;
      }
    }
  }

  void polygon(const HT_Rendition& r, int count, const HT_DCI_Point* points,
               const HT_RGB32* color) {
    if (count < 3 || !points) return;
    if (r.has_contour_clip()) {
      std::vector<HT_Point> floats(static_cast<std::size_t>(count));
      for (int i = 0; i < count; ++i)
        floats[static_cast<std::size_t>(i)] = {static_cast<float>(points[i].x),
                                               static_cast<float>(points[i].y),
                                               static_cast<float>(points[i].z)};
      HD_Standard_Draw_DC_Polygon(&d, &r, count, floats.data(), color);
      return;
    }
    if (!within_reach(count, points)) {
      leave_out();
      return;
    }
    if (count > max_polygon_vertices) {
      HD_Standard_Draw_DCI_Polygon(&d, &r, count, points, color);
      return;
    }
    d.apply_line_width(r);
    if (!d.apply_line_type(r)) {
      HD_Standard_Draw_DCI_Polygon(&d, &r, count, points, color);
      return;
    }
    if (d.take_refused_number()) return;
    pen(r, color);
    const mapped anchor = map(points[0]);
    if (!d.apply_fill_type(r, anchor.x, anchor.y)) {
      hatch(r, count, points);
      return;
    }
    send(points[0], true);
    d.terminate_encoded();
    d.begin_polygon();
    for (int i = 1; i < count; ++i) {
      const mapped m = map(points[i]);
      d.polygon_vertex(m.x, m.y, false);
      if (i % vertices_per_cancel_check == 0 && d.cancel_requested()) {
        // The interrupted polygon is still closed and filled before the picture ends.
        d.terminate_encoded();
        d.close_and_fill_polygon();
        d.abort_picture();
        return;
      }
    }
    d.terminate_encoded();
    d.close_and_fill_polygon();
  }

  void polygon_float(const HT_Rendition& r, int count, const HT_Point* points,
                     const HT_RGB32* color) {
    if (count < 3 || !points) return;
    if (count > max_polygon_vertices || r.has_contour_clip()) {
      HD_Standard_Draw_DC_Polygon(&d, &r, count, points, color);
      return;
    }
    std::vector<HT_DCI_Point> rounded(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
      rounded[static_cast<std::size_t>(i)] = {round_device(points[i].x), round_device(points[i].y),
                                              round_device(points[i].z)};
    polygon(r, count, rounded.data(), color);
  }

  void polytriangle(const HT_Rendition& r, int count, const HT_DCI_Point* points) {
    if (r.has_contour_clip()) {
      if (count > 0 && points) HD_Standard_Draw_DCI_Polytriangle(&d, &r, count, points);
      return;
    }
    // Point 0 anchors the fill; the others are written only as triangles.
    if (count > 0 && points && !within_reach(count >= 3 ? count : 1, points)) {
      leave_out();
      return;
    }
    d.apply_line_width(r);
    if (!d.apply_line_type(r)) {
      if (count > 0 && points) HD_Standard_Draw_DCI_Polytriangle(&d, &r, count, points);
      return;
    }
    if (d.take_refused_number()) return;
    d.apply_pen(r);
    // Without a point there is no anchor for the fill, and nothing to draw.
    if (count <= 0 || !points) return;
    const mapped anchor = map(points[0]);
    const bool expressible = d.apply_fill_type(r, anchor.x, anchor.y);
    // Triangle i uses points i, i + 1 and i + 2. Cancellation is asked after
    // every fifth triangle counted from 0, and the count runs one past the
    // last triangle: a strip of 7 points (triangles 0 to 4) is asked after
    // triangles 0 and 5.
    for (int i = 0; i + 1 < count; ++i) {
      if (i + 2 < count) {
        if (!expressible) {
          hatch(r, 3, &points[i]);
        } else {
          send(points[i], true);
          d.terminate_encoded();
          d.begin_polygon();
          const mapped b = map(points[i + 1]);
          const mapped c = map(points[i + 2]);
          d.polygon_vertex(b.x, b.y, false);
          d.polygon_vertex(c.x, c.y, false);
          d.terminate_encoded();
          d.close_and_fill_polygon();
          record_position(map(points[i]), false);
        }
      }
      if (expressible && i % triangles_per_cancel_check == 0 && d.cancel_requested()) {
        d.abort_picture();
        return;
      }
    }
  }

  void dot(const HT_Rendition& r, const HT_DCI_Point* point, const HT_RGB32* color) {
    if (!point) return;
    if (r.has_contour_clip() &&
        !r.contour_clip()->point_inside(static_cast<float>(point->x), static_cast<float>(point->y)))
      return;
    if (!within_reach(*point)) {
      leave_out();
      return;
    }
    d.apply_line_width(r);
    d.apply_line_type(r);  // a dot has no pattern to fall back on
    if (d.take_refused_number()) return;
    pen(r, color);
    send(*point, true);
    d.terminate_encoded();
    // A filled square of about 1/300 inch where the pen is finer than that.
    const int square_x = d.units_per_inch_x() / 300;
    if (square_x >= 2) {
      d.relative_rectangle(square_x, d.units_per_inch_y() / 300);
    } else {
      d.pen_down();
      d.m_pen_up = false;
    }
  }

  void arc(const HT_Rendition& r, const HT_DCI_Point* center, const HT_DCI_Point* radii,
           double start, double end, double rotation, const HT_RGB32* color) {
    if (!center || !radii) return;
    if (r.has_contour_clip()) {
      const HT_Point c{static_cast<float>(center->x), static_cast<float>(center->y),
                       static_cast<float>(center->z)};
      const HT_Point rr{static_cast<float>(radii->x), static_cast<float>(radii->y),
                        static_cast<float>(radii->z)};
      HD_Standard_Draw_DC_Elliptical_Arc(&d, &r, &c, &rr, start, end, rotation, color);
      return;
    }
    if (r.line_pattern() != 0 && r.adaptive_pattern()) {
      HD_Standard_Draw_DCI_Elliptical_Arc(&d, &r, center, radii, start, end, rotation, color);
      return;
    }
    // A circle or circular arc goes out as its centre, radius and start
    // point; an ellipse comes back from the host as polylines.
    if (radii->x == radii->y && !arc_within_reach(*center, radii->x, start, end, rotation)) {
      leave_out();
      return;
    }
    d.apply_line_width(r);
    if (!d.apply_line_type(r)) {
      HD_Standard_Draw_DCI_Elliptical_Arc(&d, &r, center, radii, start, end, rotation, color);
      return;
    }
    if (d.take_refused_number()) return;
    pen(r, color);
    if (radii->x != radii->y) {
      HD_Standard_Draw_DCI_Elliptical_Arc(&d, &r, center, radii, start, end, rotation, color);
      return;
    }
    const mapped c = map(*center);
    const int radius = radii->x;
    if (std::fabs(end - start - full_turn) < full_turn_tolerance) {
      send(*center, true);
      d.terminate_encoded();
      d.circle(c.x, c.y, radius);
      return;
    }
    // Sine and cosine only locate the arc's ends; the printer draws the arc
    // from its centre and sweep.
    const double a = start + rotation;
    const double b = end + rotation;
    // The x axis is mirrored on the page, so the sweep turns the other way.
    const double sweep_degrees = -((b - a) * 180.0 / pi_single);
    // Angles that are no single-precision number, or a sweep beyond the
    // printer's numbers, leave the arc out (the host is told).
    if (!fits_single(a) || !fits_single(b) || !within(real_parameter, sweep_degrees)) {
      leave_out();
      return;
    }
    const HT_DCI_Point from = point_on_circle(*center, radius, static_cast<float>(a));
    send(from, true);
    d.terminate_encoded();
    const float sweep = static_cast<float>(sweep_degrees);
    d.arc_absolute(c.x, c.y, 0, sweep);
    if (d.take_refused_number()) return;
    record_position(map(point_on_circle(*center, radius, static_cast<float>(b))), false);
  }

  // True when the printer takes the centre, the radius and, for an arc, the
  // start point. Angles that are no single-precision number are refused
  // where the arc is sent.
  bool arc_within_reach(const HT_DCI_Point& center, int radius, double start, double end,
                        double rotation) const {
    if (!within_reach(center) || !takes_coordinate(radius)) return false;
    if (std::fabs(end - start - full_turn) < full_turn_tolerance) return true;
    const double a = start + rotation;
    return !fits_single(a) || within_reach(point_on_circle(center, radius, static_cast<float>(a)));
  }

  static HT_DCI_Point point_on_circle(const HT_DCI_Point& center, int radius, float angle) {
    const float r = static_cast<float>(radius);
    return {round_device(static_cast<float>(center.x) + std::cos(angle) * r),
            round_device(static_cast<float>(center.y) + std::sin(angle) * r), 0};
  }
};

int hatch_spacing(int weight, int units_per_inch_x, float pattern_scale) {
  const float inches = static_cast<float>(weight) / static_cast<float>(units_per_inch_x);
  std::int32_t spacing = inches != 0 ? clamp_truncate(0.1f / inches) : 1;
  if (pattern_scale > 0)
    spacing = clamp_truncate(static_cast<double>(spacing) *
                             static_cast<double>(clamp_truncate(pattern_scale)));
  return spacing < 1 ? 1 : spacing;
}

namespace {
vector_drawing on(HT_Renderer_Data* device) { return {*static_cast<HPGL2_Driver*>(device)}; }
}  // namespace

void install_drawing_callbacks(HPGL2_Driver& driver) {
  HT_Action_Table& actions = driver.actions();
  actions.set(HT_ACTION_DCI_POLYTRIANGLE, &driver, &draw_polytriangle);
  actions.set(HT_ACTION_DCI_POLYLINE, &driver, &draw_polyline);
  actions.set(HT_ACTION_DC_POLYGON_WITH_COLOR, &driver, &draw_polygon_float);
  actions.set(HT_ACTION_DCI_POLYGON_WITH_COLOR, &driver, &draw_polygon);
  actions.set(HT_ACTION_DCI_ELLIPTICAL_ARC, &driver, &draw_elliptical_arc);
  actions.set(HT_ACTION_DCI_DOT_WITH_COLOR, &driver, &draw_dot);
  actions.set(HT_ACTION_DC_IMAGE, &driver, &draw_shared_image_float);
  actions.set(HT_ACTION_DCI_IMAGE, &driver, &draw_shared_image);
  actions.set(HT_ACTION_DEVICE_ESCAPE, &driver, &discard_request);
}

void draw_polyline(HT_Renderer_Data* device, const HT_Rendition* rendition, int count,
                   const HT_DCI_Point* points) {
  at_drawing_boundary(device, [&] {
    if (rendition) on(device).polyline(*rendition, count, points);
  });
}

void draw_polygon(HT_Renderer_Data* device, const HT_Rendition* rendition, int count,
                  const HT_DCI_Point* points, const HT_RGB32* color) {
  at_drawing_boundary(device, [&] {
    if (rendition) on(device).polygon(*rendition, count, points, color);
  });
}

void draw_polygon_float(HT_Renderer_Data* device, const HT_Rendition* rendition, int count,
                        const HT_Point* points, const HT_RGB32* color) {
  at_drawing_boundary(device, [&] {
    if (rendition) on(device).polygon_float(*rendition, count, points, color);
  });
}

void draw_polytriangle(HT_Renderer_Data* device, const HT_Rendition* rendition, int count,
                       const HT_DCI_Point* points) {
  at_drawing_boundary(device, [&] {
    if (rendition) on(device).polytriangle(*rendition, count, points);
  });
}

void draw_dot(HT_Renderer_Data* device, const HT_Rendition* rendition, const HT_DCI_Point* point,
              const HT_RGB32* color) {
  at_drawing_boundary(device, [&] {
    if (rendition) on(device).dot(*rendition, point, color);
  });
}

void draw_elliptical_arc(HT_Renderer_Data* device, const HT_Rendition* rendition,
                         const HT_DCI_Point* center, const HT_DCI_Point* radii, double start,
                         double end, double rotation, const HT_RGB32* color) {
  at_drawing_boundary(device, [&] {
    if (rendition) on(device).arc(*rendition, center, radii, start, end, rotation, color);
  });
}

void discard_request(HT_Renderer_Data*, const HT_Rendition*, int, const void*) {}

}  // namespace tvk3
