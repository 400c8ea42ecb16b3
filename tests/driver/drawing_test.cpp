// The vector drawing callbacks: what reaches the page for polylines,
// polygons, triangle strips, dots and arcs, what goes back to the host, and
// cancellation while points are sent.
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
  void start(int resolution = 600) {
    host.pen_caps().set_physical_pen_count(0);
    host.rcm().set_resolution(static_cast<float>(resolution), static_cast<float>(resolution));
    host.media().set_media_area({0, 841, 0, 1189});
    host.set_long(u"Emulation", 1);
    adopt();
    begin_picture();
  }
  static bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
  }
  static std::size_t occurrences(const std::string& s, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
    return n;
  }

  HT_Rendition solid;
};

TEST_F(drawing_test, PolylineIsMirroredAcrossTheWindowAndSendsAttributesOnce) {
  start();
  ASSERT_EQ(driver->current_options().window_extent().x_max, 19865);
  const HT_DCI_Point line[] = {{0, 0, 0}, {100, 0, 0}};
  HD_Action_DCI_Polyline(driver.get(), &solid, 2, line);
  const std::string first = since();
  EXPECT_TRUE(ends_with(first, "PA19865,0PDPA19765,0")) << readable(first);
  EXPECT_GT(first.size(), std::string("PA19865,0PDPA19765,0").size()) << "attributes come first";
  HD_Action_DCI_Polyline(driver.get(), &solid, 2, line);
  EXPECT_EQ(since(), "PUPA19865,0PDPA19765,0");
}

TEST_F(drawing_test, OnePointPolylineIsADot) {
  start();
  const HT_DCI_Point one[] = {{10, 20, 0}};
  HD_Action_DCI_Polyline(driver.get(), &solid, 1, one);
  const std::string dot_from_line = since();
  HD_Action_DCI_Dot(driver.get(), &solid, &one[0], nullptr);
  EXPECT_TRUE(ends_with(dot_from_line, "PA19855,20RR2,2")) << readable(dot_from_line);
  EXPECT_EQ(since(), "RR2,2") << "the pen is already there";
}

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

std::vector<HT_DCI_Point> ring(int count) {
  std::vector<HT_DCI_Point> points;
  for (int i = 0; i < count; ++i) points.push_back({1000 + (i % 2) * 10 + i, 1000 + i, 0});
  return points;
}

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
  for (int i = 0; i < 512; ++i) {
    comb.push_back({i * 20, 0, 0});
    comb.push_back({i * 20 + 10, 500, 0});
  }
  comb.push_back({512 * 20, -200, 0});
  ASSERT_EQ(comb.size(), 1025u);
  HD_Action_DCI_Polygon(driver.get(), &solid, 1025, comb.data(), nullptr);
  const std::string out = since();
  EXPECT_GE(occurrences(out, "PM0"), 2u) << "no polygon over 1024 vertices goes to the printer";
}

TEST_F(drawing_test, RepeatedFirstVertexIsNotSkippedInPolygonMode) {
  start();
  const HT_DCI_Point points[] = {{100, 100, 0}, {100, 100, 0}, {200, 100, 0}};
  HD_Action_DCI_Polygon(driver.get(), &solid, 3, points, nullptr);
  const std::string out = since();
  // Polygon mode is set until the first vertex, so the repeated point is
  // sent: the absolute form writes "PD" alone for it.
  EXPECT_NE(out.find("PA19765,100PM0PDPA19665,100PM2FP"), std::string::npos) << readable(out);
}

TEST_F(drawing_test, TriangleStripIsSentAsSeparatePolygonsAskingCancellationEveryFifth) {
  start();
  const auto seven = ring(7);
  HD_Action_DCI_Polytriangle(driver.get(), &solid, 7, seven.data());
  const std::string out = since();
  EXPECT_EQ(occurrences(out, "PM0"), 5u);
  EXPECT_EQ(occurrences(out, "PM2FP"), 5u);
  EXPECT_EQ(host.monitor().cancel_queries(), 2) << "after triangles 0 and 5";

  host.monitor().reset_records();
  const auto three = ring(3);
  HD_Action_DCI_Polytriangle(driver.get(), &solid, 3, three.data());
  EXPECT_EQ(occurrences(since(), "PM0"), 1u);
  EXPECT_EQ(host.monitor().cancel_queries(), 1);
}

TEST_F(drawing_test, CancelledStripStopsAfterTheTriangleThatAsked) {
  start();
  host.monitor().cancel_at_query(1);
  const auto strip = ring(12);
  HD_Action_DCI_Polytriangle(driver.get(), &solid, 12, strip.data());
  EXPECT_EQ(occurrences(since(), "PM0"), 1u);
  EXPECT_TRUE(driver->aborted());
}

TEST_F(drawing_test, ShortStripSendsAttributesButNoTriangle) {
  start();
  const auto strip = ring(2);
  HD_Action_DCI_Polytriangle(driver.get(), &solid, 2, strip.data());
  EXPECT_EQ(occurrences(since(), "PM0"), 0u);
}

struct dot_case {
  int resolution;
  std::string tail;
};

TEST_F(drawing_test, DotsAreASquareOfAbout1Over300InchOrAPenDot) {
  const dot_case cases[] = {{300, "PD"}, {599, "PD"}, {600, "RR2,2"}, {1200, "RR4,4"}};
  for (const dot_case& c : cases) {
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
  constexpr double full_turn = 6.2831854820251465;
  const HT_DCI_Point center{1000, 500, 0};
  const HT_DCI_Point radius200{200, 200, 0};
  HD_Action_DCI_Elliptical_Arc(driver.get(), &solid, &center, &radius200, 0, full_turn, 0, nullptr);
  EXPECT_TRUE(ends_with(since(), "PA18865,500CI200"));

  const HT_DCI_Point radius100{100, 100, 0};
  HD_Action_DCI_Elliptical_Arc(driver.get(), &solid, &center, &radius100, 0, 1.5707963267948966, 0,
                               nullptr);
  const std::string arc = since();
  EXPECT_TRUE(ends_with(arc, "PA18765,500PDAA18865,500,-90.0")) << readable(arc);
  EXPECT_EQ(driver->last_x(), 18865);
  EXPECT_EQ(driver->last_y(), 600);
  EXPECT_FALSE(driver->pen_is_up());
  const HT_DCI_Point line[] = {{0, 0, 0}, {10, 0, 0}};
  HD_Action_DCI_Polyline(driver.get(), &solid, 2, line);
  EXPECT_EQ(since().substr(0, 4), "PUPA") << "the next move lifts the pen";
}

TEST_F(drawing_test, DoublePrecisionFullTurnIsAnArc) {
  start();
  const HT_DCI_Point center{1000, 500, 0};
  const HT_DCI_Point radius{200, 200, 0};
  HD_Action_DCI_Elliptical_Arc(driver.get(), &solid, &center, &radius, 0, 6.283185307179586, 0, nullptr);
  const std::string out = since();
  EXPECT_EQ(out.find("CI"), std::string::npos) << readable(out);
  EXPECT_NE(out.find("AA"), std::string::npos);
}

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

TEST(HatchSpacing, TenthOfAnInchInLineWidths) {
  EXPECT_EQ(tvk3::hatch_spacing(1, 600, 0), 60);
  EXPECT_EQ(tvk3::hatch_spacing(1, 600, 2.5f), 120);
  EXPECT_EQ(tvk3::hatch_spacing(2, 600, 0), 30);
  EXPECT_EQ(tvk3::hatch_spacing(100, 600, 0), 1) << "never below 1";
  EXPECT_EQ(tvk3::hatch_spacing(1, 0, 0), 1) << "no resolution: 1";
}

}  // namespace
