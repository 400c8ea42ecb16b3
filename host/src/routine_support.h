// Shared helpers of the host's standard drawing routines: the host rounding of
// device values, points in double precision, renditions derived from the
// primitive's own, and the dispatch of simpler actions to the device's table.
#pragma once

#include <cstdint>
#include <vector>

#include "host/actions.h"
#include "host/rendition.h"
#include "host/types.h"

namespace tarvex {

// A device point in double precision; every coordinate is finite.
struct point {
  double x = 0, y = 0;
};
using path = std::vector<point>;

// A float coordinate as a finite double: NaN becomes 0, and values beyond the
// 32-bit range are clamped to it, so the geometry never meets NaN or infinity.
double finite_coordinate(double v);
point to_point(const HT_Point& p);
point to_point(const HT_DCI_Point& p);
path to_path(int count, const HT_Point* points);
path to_path(int count, const HT_DCI_Point* points);

// Host rounding: add 0.5 and truncate toward zero for values of 0 or more,
// subtract 0.499999 and truncate toward zero otherwise; clamped to 32 bits,
// NaN gives 0.
std::int32_t round_device(double v);
HT_DCI_Point round_point(const point& p);
HT_DCI_Point round_point(const HT_Point& p);
std::vector<HT_DCI_Point> round_path(const path& p);

// Counts a primitive that nothing can draw.
void count_dropped();

// A copy of the primitive's rendition (the host's defaults when it has none).
HT_Rendition copy_of(const HT_Rendition* r);
// The copy without its contour clip.
HT_Rendition unclipped(const HT_Rendition* r);
// The copy without its contour clip and with a solid line pattern.
HT_Rendition solid_unclipped(const HT_Rendition* r);

// The device's own actions. A record without a callback cannot draw, so the
// primitive is counted as dropped.
void send_polyline(HT_Renderer_Data* d, const HT_Rendition& r, const std::vector<HT_DCI_Point>& p);
void send_polygon(HT_Renderer_Data* d, const HT_Rendition& r, const std::vector<HT_DCI_Point>& p,
                  const HT_RGB32* color);
void send_dot(HT_Renderer_Data* d, const HT_Rendition& r, const HT_DCI_Point& p,
              const HT_RGB32* color);

}  // namespace tarvex
