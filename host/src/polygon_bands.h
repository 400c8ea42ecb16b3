// Decomposition of a filled area into polygons of bounded size: the subject
// (even-odd over its contours), optionally intersected with a contour clip
// region (even-odd too), cut into trapezoids and joined into polygons again.
#pragma once

#include <cstddef>
#include <vector>

#include "contour_clip.h"
#include "host/types.h"

namespace tarvex {

// Told now and then how far the work on one large area has got (done of
// total units); answers true to stop the work.
class work_watch {
 public:
  virtual bool stop(std::size_t done, std::size_t total) = 0;

 protected:
  ~work_watch() = default;
};

// The area as polygons in device units, each of at most max_vertices points,
// in time O((n + k) log n) for n edges with k crossings. Vertices are rounded
// to device units first; pieces share their edges exactly (the same points),
// so together they cover the area without gaps or overlaps. Each piece is one
// outline that never runs round a hole (it may touch itself at a point).
// Pieces of no area are left out. Concave, self-crossing and multi-contour subjects and clips all work.
// With a watch, the work is told to it every few thousand steps; when it
// answers stop, no pieces come back.
// REQUIRES: max_vertices >= 4.
std::vector<std::vector<HT_DCI_Point>> fill_pieces(const std::vector<path>& subject,
                                                   const clip_region* clip, int max_vertices,
                                                   work_watch* watch = nullptr);

// The same area by the older band decomposition: every vertex and crossing
// height cuts all of the area, and the bands are sorted one by one, so it
// grows with the number of bands times the number of edges. Kept for clipped
// polygons within the device's limit, whose pieces stay as they have always
// been sent.
std::vector<std::vector<HT_DCI_Point>> band_pieces(const std::vector<path>& subject,
                                                   const clip_region* clip, int max_vertices);

}  // namespace tarvex
