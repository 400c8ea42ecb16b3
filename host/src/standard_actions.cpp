// The host's standard drawing routines and their installation in a device's
// action table. Each routine breaks its primitive down into simpler actions
// of the device's own table and never hands the device the same primitive
// back: clipped pieces come without the clip, dashes and patterned fills come
// with a solid line pattern, large polygons in pieces of at most 1024 points.
#include <cmath>
#include <vector>

#include "arc_breakdown.h"
#include "contour_clip.h"
#include "host/renderer.h"
#include "host/rendition.h"
#include "host/standard_routines.h"
#include "line_patterns.h"
#include "polygon_bands.h"
#include "routine_progress.h"
#include "routine_support.h"

namespace {

using tarvex::path;
using tarvex::point;

constexpr int max_polygon_vertices = HD_Standard_Max_Polygon_Vertices;

bool has_clip(const HT_Rendition* r) { return r != nullptr && r->has_contour_clip(); }

tarvex::clip_region region_of(const HT_Rendition& r) {
  return tarvex::region_of(*r.contour_clip());
}

// Device units per inch for laying out line patterns: the device's pattern
// scale is half its resolution; without one, the host's standard resolution.
double pattern_units_per_inch(const HT_Renderer_Data* d) {
  const double scale = d ? d->current_options().pattern_scale() : 0.0;
  return scale > 0 ? 2.0 * scale : HD_Standard_Units_Per_Inch();
}

// The solid dashes of the rendition's line pattern along the line. A code the
// host has no pattern for draws the line solid: it keeps the line, not its
// pattern.
std::vector<path> dashes_of(const HT_Renderer_Data* d, const HT_Rendition& r, const path& line) {
  const tarvex::line_pattern* pattern = tarvex::find_line_pattern(r.line_pattern());
  if (pattern == nullptr) return {line};
  double repeat = pattern->length / 100.0 * pattern_units_per_inch(d);
  if (r.line_pattern_scale() > 0) repeat *= r.line_pattern_scale();
  return tarvex::dash_path(line, *pattern, repeat, r.adaptive_pattern());
}

void send_pieces(HT_Renderer_Data* d, const HT_Rendition& r, const std::vector<path>& pieces) {
  for (const path& p : pieces) tarvex::send_polyline(d, r, tarvex::round_path(p));
}

// A polyline the device handed back (or a flattened arc): clipped when the
// rendition has a clip, cut into solid dashes when it has a line pattern.
// With stretch_first, the pattern is laid along the whole line before the clip
// (adaptive arcs), otherwise each clipped piece keeps the pattern for the
// device to draw or hand back again.
void draw_line(HT_Renderer_Data* d, const HT_Rendition& r, const path& line, bool dash_first) {
  if (line.empty()) return;
  const bool clipped = r.has_contour_clip();
  if (line.size() == 1) {
    const HT_DCI_Point p = tarvex::round_point(line[0]);
    if (clipped) {
      if (tarvex::inside(region_of(r), line[0])) tarvex::send_dot(d, tarvex::unclipped(&r), p, nullptr);
    } else {
      tarvex::send_dot(d, r, p, nullptr);
    }
    return;
  }
  if (dash_first && r.line_pattern() != 0) {
    const HT_Rendition solid = tarvex::solid_unclipped(&r);
    const std::vector<path> dashes = dashes_of(d, r, line);
    if (!clipped) {
      send_pieces(d, solid, dashes);
      return;
    }
    const tarvex::clip_region region = region_of(r);
    for (const path& dash : dashes) send_pieces(d, solid, tarvex::clip_path(region, dash));
    return;
  }
  if (clipped) {
    send_pieces(d, tarvex::unclipped(&r), tarvex::clip_path(region_of(r), line));
    return;
  }
  if (r.line_pattern() != 0) {
    send_pieces(d, tarvex::solid_unclipped(&r), dashes_of(d, r, line));
    return;
  }
  // A solid, unclipped polyline is as simple as it gets: the device did not draw it.
  tarvex::count_dropped();
}

// A polygon beyond the device's limit, in pieces. The work on it is told to
// the plot progress monitor and stops when the plot is cancelled (nothing
// more of the polygon is sent then).
void send_large_area(HT_Renderer_Data* d, const HT_Rendition& r, const std::vector<path>& subject,
                     const tarvex::clip_region* clip, const HT_RGB32* color) {
  tarvex::routine_progress progress(d);
  const auto pieces = tarvex::fill_pieces(subject, clip, max_polygon_vertices, &progress);
  constexpr std::size_t pieces_per_check = 256;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (i % pieces_per_check == pieces_per_check - 1 && progress.stop_after_work()) return;
    tarvex::send_polygon(d, r, pieces[i], color);
  }
}

// A filled polygon the device handed back.
void draw_area(HT_Renderer_Data* d, const HT_Rendition& r, const path& polygon,
               const HT_RGB32* color) {
  if (polygon.size() < 3) return;
  if (r.has_contour_clip()) {
    const tarvex::clip_region region = region_of(r);
    const HT_Rendition plain = tarvex::unclipped(&r);
    // Within the limit the band pieces keep the jobs as they have always been.
    if (polygon.size() <= static_cast<std::size_t>(max_polygon_vertices)) {
      for (const auto& piece : tarvex::band_pieces({polygon}, &region, max_polygon_vertices))
        tarvex::send_polygon(d, plain, piece, color);
      return;
    }
    send_large_area(d, plain, {polygon}, &region, color);
    return;
  }
  if (polygon.size() > static_cast<std::size_t>(max_polygon_vertices)) {
    send_large_area(d, r, {polygon}, nullptr, color);
    return;
  }
  // Within the limit and unclipped, the device handed it back for its line
  // pattern, which a fill does not need.
  if (r.line_pattern() != 0) {
    tarvex::send_polygon(d, tarvex::solid_unclipped(&r), tarvex::round_path(polygon), color);
    return;
  }
  tarvex::count_dropped();
}

// The triangles of a strip (triangle i has the points i, i + 1, i + 2).
void draw_strip(HT_Renderer_Data* d, const HT_Rendition& r, const path& strip) {
  const HT_Rendition plain = r.line_pattern() != 0 ? tarvex::solid_unclipped(&r) : r;
  for (std::size_t i = 0; i + 2 < strip.size(); ++i) {
    const path triangle{strip[i], strip[i + 1], strip[i + 2]};
    if (r.has_contour_clip())
      draw_area(d, r, triangle, nullptr);
    else
      tarvex::send_polygon(d, plain, tarvex::round_path(triangle), nullptr);
  }
}

void draw_arc(HT_Renderer_Data* d, const HT_Rendition* r, const point& center, double rx,
              double ry, double start, double end, double rotation, const HT_RGB32* color) {
  const path line = tarvex::arc_path(center, rx, ry, start, end, rotation);
  if (line.empty()) {
    tarvex::count_dropped();
    return;
  }
  // A polyline has no colour of its own: the arc's colour goes into the rendition.
  HT_Rendition own = tarvex::copy_of(r);
  if (color != nullptr) own.set_color(*color, false);
  const bool dash_here = own.line_pattern() != 0 && own.adaptive_pattern();
  if (dash_here || own.has_contour_clip()) {
    draw_line(d, own, line, dash_here);
    return;
  }
  tarvex::send_polyline(d, own, tarvex::round_path(line));
}

template <class Fn>
void install(HT_Renderer_Data* d, bool keep_existing, int index, Fn routine) {
  if (keep_existing && d->actions()[index].callback != nullptr) return;
  d->actions().set(index, d, routine, true);
}

// Runs the device's action for a rounded floating-point primitive; a device
// without that action cannot draw it.
template <class Fn, class... Args>
void run_device_action(HT_Renderer_Data* d, int index, Args... args) {
  const Fn callback = d->actions().get<Fn>(index);
  if (callback == nullptr) {
    tarvex::count_dropped();
    return;
  }
  HT_Renderer_Data* device = d->actions()[index].device;
  callback(device != nullptr ? device : d, args...);
}

}  // namespace

void HT_Renderer_Data::set_standard_actions(bool keep_existing) {
  install<HT_DC_Polytriangle_Action>(this, keep_existing, HT_ACTION_DC_POLYTRIANGLE,
                                     &HD_Standard_Draw_DC_Polytriangle);
  install<HT_DCI_Polytriangle_Action>(this, keep_existing, HT_ACTION_DCI_POLYTRIANGLE,
                                      &HD_Standard_Draw_DCI_Polytriangle);
  install<HT_DC_Polyline_Action>(this, keep_existing, HT_ACTION_DC_POLYLINE,
                                 &HD_Standard_Draw_DC_Polyline);
  install<HT_DCI_Polyline_Action>(this, keep_existing, HT_ACTION_DCI_POLYLINE,
                                  &HD_Standard_Draw_DCI_Polyline);
  install<HT_DC_Polygon_Action>(this, keep_existing, HT_ACTION_DC_POLYGON_WITH_COLOR,
                                &HD_Standard_Draw_DC_Polygon);
  install<HT_DCI_Polygon_Action>(this, keep_existing, HT_ACTION_DCI_POLYGON_WITH_COLOR,
                                 &HD_Standard_Draw_DCI_Polygon);
  install<HT_DC_Elliptical_Arc_Action>(this, keep_existing, HT_ACTION_DC_ELLIPTICAL_ARC,
                                       &HD_Standard_Draw_DC_Elliptical_Arc);
  install<HT_DCI_Elliptical_Arc_Action>(this, keep_existing, HT_ACTION_DCI_ELLIPTICAL_ARC,
                                        &HD_Standard_Draw_DCI_Elliptical_Arc);
  install<HT_DC_Dot_Action>(this, keep_existing, HT_ACTION_DC_DOT_WITH_COLOR,
                            &HD_Standard_Draw_DC_Dot);
  install<HT_DCI_Dot_Action>(this, keep_existing, HT_ACTION_DCI_DOT_WITH_COLOR,
                             &HD_Standard_Draw_DCI_Dot);
  install<HT_DC_Shared_Image_Action>(this, keep_existing, HT_ACTION_DC_IMAGE,
                                     &HD_Standard_Draw_DC_Image);
  install<HT_DCI_Shared_Image_Action>(this, keep_existing, HT_ACTION_DCI_IMAGE,
                                      &HD_Standard_Draw_DCI_Image);
  install<HT_DCI_Bitonal_Image_Action>(this, keep_existing, HT_ACTION_DCI_BITONAL_IMAGE,
                                       &HD_Standard_Draw_DCI_Bitonal_Image);
  install<HT_DC_Pixel_Image_Action>(this, keep_existing, HT_ACTION_DC_INDEX8_IMAGE,
                                    &HD_Standard_Draw_DC_Index8_Image);
  install<HT_DCI_Pixel_Image_Action>(this, keep_existing, HT_ACTION_DCI_INDEX8_IMAGE,
                                     &HD_Standard_Draw_DCI_Index8_Image);
  install<HT_DC_Pixel_Image_Action>(this, keep_existing, HT_ACTION_DC_RGB32_IMAGE,
                                    &HD_Standard_Draw_DC_RGB32_Image);
  install<HT_DCI_Pixel_Image_Action>(this, keep_existing, HT_ACTION_DCI_RGB32_IMAGE,
                                     &HD_Standard_Draw_DCI_RGB32_Image);
}

// --- Polylines --------------------------------------------------------------------

void HD_Standard_Draw_DCI_Polyline(HT_Renderer_Data* d, const HT_Rendition* r, int count,
                                   const HT_DCI_Point* points) {
  if (d == nullptr || count <= 0) return;
  if (points == nullptr) return tarvex::count_dropped();
  draw_line(d, tarvex::copy_of(r), tarvex::to_path(count, points), false);
}

void HD_Standard_Draw_DC_Polyline(HT_Renderer_Data* d, const HT_Rendition* r, int count,
                                  const HT_Point* points) {
  if (d == nullptr || count <= 0) return;
  if (points == nullptr) return tarvex::count_dropped();
  // Clipped in floating point, before rounding; otherwise the device draws it.
  if (has_clip(r)) return draw_line(d, *r, tarvex::to_path(count, points), false);
  std::vector<HT_DCI_Point> rounded;
  for (int i = 0; i < count; ++i) rounded.push_back(tarvex::round_point(points[i]));
  run_device_action<HT_DCI_Polyline_Action>(d, HT_ACTION_DCI_POLYLINE, r, count, rounded.data());
}

// --- Polygons ---------------------------------------------------------------------

void HD_Standard_Draw_DCI_Polygon(HT_Renderer_Data* d, const HT_Rendition* r, int count,
                                  const HT_DCI_Point* points, const HT_RGB32* color) {
  if (d == nullptr || count <= 0) return;
  if (points == nullptr) return tarvex::count_dropped();
  if (count < 3) return;  // no area
  draw_area(d, tarvex::copy_of(r), tarvex::to_path(count, points), color);
}

void HD_Standard_Draw_DC_Polygon(HT_Renderer_Data* d, const HT_Rendition* r, int count,
                                 const HT_Point* points, const HT_RGB32* color) {
  if (d == nullptr || count <= 0) return;
  if (points == nullptr) return tarvex::count_dropped();
  if (count < 3) return;  // no area
  if (count > max_polygon_vertices || has_clip(r))
    return draw_area(d, tarvex::copy_of(r), tarvex::to_path(count, points), color);
  std::vector<HT_DCI_Point> rounded;
  for (int i = 0; i < count; ++i) rounded.push_back(tarvex::round_point(points[i]));
  run_device_action<HT_DCI_Polygon_Action>(d, HT_ACTION_DCI_POLYGON_WITH_COLOR, r, count,
                                           rounded.data(), color);
}

// --- Triangle strips --------------------------------------------------------------

void HD_Standard_Draw_DCI_Polytriangle(HT_Renderer_Data* d, const HT_Rendition* r, int count,
                                       const HT_DCI_Point* points) {
  if (d == nullptr || count <= 0) return;
  if (points == nullptr) return tarvex::count_dropped();
  if (count < 3) return;  // no triangle
  draw_strip(d, tarvex::copy_of(r), tarvex::to_path(count, points));
}

void HD_Standard_Draw_DC_Polytriangle(HT_Renderer_Data* d, const HT_Rendition* r, int count,
                                      const HT_Point* points) {
  if (d == nullptr || count <= 0) return;
  if (points == nullptr) return tarvex::count_dropped();
  if (has_clip(r)) return draw_strip(d, *r, tarvex::to_path(count, points));
  std::vector<HT_DCI_Point> rounded;
  for (int i = 0; i < count; ++i) rounded.push_back(tarvex::round_point(points[i]));
  run_device_action<HT_DCI_Polytriangle_Action>(d, HT_ACTION_DCI_POLYTRIANGLE, r, count,
                                                rounded.data());
}

// --- Dots -------------------------------------------------------------------------

void HD_Standard_Draw_DCI_Dot(HT_Renderer_Data* d, const HT_Rendition* r, const HT_DCI_Point* point,
                              const HT_RGB32* color) {
  if (d == nullptr) return;
  if (point == nullptr) return tarvex::count_dropped();
  if (has_clip(r)) {
    if (tarvex::inside(region_of(*r), tarvex::to_point(*point)))
      tarvex::send_dot(d, tarvex::unclipped(r), *point, color);
    return;
  }
  // The device did not draw the dot itself: it comes back as a line of no
  // length, which the pen draws as a dot.
  HT_Rendition own = tarvex::solid_unclipped(r);
  if (color != nullptr) own.set_color(*color, false);
  tarvex::send_polyline(d, own, {*point, *point});
}

void HD_Standard_Draw_DC_Dot(HT_Renderer_Data* d, const HT_Rendition* r, const HT_Point* point,
                             const HT_RGB32* color) {
  if (d == nullptr) return;
  if (point == nullptr) return tarvex::count_dropped();
  const HT_DCI_Point rounded = tarvex::round_point(*point);
  if (has_clip(r)) {
    if (tarvex::inside(region_of(*r), tarvex::to_point(*point)))
      tarvex::send_dot(d, tarvex::unclipped(r), rounded, color);
    return;
  }
  run_device_action<HT_DCI_Dot_Action>(d, HT_ACTION_DCI_DOT_WITH_COLOR, r, &rounded, color);
}

// --- Elliptical arcs --------------------------------------------------------------

void HD_Standard_Draw_DCI_Elliptical_Arc(HT_Renderer_Data* d, const HT_Rendition* r,
                                         const HT_DCI_Point* center, const HT_DCI_Point* radii,
                                         double start, double end, double rotation,
                                         const HT_RGB32* color) {
  if (d == nullptr) return;
  if (center == nullptr || radii == nullptr) return tarvex::count_dropped();
  draw_arc(d, r, tarvex::to_point(*center), radii->x, radii->y, start, end, rotation, color);
}

void HD_Standard_Draw_DC_Elliptical_Arc(HT_Renderer_Data* d, const HT_Rendition* r,
                                        const HT_Point* center, const HT_Point* radii, double start,
                                        double end, double rotation, const HT_RGB32* color) {
  if (d == nullptr) return;
  if (center == nullptr || radii == nullptr) return tarvex::count_dropped();
  // A clipped arc is flattened here, in floating point: handed on as an
  // integer arc it would come back with the same clip.
  if (has_clip(r)) {
    const point c = tarvex::to_point(*center);
    return draw_arc(d, r, c, tarvex::finite_coordinate(radii->x),
                    tarvex::finite_coordinate(radii->y), start, end, rotation, color);
  }
  const HT_DCI_Point c = tarvex::round_point(*center);
  const HT_DCI_Point radius = tarvex::round_point(*radii);
  run_device_action<HT_DCI_Elliptical_Arc_Action>(d, HT_ACTION_DCI_ELLIPTICAL_ARC, r, &c, &radius,
                                                  start, end, rotation, color);
}

// The image routines are in standard_images.cpp.
