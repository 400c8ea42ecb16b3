// A contour clip region in double precision and the clipping of a path
// against it: the pieces of a polyline that lie inside the region (even-odd
// rule over all contours), with the crossing points computed exactly.
#pragma once

#include <vector>

#include "host/rendition.h"
#include "routine_support.h"

namespace tarvex {

// The region's closed contours with finite coordinates.
struct clip_region {
  std::vector<path> contours;
};

clip_region region_of(const HT_Contour_Set_Data& set);

// True when the point lies inside the region (even-odd rule).
bool inside(const clip_region& region, const point& p);

// The inside pieces of an open path, in order along it. Consecutive inside
// stretches are joined, so a path wholly inside comes back as one piece equal
// to the input. A one-point path comes back when its point is inside.
std::vector<path> clip_path(const clip_region& region, const path& line);

}  // namespace tarvex
