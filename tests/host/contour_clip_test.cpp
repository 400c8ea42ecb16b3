// Contour clips applied by the standard routines: polylines come back as their
// inside pieces, polygons and triangles as the pieces of their intersection
// with the region (even-odd over all contours), dots only when inside; nothing
// that comes back carries the clip.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recording_device.h"

namespace {

using namespace test_geometry;

// Draws lines, dots, polygons and triangles through the standard routines with a clipped rendition
// and compares what reaches the recording device with known results. Line and dot results are
// compared with exact coordinates. Area results may be cut into pieces in more than one way, so
// they are judged by their total area and by sampling points, with in_region as the reference for
// the clip. The shapes are global constants shared by the tests.
const std::vector<HT_Point> square_0_100 = square(0, 0, 100, 100);

// The clip is a list of contours. The pieces are listed in the order in which the line runs
// through them, and each keeps the line's direction.
struct line_case {
  const char* name;
  std::vector<std::vector<HT_Point>> clip;
  polygon line;
  std::vector<polygon> pieces;
};

TEST(Contour_Clip, PolylinesComeBackAsTheirInsidePieces) {
  // The results can be worked out by hand. The diagonal line follows y = x + 50, so it enters at
  // (0, 50) and leaves at (50, 100). In the last case the sloping side is x + y = 100, so the line
  // at x = 10 ends at y = 90.
  const std::vector<line_case> cases = {
      {"crossing", {square_0_100}, {{-50, 50, 0}, {150, 50, 0}}, {{{0, 50, 0}, {100, 50, 0}}}},
      {"outside", {square_0_100}, {{200, 200, 0}, {300, 250, 0}}, {}},
      {"inside", {square_0_100}, {{10, 10, 0}, {20, 30, 0}, {90, 90, 0}},
       {{{10, 10, 0}, {20, 30, 0}, {90, 90, 0}}}},
      {"out and in again",
       {square_0_100},
       {{50, 50, 0}, {150, 50, 0}, {150, 60, 0}, {50, 60, 0}},
       {{{50, 50, 0}, {100, 50, 0}}, {{100, 60, 0}, {50, 60, 0}}}},
      {"across a diagonal", {square_0_100}, {{-20, 30, 0}, {80, 130, 0}},
       {{{0, 50, 0}, {50, 100, 0}}}},
      {"across a hole",
       {square_0_100, square(40, 40, 60, 60)},
       {{-10, 50, 0}, {110, 50, 0}},
       {{{0, 50, 0}, {40, 50, 0}}, {{60, 50, 0}, {100, 50, 0}}}},
      {"inside the hole", {square_0_100, square(40, 40, 60, 60)}, {{45, 45, 0}, {55, 55, 0}}, {}},
      {"fractional crossing", {{{0, 0, 0}, {100, 0, 0}, {0, 100, 0}}}, {{10, 0, 0}, {10, 200, 0}},
       {{{10, 0, 0}, {10, 90, 0}}}},
  };
  for (const line_case& c : cases) {
    SCOPED_TRACE(c.name);
    Recording_Device device;
    HT_Smart_Pointer<HT_Rendition> r = clipped_rendition(c.clip);
    r->set_line_pattern(5);
    // The counter is compared with its value before the call. A line wholly outside draws nothing,
    // yet that is a proper result and must not count as a dropped call.
    const long dropped = HD_Standard_Routine_Dropped();
    HD_Standard_Draw_DCI_Polyline(&device, r.get(), static_cast<int>(c.line.size()),
                                  c.line.data());
    EXPECT_EQ(HD_Standard_Routine_Dropped(), dropped);
    // Stops the test on a wrong count, because the loop below indexes both lists.
    ASSERT_EQ(device.lines.size(), c.pieces.size());
    for (std::size_t i = 0; i < c.pieces.size(); ++i) {
      EXPECT_TRUE(same_points(device.lines[i].points, c.pieces[i])) << "piece " << i;
      EXPECT_FALSE(device.lines[i].rendition.has_contour_clip());
      EXPECT_EQ(device.lines[i].rendition.line_pattern(), 5) << "the device draws the pattern";
    }
  }
}

TEST(Contour_Clip, FloatPolylinesAreClippedBeforeRounding) {
  Recording_Device device;
  HT_Smart_Pointer<HT_Rendition> r = clipped_rendition({square_0_100});
  // The cuts fall exactly on 0 and 100, and the height 20.6 is rounded to 21 once the clipping is
  // done.
  const HT_Point line[] = {{-50.4f, 20.6f, 0}, {150.4f, 20.6f, 0}};
  HD_Standard_Draw_DC_Polyline(&device, r.get(), 2, line);
  ASSERT_EQ(device.lines.size(), 1u);
  EXPECT_TRUE(same_points(device.lines[0].points, {{0, 21, 0}, {100, 21, 0}}));
  EXPECT_FALSE(device.lines[0].rendition.has_contour_clip());
}

TEST(Contour_Clip, DotsComeBackOnlyInside) {
  Recording_Device device;
  HT_Smart_Pointer<HT_Rendition> r = clipped_rendition({square_0_100, square(40, 40, 60, 60)});
  const HT_RGB32 color = HT_RGB32::rgb(9, 8, 7);
  // The first dot is inside, the second lies in the hole and the third is outside the outer
  // square, so just one of the three is drawn.
  for (const HT_DCI_Point p : {HT_DCI_Point{20, 20, 0}, {50, 50, 0}, {150, 50, 0}})
    HD_Standard_Draw_DCI_Dot(&device, r.get(), &p, &color);
  // Inside the region as given, and drawn at the rounded position (30, 71).
  const HT_Point f{30.4f, 70.6f, 0};
  HD_Standard_Draw_DC_Dot(&device, r.get(), &f, &color);
  ASSERT_EQ(device.dots.size(), 2u);
  EXPECT_EQ(device.dots[0].point.x, 20);
  EXPECT_EQ(device.dots[1].point.x, 30);
  EXPECT_EQ(device.dots[1].point.y, 71);
  for (const recorded_dot& d : device.dots) {
    EXPECT_FALSE(d.rendition.has_contour_clip());
    EXPECT_TRUE(d.has_color);
  }
}

// The region a clipped area should cover, tested point by point.
struct area_case {
  const char* name;
  std::vector<HT_Point> subject;
  std::vector<std::vector<HT_Point>> clip;
  double expected_area;
};

// Each contour that contains the point flips the result. With an outer square and a hole, (50, 50)
// lies in both, flips twice and ends up outside.
bool in_region(const std::vector<std::vector<HT_Point>>& contours, double x, double y) {
  bool in = false;
  for (const auto& c : contours) in ^= inside(c, x, y);
  return in;
}

// Every sample point is covered by exactly the pieces it should be: once
// inside subject and clip, never elsewhere (no gaps, no overlaps).
void expect_exact_cover(const std::vector<recorded_polygon>& pieces,
                        const std::vector<HT_Point>& subject,
                        const std::vector<std::vector<HT_Point>>& clip) {
  // The start values have an odd hundredth that steps of 3.1 and 3.3 never cancel, so no sample
  // falls on a whole-number edge, where inside and outside would be open to argument. The range
  // reaches beyond the shapes to catch stray pieces.
  for (double y = -20.37; y < 160; y += 3.1) {
    for (double x = -20.29; x < 160; x += 3.3) {
      // Counting the pieces, instead of noting that some piece covers the point, is what reveals
      // overlaps.
      int covered = 0;
      for (const recorded_polygon& p : pieces) covered += inside(p.points, x, y) ? 1 : 0;
      const bool expected = inside(subject, x, y) && in_region(clip, x, y);
      // Leaves the helper at the first wrong point, as one bad piece would otherwise report a
      // great many.
      ASSERT_EQ(covered, expected ? 1 : 0) << "at " << x << ", " << y;
    }
  }
}

// An L made of a 100 by 40 bar and a 40 by 60 upright. Its inner corner at (40, 40) makes it
// concave.
const std::vector<HT_Point> l_shape = {{0, 0, 0},   {100, 0, 0}, {100, 40, 0},
                                       {40, 40, 0}, {40, 100, 0}, {0, 100, 0}};

// Must stay below the shapes it copies, since globals in one source file are initialised in order.
// The L inside the square from 20 to 120 leaves 80 * 20 + 20 * 60 = 2800. The self-crossing
// subject is two triangles of 2500. The two overlapping clips share a strip of 20 * 100, which
// even-odd leaves out: 10000 - 2000 = 8000.
const std::vector<area_case> area_cases = {
    {"overlapping squares", square_0_100, {square(50, 50, 150, 150)}, 2500},
    {"concave subject", l_shape, {square(20, 20, 120, 120)}, 2800},
    {"concave clip", square(20, 20, 120, 120), {l_shape}, 2800},
    {"clip with a hole", square_0_100, {square(-10, -10, 110, 110), square(25, 25, 75, 75)}, 7500},
    {"subject inside", {{10, 10, 0}, {90, 10, 0}, {50, 90, 0}}, {square_0_100}, 3200},
    {"subject outside", square(120, 0, 150, 30), {square_0_100}, 0},
    {"self-crossing subject",
     {{0, 0, 0}, {100, 100, 0}, {100, 0, 0}, {0, 100, 0}},
     {square(-10, -10, 110, 110)},
     5000},
    {"two overlapping clip contours", square_0_100,
     {square(-10, -10, 60, 110), square(40, -10, 110, 110)}, 8000},
};

TEST(Contour_Clip, PolygonsComeBackAsTheExactIntersection) {
  for (const area_case& c : area_cases) {
    // Both entry points must give the same region, so each case runs through the integer and the
    // floating point routine.
    for (const bool as_floats : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (as_floats ? " (floating point)" : " (integer)"));
      Recording_Device device;
      HT_Smart_Pointer<HT_Rendition> r = clipped_rendition(c.clip);
      const HT_RGB32 color = HT_RGB32::rgb(1, 2, 3);
      const int n = static_cast<int>(c.subject.size());
      if (as_floats) {
        HD_Standard_Draw_DC_Polygon(&device, r.get(), n, c.subject.data(), &color);
      } else {
        polygon ints;
        // The casts lose nothing, because the subjects use whole coordinates.
        for (const HT_Point& p : c.subject)
          ints.push_back({static_cast<int>(p.x), static_cast<int>(p.y), 0});
        HD_Standard_Draw_DCI_Polygon(&device, r.get(), n, ints.data(), &color);
      }
      double total = 0;
      for (const recorded_polygon& p : device.polygons) {
        total += area(p.points);
        EXPECT_FALSE(p.rendition.has_contour_clip());
        EXPECT_TRUE(p.has_color && p.color == color);
        // However complex the intersection is, a single polygon handed to the device has at most
        // 1024 points.
        EXPECT_LE(p.points.size(), 1024u);
      }
      // The area alone could hide a gap that is balanced by an overlap, so the sampling below is
      // needed as well.
      EXPECT_DOUBLE_EQ(total, c.expected_area);
      expect_exact_cover(device.polygons, c.subject, c.clip);
    }
  }
}

TEST(Contour_Clip, TrianglesAreClippedOneByOne) {
  Recording_Device device;
  HT_Smart_Pointer<HT_Rendition> r = clipped_rendition({square(50, 50, 150, 150)});
  // A strip of two triangles covering the square 0..100.
  const HT_DCI_Point strip[] = {{0, 0, 0}, {100, 0, 0}, {0, 100, 0}, {100, 100, 0}};
  // The strip's triangles share the diagonal x + y = 100. The clip starts at (50, 50) on that
  // diagonal, so the first triangle merely touches it and the second supplies the whole 2500.
  HD_Standard_Draw_DCI_Polytriangle(&device, r.get(), 4, strip);
  double total = 0;
  for (const recorded_polygon& p : device.polygons) {
    total += area(p.points);
    // The call passes no colour, and none may be made up for the pieces.
    EXPECT_FALSE(p.has_color);
    EXPECT_FALSE(p.rendition.has_contour_clip());
  }
  EXPECT_DOUBLE_EQ(total, 2500);
}

}  // namespace
