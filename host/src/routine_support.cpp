// Shared helpers of the host's standard drawing routines: rounding, point
// conversion, derived renditions and the dispatch to the device's action table.
// The dropped-primitive count is process-wide, like the host's single thread.
#include "routine_support.h"

#include <cmath>
#include <limits>

#include "host/renderer.h"
#include "host/standard_routines.h"

namespace tarvex {

namespace {

// Carries geometry from a caller's points to the device's actions. to_path turns points into
// doubles clamped to the 32-bit range, round_path brings results back to integer device points,
// and the send functions pass them with a rendition to the action table. A primitive whose action
// is missing is only counted here.
long dropped_primitives = 0;

// Both limits fit a double exactly, so the comparisons below lose nothing to rounding.
constexpr double int32_min = static_cast<double>(std::numeric_limits<std::int32_t>::min());
constexpr double int32_max = static_cast<double>(std::numeric_limits<std::int32_t>::max());

// Runs the action of index in the device's table with the record's device.
template <class Fn, class... Args>
void run_device_action(HT_Renderer_Data* d, int index, Args... args) {
  const Fn callback = d->actions().get<Fn>(index);
  // A missing action is no error for the caller: the primitive is skipped and shows only in the
  // count.
  if (callback == nullptr) {
    count_dropped();
    return;
  }
  // The record's own device goes to the callback; d stands in only when the record names none.
  HT_Renderer_Data* device = d->actions()[index].device;
  callback(device != nullptr ? device : d, args...);
}

}  // namespace

void count_dropped() { ++dropped_primitives; }

double finite_coordinate(double v) {
  // NaN fails both comparisons below and would pass through unchanged, so it is caught first.
  // Infinities end at the limits.
  if (std::isnan(v)) return 0;
  if (v < int32_min) return int32_min;
  if (v > int32_max) return int32_max;
  return v;
}

point to_point(const HT_Point& p) { return {finite_coordinate(p.x), finite_coordinate(p.y)}; }
point to_point(const HT_DCI_Point& p) { return {static_cast<double>(p.x), static_cast<double>(p.y)}; }

path to_path(int count, const HT_Point* points) {
  path out;
  // Tested before reserve, because a negative count cast to size_t would ask for an enormous
  // block.
  if (count <= 0 || points == nullptr) return out;
  out.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) out.push_back(to_point(points[i]));
  return out;
}

path to_path(int count, const HT_DCI_Point* points) {
  path out;
  if (count <= 0 || points == nullptr) return out;
  out.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) out.push_back(to_point(points[i]));
  return out;
}

std::int32_t round_device(double v) {
  if (std::isnan(v)) return 0;
  // Halves go upwards on both sides of zero: 2.5 becomes 3.0 and gives 3, while -2.5 becomes
  // -2.999999 and gives -2; -2.6 gives -3.
  const double rounded = std::trunc(v >= 0 ? v + 0.5 : v - 0.499999);
  // Clamped before the cast, since converting an out-of-range double to an integer is undefined.
  if (rounded >= int32_max) return std::numeric_limits<std::int32_t>::max();
  if (rounded <= int32_min) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(rounded);
}

HT_DCI_Point round_point(const point& p) { return {round_device(p.x), round_device(p.y), 0}; }

HT_DCI_Point round_point(const HT_Point& p) {
  return {round_device(p.x), round_device(p.y), round_device(p.z)};
}

std::vector<HT_DCI_Point> round_path(const path& p) {
  std::vector<HT_DCI_Point> out;
  out.reserve(p.size());
  for (const point& q : p) out.push_back(round_point(q));
  return out;
}

HT_Rendition copy_of(const HT_Rendition* r) { return r != nullptr ? HT_Rendition(*r) : HT_Rendition(); }

// The copy holds its own reference to the clip region, so clearing it here leaves r and its region
// in place.
HT_Rendition unclipped(const HT_Rendition* r) {
  HT_Rendition copy = copy_of(r);
  copy.set_contour_clip(nullptr);
  return copy;
}

// Only the clip and the line pattern change; colour, weight, ends and joins stay as in r.
HT_Rendition solid_unclipped(const HT_Rendition* r) {
  HT_Rendition copy = unclipped(r);
  copy.set_line_pattern(0);
  return copy;
}

void send_polyline(HT_Renderer_Data* d, const HT_Rendition& r, const std::vector<HT_DCI_Point>& p) {
  // An empty path is left out without being counted as dropped.
  if (p.empty()) return;
  // The action receives pointers to the caller's rendition and points, not copies.
  run_device_action<HT_DCI_Polyline_Action>(d, HT_ACTION_DCI_POLYLINE, &r,
                                            static_cast<int>(p.size()), p.data());
}

void send_polygon(HT_Renderer_Data* d, const HT_Rendition& r, const std::vector<HT_DCI_Point>& p,
                  const HT_RGB32* color) {
  if (p.empty()) return;
  // A null color is handed on as it is.
  run_device_action<HT_DCI_Polygon_Action>(d, HT_ACTION_DCI_POLYGON_WITH_COLOR, &r,
                                           static_cast<int>(p.size()), p.data(), color);
}

void send_dot(HT_Renderer_Data* d, const HT_Rendition& r, const HT_DCI_Point& p,
              const HT_RGB32* color) {
  run_device_action<HT_DCI_Dot_Action>(d, HT_ACTION_DCI_DOT_WITH_COLOR, &r, &p, color);
}

}  // namespace tarvex

// The total only grows and cannot be reset, so the drops of one plot are the difference between
// two readings.
long HD_Standard_Routine_Dropped() { return tarvex::dropped_primitives; }
