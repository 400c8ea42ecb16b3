// The host's standard drawing routines and their installation in a device's
// action table. Floating-point ("DC") primitives are rounded to device pixels
// and come back as the device's integer ("DCI") actions. Breakdowns that need
// real geometry (arcs, dashes, hatching, contour clipping, splitting large
// polygons, image conversion) are not done yet: such a primitive is dropped
// and counted in HD_Standard_Routine_Dropped().
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "host/renderer.h"
#include "host/rendition.h"
#include "host/standard_routines.h"

namespace {

// The largest polygon the device's polygon action is given at once.
constexpr int max_polygon_vertices = 1024;

long dropped_primitives = 0;

void drop() { ++dropped_primitives; }

// Device rounding: add 0.5 and truncate toward zero for values of 0 or more,
// subtract 0.499999 and truncate toward zero otherwise (clamped to 32 bits).
std::int32_t round_device(float value) {
  const double v = value;
  if (std::isnan(v)) return 0;
  const double rounded = std::trunc(v >= 0 ? v + 0.5 : v - 0.499999);
  if (rounded >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
    return std::numeric_limits<std::int32_t>::max();
  }
  if (rounded <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
    return std::numeric_limits<std::int32_t>::min();
  }
  return static_cast<std::int32_t>(rounded);
}

HT_DCI_Point round_point(const HT_Point& p) {
  return {round_device(p.x), round_device(p.y), round_device(p.z)};
}

std::vector<HT_DCI_Point> round_points(int count, const HT_Point* points) {
  std::vector<HT_DCI_Point> out;
  out.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) out.push_back(round_point(points[i]));
  return out;
}

// Runs the action of index in the device's table with the record's device.
template <class Fn, class... Args>
void run_device_action(HT_Renderer_Data* d, int index, Args... args) {
  const Fn callback = d->actions().get<Fn>(index);
  if (callback == nullptr) {
    drop();
    return;
  }
  HT_Renderer_Data* device = d->actions()[index].device;
  callback(device != nullptr ? device : d, args...);
}

// Fn is the action type of the index, so a routine of the wrong signature does not compile.
template <class Fn>
void install(HT_Renderer_Data* d, bool keep_existing, int index, Fn routine) {
  if (keep_existing && d->actions()[index].callback != nullptr) return;
  d->actions().set(index, d, routine, true);
}

}  // namespace

long HD_Standard_Routine_Dropped() { return dropped_primitives; }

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

// --- Floating-point primitives: rounded, then the device's integer action ---------

void HD_Standard_Draw_DC_Polyline(HT_Renderer_Data* d, const HT_Rendition* r, int count,
                                  const HT_Point* points) {
  if (d == nullptr || count <= 0 || points == nullptr) return;
  const std::vector<HT_DCI_Point> rounded = round_points(count, points);
  run_device_action<HT_DCI_Polyline_Action>(d, HT_ACTION_DCI_POLYLINE, r, count, rounded.data());
}

void HD_Standard_Draw_DC_Polygon(HT_Renderer_Data* d, const HT_Rendition* r, int count,
                                 const HT_Point* points, const HT_RGB32* color) {
  if (d == nullptr || count <= 0 || points == nullptr) return;
  // Not yet broken down: a polygon beyond the device's vertex limit (it must be
  // split along real geometry) and a contour-clipped one are dropped and counted.
  if (count > max_polygon_vertices || (r != nullptr && r->has_contour_clip())) {
    drop();
    return;
  }
  const std::vector<HT_DCI_Point> rounded = round_points(count, points);
  run_device_action<HT_DCI_Polygon_Action>(d, HT_ACTION_DCI_POLYGON_WITH_COLOR, r, count,
                                           rounded.data(), color);
}

void HD_Standard_Draw_DC_Polytriangle(HT_Renderer_Data* d, const HT_Rendition* r, int count,
                                      const HT_Point* points) {
  if (d == nullptr || count <= 0 || points == nullptr) return;
  const std::vector<HT_DCI_Point> rounded = round_points(count, points);
  run_device_action<HT_DCI_Polytriangle_Action>(d, HT_ACTION_DCI_POLYTRIANGLE, r, count,
                                                rounded.data());
}

void HD_Standard_Draw_DC_Dot(HT_Renderer_Data* d, const HT_Rendition* r, const HT_Point* point,
                             const HT_RGB32* color) {
  if (d == nullptr || point == nullptr) return;
  const HT_DCI_Point rounded = round_point(*point);
  run_device_action<HT_DCI_Dot_Action>(d, HT_ACTION_DCI_DOT_WITH_COLOR, r, &rounded, color);
}

void HD_Standard_Draw_DC_Elliptical_Arc(HT_Renderer_Data* d, const HT_Rendition* r,
                                        const HT_Point* center, const HT_Point* radii, double start,
                                        double end, double rotation, const HT_RGB32* color) {
  if (d == nullptr || center == nullptr || radii == nullptr) return;
  const HT_DCI_Point c = round_point(*center);
  const HT_DCI_Point radius = round_point(*radii);
  run_device_action<HT_DCI_Elliptical_Arc_Action>(d, HT_ACTION_DCI_ELLIPTICAL_ARC, r, &c, &radius,
                                                  start, end, rotation, color);
}

void HD_Standard_Draw_DC_Image(HT_Renderer_Data* d, const HT_Rendition* r, const HT_Point* start,
                               HT_Shared_Image* image) {
  if (d == nullptr || start == nullptr) return;
  const HT_DCI_Point s = round_point(*start);
  run_device_action<HT_DCI_Shared_Image_Action>(d, HT_ACTION_DCI_IMAGE, r, &s, image);
}

void HD_Standard_Draw_DC_Index8_Image(HT_Renderer_Data* d, const HT_Rendition* r,
                                      const HT_Point* start, const HT_Point* end, int row_bytes,
                                      const unsigned char* pixels) {
  if (d == nullptr || start == nullptr || end == nullptr) return;
  const HT_DCI_Point s = round_point(*start);
  const HT_DCI_Point e = round_point(*end);
  run_device_action<HT_DCI_Pixel_Image_Action>(d, HT_ACTION_DCI_INDEX8_IMAGE, r, &s, &e, row_bytes,
                                               pixels);
}

void HD_Standard_Draw_DC_RGB32_Image(HT_Renderer_Data* d, const HT_Rendition* r,
                                     const HT_Point* start, const HT_Point* end, int row_bytes,
                                     const unsigned char* pixels) {
  if (d == nullptr || start == nullptr || end == nullptr) return;
  const HT_DCI_Point s = round_point(*start);
  const HT_DCI_Point e = round_point(*end);
  run_device_action<HT_DCI_Pixel_Image_Action>(d, HT_ACTION_DCI_RGB32_IMAGE, r, &s, &e, row_bytes,
                                               pixels);
}

// --- Integer primitives the device handed back -------------------------------------
// Not yet broken down: each of these needs a breakdown into simpler actions
// (dashes, polygon splitting, clipping, arc flattening, hatch lines, image
// conversion). Until then the primitive is dropped and counted.

void HD_Standard_Draw_DCI_Polyline(HT_Renderer_Data*, const HT_Rendition*, int,
                                   const HT_DCI_Point*) {
  drop();
}

void HD_Standard_Draw_DCI_Polygon(HT_Renderer_Data*, const HT_Rendition*, int, const HT_DCI_Point*,
                                  const HT_RGB32*) {
  drop();
}

void HD_Standard_Draw_DCI_Polytriangle(HT_Renderer_Data*, const HT_Rendition*, int,
                                       const HT_DCI_Point*) {
  drop();
}

void HD_Standard_Draw_DCI_Dot(HT_Renderer_Data*, const HT_Rendition*, const HT_DCI_Point*,
                              const HT_RGB32*) {
  drop();
}

void HD_Standard_Draw_DCI_Elliptical_Arc(HT_Renderer_Data*, const HT_Rendition*,
                                         const HT_DCI_Point*, const HT_DCI_Point*, double, double,
                                         double, const HT_RGB32*) {
  drop();
}

void HD_Standard_Draw_DCI_Image(HT_Renderer_Data*, const HT_Rendition*, const HT_DCI_Point*,
                                HT_Shared_Image*) {
  drop();
}

void HD_Standard_Draw_DCI_Bitonal_Image(HT_Renderer_Data*, const HT_Rendition*, const HT_DCI_Point*,
                                        const HT_DCI_Point*, int, const unsigned char*, int) {
  drop();
}

void HD_Standard_Draw_DCI_Index8_Image(HT_Renderer_Data*, const HT_Rendition*, const HT_DCI_Point*,
                                       const HT_DCI_Point*, int, const unsigned char*) {
  drop();
}

void HD_Standard_Draw_DCI_RGB32_Image(HT_Renderer_Data*, const HT_Rendition*, const HT_DCI_Point*,
                                      const HT_DCI_Point*, int, const unsigned char*) {
  drop();
}

void HD_Fill_2DI_Polygon(HT_Renderer_Data*, const HT_Rendition*, int, const HT_DCI_Point*, int, int,
                         bool, bool) {
  drop();
}
