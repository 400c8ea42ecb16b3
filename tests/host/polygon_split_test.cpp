// Polygons beyond the device's vertex limit come back as smaller polygons of
// at most 1024 points that cover exactly the same area, concave or not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "recording_device.h"

namespace {

using namespace test_geometry;

// A star of n points about (5000, 5000) whose radius swings between 1500 and
// 4000 `points` times round: with points = n / 2 every other vertex is a tip.
polygon star(int n, int points) {
  polygon p;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * std::numbers::pi * i / n;
    const double radius = 2750 - 1250 * std::cos(a * points);
    p.push_back({static_cast<int>(std::lround(5000 + radius * std::cos(a))),
                 static_cast<int>(std::lround(5000 + radius * std::sin(a))), 0});
  }
  return p;
}

// A comb: a base 0..100 high with teeth 6 wide up to 1000, every 10 units.
polygon comb(int teeth) {
  polygon p{{0, 0, 0}, {teeth * 10 - 4, 0, 0}};
  for (int i = teeth - 1; i >= 0; --i) {
    p.push_back({i * 10 + 6, 100, 0});
    p.push_back({i * 10 + 6, 1000, 0});
    p.push_back({i * 10, 1000, 0});
    p.push_back({i * 10, 100, 0});
  }
  p.pop_back();  // the first tooth's foot lies on the left side
  return p;
}

// The distance from (x, y) to the polygon's outline.
double distance_to_outline(const polygon& p, double x, double y) {
  double best = 1e300;
  for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
    const double ax = p[j].x, ay = p[j].y, bx = p[i].x, by = p[i].y;
    const double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((x - ax) * dx + (y - ay) * dy) / len2 : 0;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    best = std::min(best, std::hypot(x - ax - t * dx, y - ay - t * dy));
  }
  return best;
}

struct split_case {
  const char* name;
  polygon shape;
};

TEST(Polygon_Split, LargePolygonsComeBackInPiecesOfTheSameArea) {
  const split_case cases[] = {{"star of 40 points", star(3000, 40)},
                              {"star of 550 points", star(1100, 550)},
                              {"comb", comb(750)}};
  for (const split_case& c : cases) {
    for (const bool as_floats : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (as_floats ? " (floating point)" : " (integer)"));
      Recording_Device device;
      HT_Rendition r;
      const HT_RGB32 color = HT_RGB32::rgb(10, 20, 30);
      const int n = static_cast<int>(c.shape.size());
      ASSERT_GT(n, 1024);
      const long dropped = HD_Standard_Routine_Dropped();
      if (as_floats) {
        std::vector<HT_Point> f;
        for (const HT_DCI_Point& p : c.shape)
          f.push_back({static_cast<float>(p.x), static_cast<float>(p.y), 0});
        HD_Standard_Draw_DC_Polygon(&device, &r, n, f.data(), &color);
      } else {
        HD_Standard_Draw_DCI_Polygon(&device, &r, n, c.shape.data(), &color);
      }
      EXPECT_EQ(HD_Standard_Routine_Dropped(), dropped);
      ASSERT_GT(device.polygons.size(), 1u);
      double total = 0;
      for (const recorded_polygon& p : device.polygons) {
        EXPECT_LE(p.points.size(), 1024u);
        EXPECT_GE(p.points.size(), 3u);
        EXPECT_TRUE(p.has_color && p.color == color);
        total += area(p.points);
      }
      // Band corners are rounded to device units: a unit at most per band edge.
      EXPECT_NEAR(total, area(c.shape), area(c.shape) * 2e-3);

      // No gaps, no overlaps away from the outline.
      struct box {
        double x0, y0, x1, y1;
      };
      std::vector<box> boxes;
      for (const recorded_polygon& p : device.polygons) {
        box b{1e300, 1e300, -1e300, -1e300};
        for (const HT_DCI_Point& q : p.points)
          b = {std::min(b.x0, double(q.x)), std::min(b.y0, double(q.y)),
               std::max(b.x1, double(q.x)), std::max(b.y1, double(q.y))};
        boxes.push_back(b);
      }
      int x_max = 0, y_max = 0;
      for (const HT_DCI_Point& p : c.shape) {
        x_max = std::max(x_max, p.x);
        y_max = std::max(y_max, p.y);
      }
      for (double y = 0.3; y < y_max; y += y_max / 41.3) {
        for (double x = 0.7; x < x_max; x += x_max / 39.7) {
          int covered = 0;
          for (std::size_t i = 0; i < device.polygons.size(); ++i) {
            const box& b = boxes[i];
            if (x >= b.x0 && x <= b.x1 && y >= b.y0 && y <= b.y1)
              covered += inside(device.polygons[i].points, x, y) ? 1 : 0;
          }
          const int expected = inside(c.shape, x, y) ? 1 : 0;
          // Within two units of the outline the rounding of the corners decides.
          if (covered != expected && distance_to_outline(c.shape, x, y) >= 2) {
            ASSERT_EQ(covered, expected) << "at " << x << ", " << y;
          }
        }
      }
    }
  }
}

TEST(Polygon_Split, ACombOfDeviceUnitsKeepsItsAreaExactly) {
  const polygon shape = comb(750);
  ASSERT_EQ(shape.size(), 3001u);
  ASSERT_DOUBLE_EQ(area(shape), 7496.0 * 100 + 750 * 6 * 900);
  Recording_Device device;
  HT_Rendition r;
  HD_Standard_Draw_DCI_Polygon(&device, &r, static_cast<int>(shape.size()), shape.data(), nullptr);
  double total = 0;
  for (const recorded_polygon& p : device.polygons) total += area(p.points);
  EXPECT_DOUBLE_EQ(total, area(shape)) << "all corners lie on device units";
}

}  // namespace
