// Polygons beyond the device's vertex limit come back as smaller polygons of
// at most 1024 points that cover exactly the same area, concave or not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <utility>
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

// --- Coverage over many shapes ---------------------------------------------------
// Every horizontal line through the area is measured twice: through the even-odd
// rule over the original outline (and clip), and through the pieces, each on its
// own. The two lengths agree up to the rounding of the outline to device units,
// so a lost piece, an overlap or a wrong inside test shows on some line.

struct fpoint {
  double x, y;
};
using outline = std::vector<fpoint>;
using span_list = std::vector<std::pair<double, double>>;

template <class P>
outline to_outline(const std::vector<P>& p) {
  outline o;
  for (const P& q : p) o.push_back({static_cast<double>(q.x), static_cast<double>(q.y)});
  return o;
}

// The stretches of the line at height y inside the contours (even-odd rule).
span_list spans_at(const std::vector<outline>& contours, double y) {
  std::vector<double> xs;
  for (const outline& c : contours)
    for (std::size_t i = 0, j = c.size() - 1; i < c.size(); j = i++) {
      const fpoint a = c[j], b = c[i];
      if ((a.y > y) != (b.y > y)) xs.push_back(a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y));
    }
  std::sort(xs.begin(), xs.end());
  span_list out;
  for (std::size_t i = 0; i + 1 < xs.size(); i += 2) out.push_back({xs[i], xs[i + 1]});
  return out;
}

double length_of(const span_list& s) {
  double sum = 0;
  for (const auto& [a, b] : s) sum += b - a;
  return sum;
}

span_list common(const span_list& a, const span_list& b) {
  span_list out;
  for (std::size_t i = 0, j = 0; i < a.size() && j < b.size();) {
    const double lo = std::max(a[i].first, b[j].first), hi = std::min(a[i].second, b[j].second);
    if (lo < hi) out.push_back({lo, hi});
    (a[i].second < b[j].second ? i : j)++;
  }
  return out;
}

// How far the pieces may stray from the outline along the line at y: a unit
// across every edge near the line, stretched by how flat the edge runs.
double slack_at(const std::vector<outline>& contours, double y) {
  double slack = 1e-6;
  for (const outline& c : contours)
    for (std::size_t i = 0, j = c.size() - 1; i < c.size(); j = i++) {
      const fpoint a = c[j], b = c[i];
      if (std::max(a.y, b.y) < y - 1.5 || std::min(a.y, b.y) > y + 1.5) continue;
      const double dy = std::max(std::fabs(b.y - a.y), 1.0);
      slack += 1.5 * std::hypot(b.x - a.x, dy) / dy;
    }
  return slack;
}

struct coverage_case {
  const char* name;
  std::vector<outline> shape;  // the outline drawn, as one contour
  std::function<void(HT_Renderer_Data*, const HT_Rendition*, const HT_RGB32*)> draw;
  std::vector<outline> clip;   // empty: unclipped
  std::size_t most_pieces;     // joined pieces stay few
};

polygon random_star(int n, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> radius(500, 4000);
  polygon p;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * std::numbers::pi * i / n, r = radius(random);
    p.push_back({static_cast<int>(std::lround(5000 + r * std::cos(a))),
                 static_cast<int>(std::lround(5000 + r * std::sin(a))), 0});
  }
  return p;
}

// Points anywhere in a box: the outline crosses itself all over.
polygon random_points(int n, unsigned seed, int size) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> coordinate(0, size);
  polygon p;
  for (int i = 0; i < n; ++i) p.push_back({coordinate(random), coordinate(random), 0});
  return p;
}

// A skyline of steps on a few heights: many horizontal edges on the same rows.
polygon skyline(int steps, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> level(1, 4);
  polygon p{{0, 0, 0}};
  for (int i = 0; i < steps; ++i) {
    const int h = level(random) * 100;
    p.push_back({i * 10, h, 0});
    p.push_back({i * 10 + 10, h, 0});
  }
  p.push_back({steps * 10, 0, 0});
  return p;
}

polygon transformed(const polygon& p, int xx, int xy, int yx, int yy) {
  polygon out;
  for (const HT_DCI_Point& q : p) out.push_back({xx * q.x + xy * q.y, yx * q.x + yy * q.y, 0});
  return out;
}

// The outline with every point twice, a point halfway along each edge whose
// half is whole, and a spike out and back on every seventh edge.
polygon degenerate(const polygon& p) {
  polygon out;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const HT_DCI_Point a = p[i], b = p[(i + 1) % p.size()];
    out.push_back(a);
    out.push_back(a);
    if (i % 7 == 0) {
      out.push_back({a.x + 37, a.y + 11, 0});
      out.push_back(a);
    }
    if ((b.x - a.x) % 2 == 0 && (b.y - a.y) % 2 == 0)
      out.push_back({(a.x + b.x) / 2, (a.y + b.y) / 2, 0});
  }
  return out;
}

coverage_case integer_case(const char* name, polygon shape, std::size_t most_pieces) {
  auto kept = std::make_shared<polygon>(std::move(shape));
  return {name,
          {to_outline(*kept)},
          [kept](HT_Renderer_Data* d, const HT_Rendition* r, const HT_RGB32* color) {
            HD_Standard_Draw_DCI_Polygon(d, r, static_cast<int>(kept->size()), kept->data(), color);
          },
          {},
          most_pieces};
}

coverage_case float_case(const char* name, std::vector<HT_Point> shape, std::vector<outline> clip,
                         std::size_t most_pieces) {
  auto kept = std::make_shared<std::vector<HT_Point>>(std::move(shape));
  return {name,
          {to_outline(*kept)},
          [kept](HT_Renderer_Data* d, const HT_Rendition* r, const HT_RGB32* color) {
            HD_Standard_Draw_DC_Polygon(d, r, static_cast<int>(kept->size()), kept->data(), color);
          },
          std::move(clip),
          most_pieces};
}

std::vector<HT_Point> shifted(const polygon& p, float dx, float dy) {
  std::vector<HT_Point> out;
  for (const HT_DCI_Point& q : p)
    out.push_back({static_cast<float>(q.x) + dx, static_cast<float>(q.y) + dy, 0});
  return out;
}

// One polygon whose outline runs round a star, then round a square inside it
// and back: by the even-odd rule the square is a hole.
polygon star_with_hole() {
  polygon p = star(2000, 30);
  const HT_DCI_Point start = p.front();
  p.push_back(start);
  for (const HT_DCI_Point& q : polygon{{4000, 4000, 0}, {6000, 4000, 0}, {6000, 6000, 0}, {4000, 6000, 0}})
    p.push_back(q);
  p.push_back({4000, 4000, 0});
  return p;
}

TEST(Polygon_Split, PiecesCoverExactlyTheEvenOddAreaOfEveryShape) {
  std::vector<coverage_case> cases;
  cases.push_back(integer_case("star of 1500 spikes", star(3000, 1500), 12));
  cases.push_back(integer_case("star of 40 points", star(3000, 40), 44));
  cases.push_back(integer_case("comb", comb(400), 150));
  cases.push_back(integer_case("comb upside down", transformed(comb(400), 1, 0, 0, -1), 150));
  cases.push_back(integer_case("comb on its side", transformed(comb(400), 0, 1, 1, 0), 4));
  cases.push_back(integer_case("random star", random_star(4000, 7), 260));
  cases.push_back(integer_case("random points", random_points(1100, 3, 3000), 1000000));
  cases.push_back(integer_case("skyline", skyline(1500, 5), 360));
  cases.push_back(integer_case("star with a hole", star_with_hole(), 34));
  cases.push_back(integer_case("repeated, collinear and spike points", degenerate(star(1200, 100)), 60));
  cases.push_back(float_case("star between device units", shifted(star(3000, 300), 0.37f, -0.61f), {}, 80));
  cases.push_back(float_case("clipped star", shifted(star(3000, 300), 0, 0),
                             {to_outline(square(1000, 1000, 9000, 9000)),
                              to_outline(square(4500, 4500, 5500, 6000))},
                             80));
  for (const coverage_case& c : cases) {
    SCOPED_TRACE(c.name);
    Recording_Device device;
    HT_Smart_Pointer<HT_Rendition> clipped;
    HT_Rendition plain;
    const HT_Rendition* r = &plain;
    if (!c.clip.empty()) {
      std::vector<std::vector<HT_Point>> contours;
      for (const outline& o : c.clip) {
        contours.emplace_back();
        for (const fpoint& q : o)
          contours.back().push_back({static_cast<float>(q.x), static_cast<float>(q.y), 0});
      }
      clipped = clipped_rendition(contours);
      r = clipped.get();
    }
    const HT_RGB32 color = HT_RGB32::rgb(7, 8, 9);
    const long dropped = HD_Standard_Routine_Dropped();
    c.draw(&device, r, &color);
    EXPECT_EQ(HD_Standard_Routine_Dropped(), dropped);
    ASSERT_FALSE(device.polygons.empty());
    EXPECT_LE(device.polygons.size(), c.most_pieces);
    std::vector<outline> pieces;
    for (const recorded_polygon& p : device.polygons) {
      ASSERT_LE(p.points.size(), 1024u);
      ASSERT_GE(p.points.size(), 3u);
      EXPECT_FALSE(p.rendition.has_contour_clip());
      EXPECT_TRUE(p.has_color && p.color == color);
      pieces.push_back(to_outline(p.points));
    }

    double y_lo = 1e300, y_hi = -1e300;
    for (const outline& o : c.shape)
      for (const fpoint& q : o) {
        y_lo = std::min(y_lo, q.y);
        y_hi = std::max(y_hi, q.y);
      }
    constexpr int lines = 397;
    int failures = 0;
    for (int i = 0; i < lines && failures < 5; ++i) {
      const double y = y_lo + (y_hi - y_lo) * (i + 0.5) / lines + 0.123;
      span_list expected = spans_at(c.shape, y);
      double slack = slack_at(c.shape, y);
      if (!c.clip.empty()) {
        expected = common(expected, spans_at(c.clip, y));
        slack += slack_at(c.clip, y);
      }
      double drawn = 0;
      for (const outline& piece : pieces) drawn += length_of(spans_at({piece}, y));
      if (std::fabs(drawn - length_of(expected)) > slack) {
        ++failures;
        ADD_FAILURE() << "at y = " << y << ": the pieces cover " << drawn << ", the shape "
                      << length_of(expected) << " (slack " << slack << ")";
      }
    }
  }
}

// A clipped polygon within the limit keeps the band pieces it has always been
// sent as, point for point: jobs with such polygons stay byte-identical.
TEST(Polygon_Split, SmallClippedPolygonsKeepTheirBandPieces) {
  const polygon shape = {{0, 0, 0},     {400, 50, 0},  {300, 120, 0}, {500, 300, 0},
                         {200, 260, 0}, {120, 400, 0}, {60, 200, 0}};
  HT_Smart_Pointer<HT_Rendition> r =
      clipped_rendition({square(50, 20, 450, 350), square(150, 100.5f, 250, 200)});
  Recording_Device device;
  HD_Standard_Draw_DCI_Polygon(&device, r.get(), static_cast<int>(shape.size()), shape.data(),
                               nullptr);
  std::string pieces;
  for (const recorded_polygon& p : device.polygons) {
    for (const HT_DCI_Point& q : p.points)
      pieces += std::to_string(q.x) + "," + std::to_string(q.y) + " ";
    pieces += "\n";
  }
  EXPECT_EQ(pieces,
            "50,20 50,101 328,101 400,50 160,20 \n"
            "50,101 50,167 60,200 150,200 150,101 \n"
            "250,101 250,200 389,200 352,167 300,120 328,101 \n"
            "60,200 77,255 78,260 450,260 450,255 389,200 \n"
            "200,260 450,293 450,260 \n"
            "78,260 88,293 90,300 105,350 149,350 177,300 181,293 200,260 \n");
}

}  // namespace
