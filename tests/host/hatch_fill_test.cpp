// Hatch fills: HD_Fill_2DI_Polygon draws solid two-point lines of the given
// weight, spacing x weight apart, horizontal for a wide area and vertical
// otherwise, only inside the area (even-odd rule).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "recording_device.h"

namespace {

using namespace test_geometry;

// Tries the even-odd test first, then walks the edges with j one behind i, so the closing edge
// from last point to first is included. Hatch ends lie on the outline, where even-odd may answer
// either way.
bool on_or_inside(const polygon& p, double x, double y) {
  if (inside(p, x, y)) return true;
  for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
    const double ax = p[j].x, ay = p[j].y, bx = p[i].x, by = p[i].y;
    // Zero when the point is on the edge's line; the box test then keeps it between the two ends.
    const double cross = (bx - ax) * (y - ay) - (by - ay) * (x - ax);
    const bool within = std::min(ax, bx) <= x && x <= std::max(ax, bx) && std::min(ay, by) <= y &&
                        y <= std::max(ay, by);
    if (within && std::fabs(cross) < 1e-9) return true;
  }
  return false;
}

struct hatch_case {
  const char* name;
  polygon shape;
  int weight, spacing;
  bool wide;
  // Weight times spacing: 3 x 20 gives 60, and weight 20 with spacing 0 gives 20.
  int distance;  // between lines
  // A side of 300 at distance 60 gives 5. The U has 10 rows, 2 through its base and 8 split by the
  // gap, so 18 pieces.
  int lines;     // inside pieces expected
};

const polygon rectangle = {{0, 0, 0}, {600, 0, 0}, {600, 300, 0}, {0, 300, 0}};
// A U: two arms 100 wide with a gap of 200 between them, joined at the bottom.
const polygon u_shape = {{0, 0, 0},     {400, 0, 0},   {400, 600, 0}, {300, 600, 0},
                         {300, 100, 0}, {100, 100, 0}, {100, 600, 0}, {0, 600, 0}};

TEST(Hatch_Fill, LinesInsideTheAreaAtTheirSpacing) {
  const hatch_case cases[] = {
      {"wide rectangle", rectangle, 1, 60, true, 60, 5},
      {"upright rectangle", rectangle, 1, 60, false, 60, 10},
      {"weight 3", rectangle, 3, 20, true, 60, 5},
      {"spacing 0 counts as 1", rectangle, 20, 0, true, 20, 15},
      {"U across its arms", u_shape, 1, 60, true, 60, 2 + 8 * 2},
      {"triangle", {{0, 0, 0}, {500, 0, 0}, {250, 400, 0}}, 2, 25, true, 50, 8},
  };
  for (const hatch_case& c : cases) {
    SCOPED_TRACE(c.name);
    Recording_Device device;
    HT_Rendition r;
    // Not solid, so that the check for pattern 0 below shows that the fill sets its own.
    r.set_line_pattern(4);
    HD_Fill_2DI_Polygon(&device, &r, static_cast<int>(c.shape.size()), c.shape.data(), c.weight,
                        c.spacing, c.wide, false);
    ASSERT_EQ(static_cast<int>(device.lines.size()), c.lines);
    // The two pieces of a split row share one position, and the sorted order lets neighbours be
    // compared.
    std::set<int> positions;
    for (const recorded_line& l : device.lines) {
      ASSERT_EQ(l.points.size(), 2u);
      EXPECT_EQ(l.rendition.line_weight(), c.weight);
      EXPECT_EQ(l.rendition.line_pattern(), 0);
      const HT_DCI_Point &a = l.points[0], &b = l.points[1];
      if (c.wide) {
        EXPECT_EQ(a.y, b.y) << "horizontal";
        positions.insert(a.y);
      } else {
        EXPECT_EQ(a.x, b.x) << "vertical";
        positions.insert(a.x);
      }
      EXPECT_TRUE(on_or_inside(c.shape, a.x, a.y)) << a.x << ", " << a.y;
      EXPECT_TRUE(on_or_inside(c.shape, b.x, b.y)) << b.x << ", " << b.y;
      // Ends on the outline are not enough: a piece from 0 to 400 across the U's arms would pass
      // the two checks above, but its middle at x = 200 lies in the gap. The shift of 0.25 moves a
      // middle off an edge it may fall on.
      EXPECT_TRUE(inside(c.shape, (a.x + b.x) / 2.0, (a.y + b.y) / 2.0 + 0.25) ||
                  inside(c.shape, (a.x + b.x) / 2.0 + 0.25, (a.y + b.y) / 2.0));
    }
    for (auto it = std::next(positions.begin()); it != positions.end(); ++it)
      EXPECT_EQ(*it - *std::prev(it), c.distance);
  }
}

TEST(Hatch_Fill, FlagAddsTheCrossingLines) {
  Recording_Device device;
  HT_Rendition r;
  HD_Fill_2DI_Polygon(&device, &r, 4, rectangle.data(), 1, 60, true, true);
  EXPECT_EQ(device.lines.size(), 5u + 10u);
}

TEST(Hatch_Fill, ClippedFillsHatchOnlyInsideTheClip) {
  Recording_Device device;
  HT_Smart_Pointer<HT_Rendition> r = clipped_rendition({square(0, 0, 300, 300)});
  HD_Fill_2DI_Polygon(&device, r.get(), 4, rectangle.data(), 1, 60, true, false);
  ASSERT_EQ(device.lines.size(), 5u);
  for (const recorded_line& l : device.lines) {
    // The rectangle reaches to 600, so a right end at 300 comes from the clip.
    EXPECT_EQ(l.points[1].x, 300);
    EXPECT_FALSE(l.rendition.has_contour_clip());
  }
}

}  // namespace
