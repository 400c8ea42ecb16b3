// Elliptical arcs as polylines: the points of an arc of an ellipse, close
// enough that no chord strays more than half a device unit from the curve.
#pragma once

#include "routine_support.h"

namespace tarvex {

// Chord error allowed between the curve and the polyline, device units.
inline constexpr double arc_chord_error = 0.5;
// The most segments one arc becomes.
inline constexpr int max_arc_segments = 4096;

// The arc of the ellipse about center with radii rx (along the rotated x axis)
// and ry, from parameter angle start to end (radians), the axes turned by
// rotation. An end below start sweeps on through 2 pi; a sweep of a full turn
// or more gives the closed ellipse (last point equal to the first); an equal
// start and end give the single start point. Non-finite angles give nothing.
path arc_path(const point& center, double rx, double ry, double start, double end,
              double rotation);

}  // namespace tarvex
