// Elliptical arcs come back as polylines: ends at the start and end angles,
// within half a device unit of the curve (plus the rounding of the points),
// a full turn closed, the arc's colour in the rendition, clips applied and
// adaptive patterns laid along the arc as solid dashes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "recording_device.h"

namespace {

using namespace test_geometry;
// Feeds elliptical arcs to the standard drawing routines with a recording device and measures the
// polylines that come back. For the accuracy test an arc_case describes the input, ellipse
// computes the true curve from it, and distance_to_line tells how far a curve point lies from the
// recorded line. The other tests check a limit on the number of points, clipping, and dash
// patterns by adding up the lengths of the recorded lines.
constexpr double pi = std::numbers::pi;

// Angles are in radians. The closed flag asks for first and last points that are identical, not
// just close.
struct arc_case {
  const char* name;
  HT_DCI_Point center, radii;
  double start, end, rotation;
  bool closed;
};

// The reference curve. The parameter t is the angle before the radii are applied, and the rotation
// comes last. For the rotated ellipse below, t = 0 gives x = -300 + 300 cos 30° = -40.2 and y =
// 200 + 300 sin 30° = 350. It holds a reference, so the arc_case must outlive it.
struct ellipse {
  const arc_case& c;
  double x(double t) const {
    return c.center.x + c.radii.x * std::cos(t) * std::cos(c.rotation) -
           c.radii.y * std::sin(t) * std::sin(c.rotation);
  }
  double y(double t) const {
    return c.center.y + c.radii.x * std::cos(t) * std::sin(c.rotation) +
           c.radii.y * std::sin(t) * std::cos(c.rotation);
  }
};

// Projects the point onto each segment and keeps the smallest distance. For a segment from (0, 0)
// to (10, 0) and the point (13, 4), t is 1.3, is clamped to 1, and the distance is 5. A line with
// fewer than two points returns 1e300, which fails the tolerance check.
double distance_to_line(const polygon& line, double x, double y) {
  double best = 1e300;
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    const double ax = line[i].x, ay = line[i].y;
    const double dx = line[i + 1].x - ax, dy = line[i + 1].y - ay, len2 = dx * dx + dy * dy;
    // Rounding can make neighbouring points equal, so a segment without length is measured from
    // its start instead of dividing by zero.
    double t = len2 > 0 ? ((x - ax) * dx + (y - ay) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    best = std::min(best, std::hypot(x - ax - t * dx, y - ay - t * dy));
  }
  return best;
}

TEST(Arc_Breakdown, ArcsBecomePolylinesCloseToTheCurve) {
  // The single precision case sweeps slightly more than 2 pi, as a float full turn does, and must
  // still close instead of becoming a tiny arc.
  const arc_case cases[] = {
      {"quarter circle", {1000, 500, 0}, {100, 100, 0}, 0, pi / 2, 0, false},
      {"full circle", {1000, 500, 0}, {200, 200, 0}, 0, 2 * pi, 0, true},
      {"full turn in single precision", {0, 0, 0}, {5000, 5000, 0}, 1, 1 + 6.2831854820251465,
       0, true},
      {"end below start sweeps through 0", {1000, 500, 0}, {100, 100, 0}, 3 * pi / 2, pi / 2, 0,
       false},
      {"rotated ellipse", {-300, 200, 0}, {300, 100, 0}, 0, pi, pi / 6, false},
      {"flat ellipse, full turn", {0, 0, 0}, {4000, 3, 0}, -pi, pi, 0.3, true},
      {"tiny circle", {7, 7, 0}, {1, 1, 0}, 0, 2 * pi, 0, true},
  };
  for (const arc_case& c : cases) {
    SCOPED_TRACE(c.name);
    Recording_Device device;
    HT_Rendition r;
    const HT_RGB32 color = HT_RGB32::rgb(200, 0, 0);
    HD_Standard_Draw_DCI_Elliptical_Arc(&device, &r, &c.center, &c.radii, c.start, c.end,
                                        c.rotation, &color);
    ASSERT_EQ(device.lines.size(), 1u);
    const polygon& line = device.lines[0].points;
    EXPECT_EQ(device.lines[0].rendition.color(), color);
    const ellipse e{c};
    // The ends are rounded to whole units, so each coordinate may be off by up to half a unit.
    EXPECT_NEAR(line.front().x, e.x(c.start), 0.5);
    EXPECT_NEAR(line.front().y, e.y(c.start), 0.5);
    EXPECT_NEAR(line.back().x, e.x(c.end), 0.5);
    EXPECT_NEAR(line.back().y, e.y(c.end), 0.5);
    if (c.closed) {
      EXPECT_EQ(line.front().x, line.back().x);
      EXPECT_EQ(line.front().y, line.back().y);
    }
    // Every point of the curve is near the polyline.
    double sweep = c.end - c.start;
    // From 3 pi / 2 to pi / 2 the difference is -pi, which becomes a sweep of pi through angle 0.
    if (sweep < 0) sweep += 2 * pi;
    // Dense enough for the largest case: a full turn at radius 5000 is sampled about every 1.6
    // units.
    const int samples = 20000;
    double worst = 0;
    for (int i = 0; i <= samples; ++i) {
      const double t = c.start + sweep * i / samples;
      worst = std::max(worst, distance_to_line(line, e.x(t), e.y(t)));
    }
    // Rounding both coordinates moves a point by at most sqrt(0.5), about 0.71, so the limit is
    // about 1.21 units.
    EXPECT_LE(worst, 0.5 + std::sqrt(0.5)) << "half a unit plus the rounding of the points";
  }
}

TEST(Arc_Breakdown, HugeArcsHaveABoundedNumberOfPoints) {
  Recording_Device device;
  HT_Rendition r;
  // Close to the 32-bit limit. Staying within half a unit at this radius would take about 140,000
  // chords, so the limit on points has to win over the accuracy.
  const HT_DCI_Point center{0, 0, 0}, radii{2000000000, 2000000000, 0};
  HD_Standard_Draw_DCI_Elliptical_Arc(&device, &r, &center, &radii, 0, 2 * pi, 0, nullptr);
  ASSERT_EQ(device.lines.size(), 1u);
  EXPECT_LE(device.lines[0].points.size(), 4097u);
  // A lower bound as well, so that the limit is not met by drawing a crude polygon.
  EXPECT_GT(device.lines[0].points.size(), 1000u);
}

TEST(Arc_Breakdown, ClippedArcsComeBackAsTheirInsidePieces) {
  Recording_Device device;
  // The clip is so large that in effect it keeps everything with x >= 0.
  HT_Smart_Pointer<HT_Rendition> r = clipped_rendition({square(0, -1000, 1000, 1000)});
  const HT_Point center{0, 0, 0}, radii{500, 500, 0};
  HD_Standard_Draw_DC_Elliptical_Arc(&device, r.get(), &center, &radii, 0, 2 * pi, 0, nullptr);
  // The arc begins at (500, 0), in the middle of the visible half. The quarter before the end and
  // the quarter after the start therefore stay two separate lines.
  ASSERT_EQ(device.lines.size(), 2u) << "the right half, cut where the circle starts";
  double total = 0;
  for (const recorded_line& l : device.lines) {
    EXPECT_FALSE(l.rendition.has_contour_clip());
    for (const HT_DCI_Point& p : l.points) EXPECT_GE(p.x, 0);
    total += length(l.points);
  }
  // Two quarters of a circle of radius 500 make about 1571 units. The tolerance allows for chords
  // and rounding.
  EXPECT_NEAR(total, pi * 500, 2);
}

TEST(Arc_Breakdown, AdaptivePatternsStretchAlongTheArc) {
  Recording_Device device;
  HT_Rendition r;
  r.set_line_pattern(17);  // fine dashes: 60 % dash, 40 % gap
  r.set_line_pattern_flag(1);
  r.set_line_weight(3);
  const HT_DCI_Point center{0, 0, 0}, radii{1000, 1000, 0};
  HD_Standard_Draw_DCI_Elliptical_Arc(&device, &r, &center, &radii, 0, pi, 0, nullptr);
  // With more than ten repetitions the gaps are short, so the straight distance measured at the
  // end is close to the distance along the arc.
  ASSERT_GT(device.lines.size(), 10u);
  double dashes = 0;
  for (const recorded_line& l : device.lines) {
    EXPECT_EQ(l.rendition.line_pattern(), 0) << "dashes are solid";
    EXPECT_EQ(l.rendition.line_weight(), 3);
    dashes += length(l.points);
  }
  // The half circle is about 3142 units long, so the dashes should add up to about 1885, give or
  // take 31.
  EXPECT_NEAR(dashes, 0.6 * pi * 1000, 0.01 * pi * 1000);
  EXPECT_EQ(device.lines.front().points.front().x, 1000) << "the first dash starts the arc";
  // A whole number of repetitions: the last gap ends exactly at the arc's end.
  const double gap_at_end = distance_to_line(device.lines.back().points, -1000, 0);
  // Each recorded line is one dash and so stands for one repetition. With 20 lines a repetition
  // would be 157 units long and its gap 63.
  EXPECT_NEAR(gap_at_end, 0.4 * pi * 1000 / static_cast<double>(device.lines.size()), 2);
}

}  // namespace
