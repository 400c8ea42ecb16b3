// The vector drawing callbacks: what reaches the page for polylines,
// polygons, triangle strips, dots and arcs, what goes back to the host, and
// cancellation while points are sent.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/hpgl2draw.h"
#include "host/actions.h"
#include "tests/support/bytes.h"
#include "tests/support/driver_fixture.h"

namespace {

using tvk3_test::readable;

// A driver on a page 841 mm wide at 600 units per inch: window 19866 wide,
// right edge 19865.
class drawing_test : public tvk3_test::driver_test {
 protected:
  // The host is set up before adopt() and begin_picture(), so a test that needs another setting
  // makes it before it calls start(), as the pen width test does. The window follows from 841 mm /
  // 25.4 * 600 = 19866 units, and the tests expect a host x to be sent as 19865 - x at this
  // resolution.
  void start(int resolution = 600) {
    host.pen_caps().set_physical_pen_count(0);
    host.rcm().set_resolution(static_cast<float>(resolution), static_cast<float>(resolution));
    host.media().set_media_area({0, 841, 0, 1189});
    host.set_long(u"Emulation", 1);
    adopt();
    begin_picture();
  }
  // The length is compared first because sizes are unsigned: with a tail longer than s the
  // subtraction would wrap and compare() would throw std::out_of_range instead of giving false.
  static bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
  }
  // The search goes on one character after each hit, so overlapping hits would count too; the
  // instructions looked for here cannot overlap themselves.
  static std::size_t occurrences(const std::string& s, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
    return n;
  }

  // Left at its defaults and used wherever a test does not care about attributes. GoogleTest
  // builds a new fixture for each test, so changes to it would not carry over.
  HT_Rendition solid;
};

// The same line is drawn twice. since() gives only what was sent after the previous call, so the
// second string shows what the driver does not repeat.
TEST_F(drawing_test, PolylineIsMirroredAcrossTheWindowAndSendsAttributesOnce) {
  start();
  ASSERT_EQ(driver->current_options().window_extent().x_max, 19865);
  const HT_DCI_Point line[] = {{0, 0, 0}, {100, 0, 0}};
  HD_Action_DCI_Polyline(driver.get(), &solid, 2, line);
  const std::string first = since();
  EXPECT_TRUE(ends_with(first, "PA19865,0PDPA19765,0")) << readable(first);
  EXPECT_GT(first.size(), std::string("PA19865,0PDPA19765,0").size()) << "attributes come first";
  HD_Action_DCI_Polyline(driver.get(), &solid, 2, line);
  // Equality, not a tail: no attribute may come again. PU is there because the first line ended
  // with the pen down at 19765, and the pen must travel back to 19865 without drawing.
  EXPECT_EQ(since(), "PUPA19865,0PDPA19765,0");
}

// A line of one point must give what the dot callback gives. Host x 10 is sent as 19865 - 10 =
// 19855, and the square has sides of 600 / 300 = 2 units.
TEST_F(drawing_test, OnePointPolylineIsADot) {
  start();
  const HT_DCI_Point one[] = {{10, 20, 0}};
  HD_Action_DCI_Polyline(driver.get(), &solid, 1, one);
  const std::string dot_from_line = since();
  HD_Action_DCI_Dot(driver.get(), &solid, &one[0], nullptr);
  EXPECT_TRUE(ends_with(dot_from_line, "PA19855,20RR2,2")) << readable(dot_from_line);
  EXPECT_EQ(since(), "RR2,2") << "the pen is already there";
}

// Counts of zero, below zero and above the minimum are paired with null points, and the arc gets
// neither centre nor radii. The output is compared with an empty string, so attributes may not be
// sent either.
TEST_F(drawing_test, NothingIsDrawnForEmptyOrMissingPoints) {
  start();
  HD_Action_DCI_Polyline(driver.get(), &solid, 0, nullptr);
  HD_Action_DCI_Polyline(driver.get(), &solid, -5, nullptr);
  HD_Action_DCI_Polyline(driver.get(), &solid, 3, nullptr);
  HD_Action_DCI_Polygon(driver.get(), &solid, 2, nullptr, nullptr);
  HD_Action_DCI_Polygon(driver.get(), &solid, 10, nullptr, nullptr);
  HD_Action_DCI_Dot(driver.get(), &solid, nullptr, nullptr);
  HD_Action_DCI_Elliptical_Arc(driver.get(), &solid, nullptr, nullptr, 0, 1, 0, nullptr);
  EXPECT_EQ(since(), "");
}

// A zigzag that climbs one unit in y per point: (1000, 1000), (1011, 1001), (1002, 1002), (1013,
// 1003). No two points are equal, so none can be dropped as a repeat, and each can be found in the
// output by its coordinates.
std::vector<HT_DCI_Point> ring(int count) {
  std::vector<HT_DCI_Point> points;
  for (int i = 0; i < count; ++i) points.push_back({1000 + (i % 2) * 10 + i, 1000 + i, 0});
  return points;
}

// 1024 is the largest count sent as one polygon: a single PM0 opens it and PM2FP ends the output.
// The next test takes one vertex more.
TEST_F(drawing_test, PolygonsUpTo1024VerticesAreSentWhole) {
  start();
  const auto points = ring(1024);
  HD_Action_DCI_Polygon(driver.get(), &solid, 1024, points.data(), nullptr);
  const std::string out = since();
  EXPECT_EQ(occurrences(out, "PM0"), 1u);
  EXPECT_TRUE(ends_with(out, "PM2FP")) << readable(out.substr(out.size() - 40));
}

TEST_F(drawing_test, LargerPolygonsComeBackFromTheHostInPieces) {
  start();
  // A comb of 1025 vertices: the host hands back smaller polygons.
  std::vector<HT_DCI_Point> comb;
  // The teeth run between y 0 and y 500 and give 512 * 2 = 1024 vertices. The point added after
  // the loop, (10240, -200), is the one over the limit; it lies below the base line, so the
  // closing edge back to (0, 0) crosses no tooth.
  for (int i = 0; i < 512; ++i) {
    comb.push_back({i * 20, 0, 0});
    comb.push_back({i * 20 + 10, 500, 0});
  }
  comb.push_back({512 * 20, -200, 0});
  ASSERT_EQ(comb.size(), 1025u);
  HD_Action_DCI_Polygon(driver.get(), &solid, 1025, comb.data(), nullptr);
  const std::string out = since();
  // Only a lower bound, since how many pieces come back is up to the host.
  EXPECT_GE(occurrences(out, "PM0"), 2u) << "no polygon over 1024 vertices goes to the printer";
}

// The first vertex is sent as a move before PM0, so the pen already stands at 19765,100 when the
// same point comes again. Dropping it as a move to the current position would lose a vertex; the
// lone PD between PM0 and the next PA stands for it.
TEST_F(drawing_test, RepeatedFirstVertexIsNotSkippedInPolygonMode) {
  start();
  const HT_DCI_Point points[] = {{100, 100, 0}, {100, 100, 0}, {200, 100, 0}};
  HD_Action_DCI_Polygon(driver.get(), &solid, 3, points, nullptr);
  const std::string out = since();
  // Polygon mode is set until the first vertex, so the repeated point is
  // sent: the absolute form writes "PD" alone for it.
  EXPECT_NE(out.find("PA19765,100PM0PDPA19665,100PM2FP"), std::string::npos) << readable(out);
}

// A strip of n points makes n - 2 triangles, each opened by its own PM0 and closed by its own
// PM2FP: 7 points give 5, and 3 points give 1. Even a strip of one triangle asks the monitor once.
TEST_F(drawing_test, TriangleStripIsSentAsSeparatePolygonsAskingCancellationEveryFifth) {
  start();
  const auto seven = ring(7);
  HD_Action_DCI_Polytriangle(driver.get(), &solid, 7, seven.data());
  const std::string out = since();
  EXPECT_EQ(occurrences(out, "PM0"), 5u);
  EXPECT_EQ(occurrences(out, "PM2FP"), 5u);
  EXPECT_EQ(host.monitor().cancel_queries(), 2) << "after triangles 0 and 5";

  // Clears the query count, so that the 1 expected below belongs to the short strip alone.
  host.monitor().reset_records();
  const auto three = ring(3);
  HD_Action_DCI_Polytriangle(driver.get(), &solid, 3, three.data());
  EXPECT_EQ(occurrences(since(), "PM0"), 1u);
  EXPECT_EQ(host.monitor().cancel_queries(), 1);
}

// Twelve points would make ten triangles. The first query answers yes, so one whole triangle is
// sent and the other nine are not.
TEST_F(drawing_test, CancelledStripStopsAfterTheTriangleThatAsked) {
  start();
  host.monitor().cancel_at_query(1);
  const auto strip = ring(12);
  HD_Action_DCI_Polytriangle(driver.get(), &solid, 12, strip.data());
  EXPECT_EQ(occurrences(since(), "PM0"), 1u);
  EXPECT_TRUE(driver->aborted());
}

// Two points make 2 - 2 = 0 triangles, so no polygon may be opened. Only PM0 is counted; whatever
// else is sent is not checked.
TEST_F(drawing_test, ShortStripSendsAttributesButNoTriangle) {
  start();
  const auto strip = ring(2);
  HD_Action_DCI_Polytriangle(driver.get(), &solid, 2, strip.data());
  EXPECT_EQ(occurrences(since(), "PM0"), 0u);
}

// The end of the output expected for a dot at a resolution. Only the end is compared, because
// attributes and the move to the point come before it.
struct dot_case {
  int resolution;
  std::string tail;
};

// The expected sides follow resolution / 300 rounded down: 600 gives 2 and 1200 gives 4, while 300
// and 599 give 1, which is drawn by putting the pen down and leaving it there.
TEST_F(drawing_test, DotsAreASquareOfAbout1Over300InchOrAPenDot) {
  const dot_case cases[] = {{300, "PD"}, {599, "PD"}, {600, "RR2,2"}, {1200, "RR4,4"}};
  for (const dot_case& c : cases) {
    // Each resolution gets a new driver, so attributes, pen position and pen state of the case
    // before cannot shorten the output. The new driver needs the error handler set again before
    // start().
    driver.reset(tvk3_create_driver());
    driver->set_error_handler(host.handler());
    start(c.resolution);
    const HT_DCI_Point p{50, 60, 0};
    HD_Action_DCI_Dot(driver.get(), &solid, &p, nullptr);
    const std::string out = since();
    EXPECT_TRUE(ends_with(out, c.tail)) << c.resolution << ": " << readable(out);
    if (c.tail == "PD") {
      EXPECT_FALSE(driver->pen_is_up());
    }
  }
}

TEST_F(drawing_test, FullCircleAndQuarterArc) {
  start();
  // This is 2 pi rounded to float and widened to double, a little above the double value of 2 pi.
  // Sent with equal radii it gives CI; the double value, used in a later test, gives AA.
  constexpr double full_turn = 6.2831854820251465;
  const HT_DCI_Point center{1000, 500, 0};
  const HT_DCI_Point radius200{200, 200, 0};
  HD_Action_DCI_Elliptical_Arc(driver.get(), &solid, &center, &radius200, 0, full_turn, 0, nullptr);
  EXPECT_TRUE(ends_with(since(), "PA18865,500CI200"));

  const HT_DCI_Point radius100{100, 100, 0};
  HD_Action_DCI_Elliptical_Arc(driver.get(), &solid, &center, &radius100, 0, 1.5707963267948966, 0,
                               nullptr);
  const std::string arc = since();
  // The arc starts at angle 0, host point (1100, 500), sent as x 19865 - 1100 = 18765. The
  // mirrored x reverses the direction of turning, so a sweep of +90 degrees is sent as -90.0 about
  // the centre 18865,500.
  EXPECT_TRUE(ends_with(arc, "PA18765,500PDAA18865,500,-90.0")) << readable(arc);
  // AA names the centre and the sweep but not the end point, so the driver has to work out where
  // the pen stops: host point (1000, 600), sent as 18865,600. With a wrong position, later moves
  // could be left out or added wrongly.
  EXPECT_EQ(driver->last_x(), 18865);
  EXPECT_EQ(driver->last_y(), 600);
  EXPECT_FALSE(driver->pen_is_up());
  const HT_DCI_Point line[] = {{0, 0, 0}, {10, 0, 0}};
  HD_Action_DCI_Polyline(driver.get(), &solid, 2, line);
  EXPECT_EQ(since().substr(0, 4), "PUPA") << "the next move lifts the pen";
}

// The double value of 2 pi is just below the float one used above and does not count as a full
// turn, so it goes out as AA. This fixes where the line between CI and AA lies.
TEST_F(drawing_test, DoublePrecisionFullTurnIsAnArc) {
  start();
  const HT_DCI_Point center{1000, 500, 0};
  const HT_DCI_Point radius{200, 200, 0};
  HD_Action_DCI_Elliptical_Arc(driver.get(), &solid, &center, &radius, 0, 6.283185307179586, 0, nullptr);
  const std::string out = since();
  EXPECT_EQ(out.find("CI"), std::string::npos) << readable(out);
  EXPECT_NE(out.find("AA"), std::string::npos);
}

// Radii of 400 and 200 fit neither CI nor AA, which take one radius. The driver hands the shape to
// the host, whose polylines return through the drawing callbacks and are seen here as PD.
TEST_F(drawing_test, EllipsesAreLeftToTheHost) {
  start();
  const HT_DCI_Point center{5000, 5000, 0};
  const HT_DCI_Point radii{400, 200, 0};
  HD_Action_DCI_Elliptical_Arc(driver.get(), &solid, &center, &radii, 0, 3.0, 0, nullptr);
  const std::string out = since();
  EXPECT_EQ(out.find("AA"), std::string::npos);
  EXPECT_EQ(out.find("CI"), std::string::npos);
  EXPECT_NE(out.find("PD"), std::string::npos) << "the host's polyline comes back: " << readable(out);
}

// The second query answers yes, so the point with index 20 is the last one sent: host (1020,
// 1020), sent as PA18845,1020. Index 21, which would be PA18834,1021, must be absent. The channel
// is closed exactly once.
TEST_F(drawing_test, CancellationDuringAPolylineEndsThePictureAtOnce) {
  start();
  host.monitor().cancel_at_query(2);
  const auto points = ring(25);
  HD_Action_DCI_Polyline(driver.get(), &solid, 25, points.data());
  EXPECT_EQ(host.monitor().cancel_queries(), 2) << "asked after points 10 and 20";
  EXPECT_TRUE(driver->aborted());
  EXPECT_EQ(host.channel()->closes(), 1);
  const std::string out = since();
  const HT_DCI_Point p20 = points[20], p21 = points[21];
  const std::string sent20 = "PA" + std::to_string(19865 - p20.x) + "," + std::to_string(p20.y);
  const std::string sent21 = "PA" + std::to_string(19865 - p21.x) + "," + std::to_string(p21.y);
  EXPECT_NE(out.find(sent20), std::string::npos);
  EXPECT_EQ(out.find(sent21), std::string::npos) << "nothing after the cancelled point";
}

// A polygon asks for cancellation after every tenth vertex; cancelled, it is
// closed and filled after the vertex that asked, and the picture ends there.
TEST_F(drawing_test, PolygonAsksCancellationEveryTenthVertexAndIsClosedWhenCancelled) {
  const auto points = ring(25);
  const auto sent = [](const HT_DCI_Point& p) {
    return "PA" + std::to_string(19865 - p.x) + "," + std::to_string(p.y);
  };
  // One run: which query is answered with yes, how many queries are then made, and the index of
  // the last vertex sent. Without cancellation all 25 vertices go out, so the last index is 24.
  struct row {
    int cancel_at;  // the query that answers yes; 0: none
    int queries;
    int last_vertex;
  };
  for (const row r : {row{0, 2, 24}, row{1, 1, 10}, row{2, 2, 20}}) {
    SCOPED_TRACE(r.cancel_at);
    start();
    // Done after start(), so that query 1 is the first one this polygon makes and the counts of
    // the run before are gone.
    host.monitor().reset_records();
    host.monitor().cancel_at_query(r.cancel_at);
    HD_Action_DCI_Polygon(driver.get(), &solid, 25, points.data(), nullptr);
    const std::string out = since();
    EXPECT_EQ(host.monitor().cancel_queries(), r.queries) << "asked after vertices 10 and 20";
    EXPECT_EQ(driver->aborted(), r.cancel_at != 0);
    // PM2FP must follow the last vertex directly, so any vertex sent after it makes the search
    // fail. For a cancel at query 1 the text is PA18855,1010PM2FP.
    EXPECT_NE(out.find(sent(points[static_cast<std::size_t>(r.last_vertex)]) + "PM2FP"),
              std::string::npos)
        << "closed and filled after the last vertex sent: " << readable(out);
    // Vertex 24 is the last in the vector, so a complete polygon has no next vertex to look up.
    if (r.last_vertex < 24) {
      EXPECT_EQ(out.find(sent(points[static_cast<std::size_t>(r.last_vertex) + 1])),
                std::string::npos)
          << "nothing after the vertex that asked";
    }
    EXPECT_EQ(occurrences(out, "PM2FP"), 1u);
    // A cancelled picture has already ended; the uncancelled one is ended here, so that the next
    // run can start another on the same driver.
    if (!driver->aborted()) driver->end_picture();
  }
}

// 600 / 10 = 60 units are divided by the line width: width 2 gives 30, and width 100 would give
// 0.6, which is raised to 1. A third argument of 2.5 doubles the 60 to 120.
TEST(HatchSpacing, TenthOfAnInchInLineWidths) {
  EXPECT_EQ(tvk3::hatch_spacing(1, 600, 0), 60);
  EXPECT_EQ(tvk3::hatch_spacing(1, 600, 2.5f), 120);
  EXPECT_EQ(tvk3::hatch_spacing(2, 600, 0), 30);
  EXPECT_EQ(tvk3::hatch_spacing(100, 600, 0), 1) << "never below 1";
  EXPECT_EQ(tvk3::hatch_spacing(1, 0, 0), 1) << "no resolution: 1";
}

}  // namespace

// Numbers the printer cannot take never reach the job: the primitive whose
// arc sweep, pen width or pattern length is not finite or out of its
// parameter's range is left out, the progress monitor gets the failure
// report, and the next good primitive is drawn as usual.
TEST_F(drawing_test, PrimitivesWithNumbersThePrinterCannotTakeAreLeftOutAndReported) {
  // Each row holds one number that must be refused and keeps the others harmless, so a failure
  // points to that number. The flag picks the primitive: an arc for the sweeps, a two-point line
  // for weights and pattern scales.
  struct row {
    const char* name;
    double end;       // of an arc from 0 about (1000, 500), radius 100
    int weight;       // line weight of the rendition
    float scale;      // line pattern scale (pattern 3)
    bool arc;
  };
  const row rows[] = {
      {"arc end 1e300", 1e300, 0, 0, true},
      {"arc end infinite", std::numeric_limits<double>::infinity(), 0, 0, true},
      {"arc end NaN", std::nan(""), 0, 0, true},
      {"arc sweep beyond 2^30 degrees", 1e30, 0, 0, true},
      {"line weight 2^31-1", 0, 2147483647, 0, false},
      {"line weight -2^31", 0, -2147483647 - 1, 0, false},
      {"line weight -2", 0, -2, 0, false},
      {"pattern scale 3e38", 0, 0, 3e38f, false},
      {"pattern scale 1e6", 0, 0, 1e6f, false},
  };
  const HT_DCI_Point center{1000, 500, 0};
  const HT_DCI_Point radius{100, 100, 0};
  const HT_DCI_Point line[] = {{10, 10, 0}, {500, 10, 0}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    start();
    HT_Rendition bad;
    bad.set_line_weight(r.weight);
    // A scale of 0 marks a row without a pattern; its rendition keeps the default one.
    if (r.scale != 0) {
      bad.set_line_pattern(3);
      bad.set_line_pattern_scale(r.scale);
    }
    // Twice: a refused attribute is not remembered as sent.
    for (int attempt = 0; attempt < 2; ++attempt) {
      // Cleared for each attempt, so the second has to bring its own failure report. If the
      // refused attribute had been noted as sent, the second attempt would draw the line and
      // report nothing.
      host.monitor().reset_records();
      if (r.arc)
        HD_Action_DCI_Elliptical_Arc(driver.get(), &bad, &center, &radius, 0, r.end, 0, nullptr);
      else
        HD_Action_DCI_Polyline(driver.get(), &bad, 2, line);
      const std::string sent = since();
      EXPECT_TRUE(host.monitor().failure_reported()) << "attempt " << attempt;
      // AA and PA would show that the primitive was drawn after all, inf and nan that a number
      // which is not finite was written out as text, and PW- that a negative width was sent.
      for (const char* never : {"AA", "PA", "inf", "nan", "PW-", "PW5"})
        EXPECT_EQ(sent.find(never), std::string::npos) << never << " in " << readable(sent);
    }

    // The picture goes on: a good line and a good arc are drawn.
    host.monitor().reset_records();
    HD_Action_DCI_Polyline(driver.get(), &solid, 2, line);
    HD_Action_DCI_Elliptical_Arc(driver.get(), &solid, &center, &radius, 0, 1.5707963267948966, 0,
                                 nullptr);
    const std::string next = since();
    EXPECT_FALSE(host.monitor().failure_reported());
    EXPECT_NE(next.find("PDPA19365,10"), std::string::npos) << readable(next);
    EXPECT_NE(next.find("PDAA18865,500,-90.0"), std::string::npos) << readable(next);
    driver->end_picture();
  }
}

// Coordinates the printer cannot take (beyond -2^30 to 2^30 - 1 as they are
// sent, after the mapping E - x) never reach the job: the primitive is left
// out whole, attributes included, the progress monitor gets the failure
// report, and the next good primitive is drawn as usual. Right edge 19865.
TEST_F(drawing_test, PrimitivesWithCoordinatesBeyondThePrintersRangeAreLeftOutAndReported) {
  // The mapping gives 19865 - (19865 - 2^30) = 2^30, one more than the largest x the printer
  // takes.
  constexpr int beyond_left = 19865 - 1073741824;  // sent as x = 2^30
  // Fits an int, and so does its mapped value 19865 - 2000000000 = -1999980135, which is below
  // -2^30. The refusal is thus for the range and not for an overflow.
  constexpr int far = 2000000000;
  struct row {
    const char* name;
    // A plain function pointer, so the lambdas in the table may capture nothing. They can still
    // use the two constants above because those are constexpr; making them ordinary variables
    // would stop this from compiling.
    void (*draw)(HPGL2_Driver*, const HT_Rendition*);
    // An ellipse selects its attributes and pen before the host breaks it
    // into polylines; those are left out.
    bool attributes_before_the_host = false;
  };
  const row rows[] = {
      {"polyline at x 2e9",
       [](HPGL2_Driver* d, const HT_Rendition* r) {
         const HT_DCI_Point p[] = {{far, 10, 0}, {10, 10, 0}};
         HD_Action_DCI_Polyline(d, r, 2, p);
       }},
      {"polyline whose last point is sent at x 2^30",
       [](HPGL2_Driver* d, const HT_Rendition* r) {
         // The first two points are good. As nothing at all may be sent, the driver has to look at
         // every point before it writes the first byte.
         const HT_DCI_Point p[] = {{10, 10, 0}, {20, 10, 0}, {beyond_left, 10, 0}};
         HD_Action_DCI_Polyline(d, r, 3, p);
       }},
      {"polyline at y 2^30",
       [](HPGL2_Driver* d, const HT_Rendition* r) {
         // y is sent without mirroring, so 2^30 is itself one above the limit; the polygon row
         // below has y one under the lower limit.
         const HT_DCI_Point p[] = {{10, 10, 0}, {20, 1073741824, 0}};
         HD_Action_DCI_Polyline(d, r, 2, p);
       }},
      {"polygon at y below -2^30",
       [](HPGL2_Driver* d, const HT_Rendition* r) {
         const HT_DCI_Point p[] = {{10, 10, 0}, {20, -1073741825, 0}, {30, 10, 0}};
         HD_Action_DCI_Polygon(d, r, 3, p, nullptr);
       }},
      {"polygon of 1100 vertices, one beyond",
       [](HPGL2_Driver* d, const HT_Rendition* r) {
         std::vector<HT_DCI_Point> p(1100);
         for (int i = 0; i < 1100; ++i) p[static_cast<std::size_t>(i)] = {i % 2 == 0 ? 10 : 500, i, 0};
         // At 1100 vertices the polygon is over the limit of 1024 and would come back in pieces.
         // One bad vertex in the middle must keep out all of it, not just the piece that holds it.
         p[700].x = far;
         HD_Action_DCI_Polygon(d, r, 1100, p.data(), nullptr);
       }},
      {"floating-point polygon at x 1e30",
       [](HPGL2_Driver* d, const HT_Rendition* r) {
         // 1e30 has no int value, and C++ leaves such a conversion undefined, so the
         // floating-point callback gets a row of its own.
         const HT_Point p[] = {{10, 10, 0}, {1e30f, 20, 0}, {30, 40, 0}};
         HD_Action_DC_Polygon(d, r, 3, p, nullptr);
       }},
      {"strip with its last point beyond",
       [](HPGL2_Driver* d, const HT_Rendition* r) {
         // Four points make two triangles, and the first of them lies wholly in range. It must not
         // be sent either: the strip is left out as a whole.
         const HT_DCI_Point p[] = {{10, 10, 0}, {20, 30, 0}, {30, 10, 0}, {40, far, 0}};
         HD_Action_DCI_Polytriangle(d, r, 4, p);
       }},
      {"dot at x 2e9",
       [](HPGL2_Driver* d, const HT_Rendition* r) {
         const HT_DCI_Point p{far, 10, 0};
         HD_Action_DCI_Dot(d, r, &p, nullptr);
       }},
      {"circle centred beyond",
       [](HPGL2_Driver* d, const HT_Rendition* r) {
         const HT_DCI_Point c{beyond_left, 500, 0}, radii{200, 200, 0};
         HD_Action_DCI_Elliptical_Arc(d, r, &c, &radii, 0, 6.2831854820251465, 0, nullptr);
       }},
      {"circle of radius 2^30",
       [](HPGL2_Driver* d, const HT_Rendition* r) {
         const HT_DCI_Point c{1000, 500, 0}, radii{1073741824, 1073741824, 0};
         HD_Action_DCI_Elliptical_Arc(d, r, &c, &radii, 0, 6.2831854820251465, 0, nullptr);
       }},
      {"arc whose start point lies beyond",
       [](HPGL2_Driver* d, const HT_Rendition* r) {
         // Centre and radius in range; the start at angle pi is sent at x 2^30 + 19000.
         const HT_DCI_Point c{1000, 500, 0}, radii{1073741000, 1073741000, 0};
         // The start point has host x 1000 - 1073741000 = -1073740000, sent as 19865 + 1073740000
         // = 1073759865, which is above 2^30 - 1. Checking only the centre and the radius would
         // let this arc through.
         HD_Action_DCI_Elliptical_Arc(d, r, &c, &radii, 3.141592653589793, 4.0, 0, nullptr);
       }},
      {"ellipse centred at x 2e9 (the host's polylines)",
       [](HPGL2_Driver* d, const HT_Rendition* r) {
         const HT_DCI_Point c{far, 500, 0}, radii{400, 200, 0};
         HD_Action_DCI_Elliptical_Arc(d, r, &c, &radii, 0, 3.0, 0, nullptr);
       },
       true},
  };
  const HT_DCI_Point line[] = {{10, 10, 0}, {500, 10, 0}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    start();
    HT_Rendition thick;
    // A weight of its own makes the attributes visible as PW, both where they must be missing and
    // where they must be sent later.
    thick.set_line_weight(7);
    host.monitor().reset_records();
    r.draw(driver.get(), &thick);
    const std::string sent = since();
    EXPECT_TRUE(host.monitor().failure_reported());
    EXPECT_FALSE(driver->aborted()) << "the picture goes on";
    for (const char* never : {"PA", "PD", "PM", "AA", "CI", "AC", "RR"})
      EXPECT_EQ(sent.find(never), std::string::npos) << never << " in " << readable(sent);
    if (!r.attributes_before_the_host) {
      EXPECT_EQ(sent, "") << "no attributes for a primitive left out";
    }

    host.monitor().reset_records();
    HD_Action_DCI_Polyline(driver.get(), &thick, 2, line);
    const std::string next = since();
    EXPECT_FALSE(host.monitor().failure_reported());
    // The refused primitive sent no attributes, so the driver must not take them as sent: the next
    // line with the same rendition has to bring PW. In the ellipse row they went out before the
    // refusal, so PW is not required again.
    if (!r.attributes_before_the_host) {
      EXPECT_NE(next.find("PW"), std::string::npos) << "the attributes are sent: " << readable(next);
    }
    EXPECT_NE(next.find("PA19855,10PDPA19365,10"), std::string::npos) << readable(next);
    driver->end_picture();
  }
}

// A number refused outside the drawing callbacks (a configured pen width
// beyond what PW takes, sent through slot 34) leaves no primitive out.
TEST_F(drawing_test, ARefusalOutsideTheCallbacksLeavesTheNextPrimitiveIn) {
  // The width of 1e9 is put into the host's configuration before start(), and sending the
  // configured widths then has to fail. ASSERT stops the test if it does not, since the line drawn
  // afterwards would prove nothing.
  HT_Pen wide;
  wide.number = HT_String(u"1");
  wide.width = 1e9;
  host.config().get_phys_pen_configuration()->set_pen_list({wide});
  start();
  driver->pen_widths_from_configuration();
  ASSERT_TRUE(host.monitor().failure_reported());
  // Throws away what the refused widths left in the output, so that the check below sees the line
  // alone.
  since();
  const HT_DCI_Point line[] = {{10, 10, 0}, {500, 10, 0}};
  HD_Action_DCI_Polyline(driver.get(), &solid, 2, line);
  const std::string sent = since();
  EXPECT_NE(sent.find("PA19855,10PDPA19365,10"), std::string::npos) << readable(sent);
}

// The edges of the printer's range are taken: x sent as 2^30 - 1, y as -2^30.
TEST_F(drawing_test, CoordinatesAtTheEdgesOfThePrintersRangeAreSent) {
  start();
  // The first x is sent as 19865 - (19865 - 1073741823) = 1073741823, which is 2^30 - 1. The y
  // values take both ends of the range, -2^30 and 2^30 - 1, so a limit set one too tight fails
  // here.
  const HT_DCI_Point p[] = {{19865 - 1073741823, -1073741824, 0}, {10, 1073741823, 0}};
  HD_Action_DCI_Polyline(driver.get(), &solid, 2, p);
  EXPECT_FALSE(host.monitor().failure_reported());
  const std::string sent = since();
  EXPECT_NE(sent.find("PA1073741823,-1073741824PDPA19855,1073741823"), std::string::npos)
      << readable(sent);
}
