// Decomposition of a filled area into polygons of bounded size: the subject
// (even-odd over its contours), optionally intersected with a contour clip
// region (even-odd too), cut into horizontal bands at every vertex and every
// edge crossing, and the bands' trapezoids joined into polygons again.
#pragma once

#include <vector>

#include "contour_clip.h"
#include "host/types.h"

namespace tarvex {

// The area as polygons in device units, each of at most max_vertices points.
// Neighbouring pieces share their edges exactly (the same rounded points), so
// together they cover the area without gaps or overlaps. Pieces of no area are
// left out. Concave, self-crossing and multi-contour subjects and clips all
// work.
// REQUIRES: max_vertices >= 4.
std::vector<std::vector<HT_DCI_Point>> fill_pieces(const std::vector<path>& subject,
                                                   const clip_region* clip, int max_vertices);

}  // namespace tarvex
