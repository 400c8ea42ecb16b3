// The action table and the standard routines: installation by index with the
// device pointer, keep_existing, the host front end, the rounding of
// floating-point primitives, what is counted as dropped, and a device that
// hands back what it cannot draw, as the HP-GL/2 driver does, to show that
// every primitive comes back simpler and never as the same input again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <vector>

#include "host/plotter_objects.h"
#include "recording_device.h"

namespace {

using namespace test_geometry;

// Drives the host's drawing routines with small primitives and checks what comes back through a
// device's action table. A test reaches a routine through its table entry, through the HD_Action
// front end, or by calling the HD_Standard function directly. The routine then calls the table
// entry for a simpler primitive, and the recording device stores it in its lines, polygons or
// dots. A primitive that cannot be drawn shows up in the dropped counter, which belongs to no
// device and keeps its value between tests, so it is read before and after a call. The last test
// uses a device whose handlers call the standard routines again, so control passes back and forth
// until something is recorded.
TEST(Standard_Actions, InstalledWithTheDevicePointer) {
  HT_Plotter_Device_Data device;
  device.set_standard_actions(false);
  for (int index : {38, 73, 75, 13, 83, 87, 89, 91, 37, 12, 82, 86, 93, 94, 95, 96, 97}) {
    const HT_Action_Record& record = device.actions()[index];
    EXPECT_NE(record.callback, nullptr) << "index " << index;
    EXPECT_EQ(record.device, &device) << "index " << index;
    EXPECT_TRUE(record.enabled) << "index " << index;
    EXPECT_EQ(record.reserved, 0) << "index " << index;
  }
  // No standard routine is installed for the device escape, so code that walks the table has to
  // expect a null callback here even after a full installation.
  EXPECT_EQ(device.actions()[HT_ACTION_DEVICE_ESCAPE].callback, nullptr);
}

// Routines are compared by what they do, not by address: on Windows the address
// of a function of another DLL, taken here, is that of an import thunk.
TEST(Standard_Actions, InstalledRoutinesDoTheirWork) {
  Recording_Device device;
  const HT_Point point{1.5f, 2.4f, 0};
  // The type given to get must match the signature stored at that index, because the callback is
  // called through it. The x of 1.5 reaches the device as 2.
  device.actions().get<HT_DC_Polyline_Action>(HT_ACTION_DC_POLYLINE)(&device, nullptr, 1, &point);
  ASSERT_EQ(device.lines.size(), 1u) << "the DC polyline routine hands the line to the device";
  EXPECT_EQ(device.lines[0].points[0].x, 2);

  const HT_DCI_Point center{100, 100, 0}, radii{50, 50, 0};
  device.actions().get<HT_DCI_Elliptical_Arc_Action>(HT_ACTION_DCI_ELLIPTICAL_ARC)(
      &device, nullptr, &center, &radii, 0, 3.14, 0, nullptr);
  // The count goes from 1 to 2, so the half turn arrives as one polyline and not as a line for
  // each segment.
  EXPECT_EQ(device.lines.size(), 2u) << "the arc routine hands back a polyline";
}

// The flag decides who wins when an entry is already set: true leaves the device's polyline in
// place, false overwrites it. After the overwrite nothing behind the DCI polyline entry records
// any more, so the same call leaves lines empty and raises the dropped count by one.
TEST(Standard_Actions, KeepExistingLeavesTheDevicesCallbacks) {
  Recording_Device device;
  device.set_standard_actions(true);
  EXPECT_EQ(device.actions().get<HT_DCI_Polyline_Action>(HT_ACTION_DCI_POLYLINE),
            &Recording_Device::polyline);
  device.set_standard_actions(false);
  EXPECT_NE(device.actions().get<HT_DCI_Polyline_Action>(HT_ACTION_DCI_POLYLINE),
            &Recording_Device::polyline);
  const long before = HD_Standard_Routine_Dropped();
  const HT_DCI_Point points[] = {{1, 1, 0}, {5, 5, 0}};
  HD_Action_DCI_Polyline(&device, nullptr, 2, points);
  EXPECT_TRUE(device.lines.empty());
  EXPECT_EQ(HD_Standard_Routine_Dropped(), before + 1)
      << "a solid polyline reaches the standard routine, and nothing can draw it";
}

TEST(Standard_Actions, FrontEndRunsOnlyEnabledRecords) {
  Recording_Device device;
  const HT_DCI_Point points[] = {{1, 2, 0}, {3, 4, 0}};
  HD_Action_DCI_Polyline(&device, nullptr, 2, points);
  ASSERT_EQ(device.lines.size(), 1u);
  EXPECT_EQ(device.lines[0].points[1].y, 4);
  // Clearing the flag leaves the callback in the record, so this shows that the front end looks at
  // enabled and not just at whether a callback is set.
  device.actions()[HT_ACTION_DCI_POLYLINE].enabled = false;
  HD_Action_DCI_Polyline(&device, nullptr, 2, points);
  EXPECT_EQ(device.lines.size(), 1u);
}

// The record carries its own device pointer, which may differ from the device that owns the table.
// The callback has to receive the record's one: Recording_Device::polyline stores into the device
// it is given, and caller is no Recording_Device.
TEST(Standard_Actions, FrontEndPassesTheRecordsDevice) {
  Recording_Device target;
  HT_Plotter_Device_Data caller;
  caller.actions().set(HT_ACTION_DCI_POLYLINE, &target, &Recording_Device::polyline);
  const HT_DCI_Point point{5, 6, 0};
  HD_Action_DCI_Polyline(&caller, nullptr, 1, &point);
  EXPECT_EQ(target.lines.size(), 1u);
}

// Halves go up towards positive infinity, as floor(v + 0.5) does: 10.5 gives 11, -2.5 gives -2 and
// -0.5 gives 0. std::lround would give -3 for -2.5, so it cannot stand in for this rounding. NaN
// becomes 0, and values beyond the 32-bit range stop at its ends, since a plain cast of them to
// int is undefined in C++.
TEST(Standard_Actions, DcPolylineIsRoundedToDevicePixels) {
  struct Case {
    HT_Point point;
    int x, y;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float huge = 1e20f;
  const Case cases[] = {
      {{10.5f, -2.5f, 0}, 11, -2},   {{0.0f, -0.0f, 0}, 0, 0},
      {{0.49f, -0.49f, 0}, 0, 0},    {{3.5f, -3.5f, 0}, 4, -3},
      {{-0.5f, 0.5f, 0}, 0, 1},      {{-3.6f, 3.6f, 0}, -4, 4},
      {{-1.0f, 1.0f, 0}, -1, 1},     {{1016.4f, -1016.4f, 0}, 1016, -1016},
      {{-10.5f, 7.2f, 0}, -10, 7},   {{nan, huge, 0}, 0, std::numeric_limits<std::int32_t>::max()},
      {{-huge, 2, 0}, std::numeric_limits<std::int32_t>::min(), 2},
  };
  std::vector<HT_Point> points;
  for (const Case& c : cases) points.push_back(c.point);
  Recording_Device device;
  // All points go in as one polyline, so output point i belongs to case i. The size check below
  // must come before the loop, which indexes both arrays.
  HD_Standard_Draw_DC_Polyline(&device, nullptr, static_cast<int>(points.size()), points.data());
  ASSERT_EQ(device.lines.size(), 1u);
  ASSERT_EQ(device.lines[0].points.size(), points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    EXPECT_EQ(device.lines[0].points[i].x, cases[i].x) << "x of " << cases[i].point.x;
    EXPECT_EQ(device.lines[0].points[i].y, cases[i].y) << "y of " << cases[i].point.y;
  }
}

TEST(Standard_Actions, DcPolygonWithinTheLimitComesBackRounded) {
  Recording_Device device;
  const HT_Point triangle[] = {{0.4f, 0.6f, 0}, {10.5f, 0, 0}, {5, -2.5f, 0}};
  const HT_RGB32 color = HT_RGB32::rgb(1, 2, 3);
  HD_Standard_Draw_DC_Polygon(&device, nullptr, 3, triangle, &color);
  ASSERT_EQ(device.polygons.size(), 1u);
  EXPECT_EQ(device.polygons[0].points[0].y, 1);
  EXPECT_EQ(device.polygons[0].points[1].x, 11);
  EXPECT_EQ(device.polygons[0].points[2].y, -2);

  // The limit of 1024 points is inclusive: a polygon of exactly that size reaches the device in
  // one piece, even though its points all coincide.
  const std::vector<HT_Point> largest(1024, HT_Point{1, 1, 0});
  HD_Standard_Draw_DC_Polygon(&device, nullptr, 1024, largest.data(), &color);
  EXPECT_EQ(device.polygons.size(), 2u);
}

TEST(Standard_Actions, TrianglesAndPatternedPolygonsComeBackAsPlainPolygons) {
  Recording_Device device;
  HT_Rendition r;
  r.set_line_pattern(25);
  // Five points make a strip of three overlapping triangles, 0-1-2, 1-2-3 and 2-3-4; each new
  // point forms one with the two before it, and the points keep their strip order. The line
  // pattern of 25 is cleared on what comes back, which is what makes the result simpler than the
  // input.
  const HT_DCI_Point strip[] = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, 0}, {0, 20, 0}};
  HD_Standard_Draw_DCI_Polytriangle(&device, &r, 5, strip);
  ASSERT_EQ(device.polygons.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_TRUE(same_points(device.polygons[i].points, {strip[i], strip[i + 1], strip[i + 2]}));
    EXPECT_FALSE(device.polygons[i].has_color);
    EXPECT_EQ(device.polygons[i].rendition.line_pattern(), 0);
  }
  const HT_RGB32 color = HT_RGB32::rgb(5, 5, 5);
  HD_Standard_Draw_DCI_Polygon(&device, &r, 3, strip, &color);
  ASSERT_EQ(device.polygons.size(), 4u);
  EXPECT_EQ(device.polygons[3].rendition.line_pattern(), 0);
  EXPECT_TRUE(device.polygons[3].has_color);
}

TEST(Standard_Actions, OnlyWhatNothingCanDrawIsCounted) {
  Recording_Device device;
  HT_Rendition r;
  const HT_RGB32 color = HT_RGB32::rgb(0, 0, 0);
  const HT_DCI_Point p{1, 1, 0};
  // The table fixes what counts as a loss. Missing points or centres, a NaN angle and images
  // without pixels cost one each, whatever the point count says: 3000 points behind a null pointer
  // are still one drop. Input that leaves nothing to draw, such as a negative count or a polygon
  // of fewer than three points, costs nothing, and neither does a null device.
  const struct {
    const char* name;
    std::function<void()> call;
    long dropped;
  } cases[] = {
      {"polyline without points", [&] { HD_Standard_Draw_DCI_Polyline(&device, &r, 3, nullptr); }, 1},
      {"polygon without points",
       [&] { HD_Standard_Draw_DC_Polygon(&device, &r, 3000, nullptr, &color); }, 1},
      {"triangles without points",
       [&] { HD_Standard_Draw_DC_Polytriangle(&device, &r, 3, nullptr); }, 1},
      {"dot without a point", [&] { HD_Standard_Draw_DCI_Dot(&device, &r, nullptr, &color); }, 1},
      {"arc without a centre",
       [&] { HD_Standard_Draw_DCI_Elliptical_Arc(&device, &r, nullptr, &p, 0, 1, 0, nullptr); }, 1},
      {"arc of no angle",
       [&] {
         HD_Standard_Draw_DCI_Elliptical_Arc(&device, &r, &p, &p, std::nan(""), 1, 0, nullptr);
       },
       1},
      {"hatch without points",
       [&] { HD_Fill_2DI_Polygon(&device, &r, 4, nullptr, 1, 60, true, false); }, 1},
      {"image (not converted yet)",
       [&] { HD_Standard_Draw_DCI_Image(&device, &r, &p, nullptr); }, 1},
      {"bitonal image (not converted yet)",
       [&] { HD_Standard_Draw_DCI_Bitonal_Image(&device, &r, &p, &p, 1, nullptr, 0); }, 1},
      {"a polygon of one point",
       [&] { HD_Standard_Draw_DCI_Polygon(&device, &r, 1, &p, &color); }, 0},
      {"negative counts", [&] { HD_Standard_Draw_DCI_Polyline(&device, &r, -5, &p); }, 0},
      {"a polygon of two points",
       [&] {
         const HT_DCI_Point two[] = {{0, 0, 0}, {5, 5, 0}};
         HD_Standard_Draw_DCI_Polygon(&device, &r, 2, two, &color);
       },
       0},
      {"no device", [&] { HD_Standard_Draw_DCI_Polyline(nullptr, &r, 1, &p); }, 0},
  };
  for (const auto& c : cases) {
    // Taken anew for each case, because the cases share one running counter and an earlier drop
    // would otherwise be charged to a later one.
    const long before = HD_Standard_Routine_Dropped();
    c.call();
    EXPECT_EQ(HD_Standard_Routine_Dropped() - before, c.dropped) << c.name;
  }
  const HT_DCI_Point square_points[] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
  const long before = HD_Standard_Routine_Dropped();
  // This device does have a polygon callback, yet the routine must not call it: handing over the
  // same solid polygon could send a device that passes it back into endless recursion. Counting it
  // as dropped ends the chain.
  HD_Standard_Draw_DCI_Polygon(&device, &r, 4, square_points, &color);
  EXPECT_EQ(HD_Standard_Routine_Dropped(), before + 1)
      << "a solid, unclipped polygon within the limit is as simple as it gets";
}

// Mostly passes by returning at all; the one property checked at the end is that no polygon above
// 1024 points reached the device. The clip itself also holds a contour with NaN and infinite
// corners, so both the primitive and its clip are bad at once.
TEST(Standard_Actions, WildCoordinatesDoNotCrash) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const std::vector<HT_Point> wild = {{nan, nan, nan}, {inf, -inf, 0}, {1e30f, 5, 0},
                                      {-1e30f, -1e30f, 0}, {3, 3, 0}, {3, 3, 0}};
  Recording_Device device;
  HT_Smart_Pointer<HT_Rendition> clipped =
      clipped_rendition({square(0, 0, 100, 100), {{nan, 0, 0}, {inf, 1, 0}, {0, -inf, 0}}});
  HT_Rendition dashed;
  dashed.set_line_pattern(20);
  const int n = static_cast<int>(wild.size());
  const HT_Rendition* renditions[] = {clipped.get(), &dashed};
  for (const HT_Rendition* r : renditions) {
    HD_Standard_Draw_DC_Polyline(&device, r, n, wild.data());
    HD_Standard_Draw_DC_Polygon(&device, r, n, wild.data(), nullptr);
    HD_Standard_Draw_DC_Polytriangle(&device, r, n, wild.data());
    HD_Standard_Draw_DC_Dot(&device, r, &wild[0], nullptr);
    // The sweep from 0 to 7 is more than a full turn of about 6.283. Here centre, radii and
    // rotation are all extreme; the next call keeps a finite centre and rotation, so the huge
    // radius is tried without them.
    HD_Standard_Draw_DC_Elliptical_Arc(&device, r, &wild[1], &wild[2], 0, 7, inf, nullptr);
    HD_Standard_Draw_DC_Elliptical_Arc(&device, r, &wild[4], &wild[2], 0, 7, 0, nullptr);
  }
  // 1500 equal points are over the polygon limit but enclose no area, so any splitting has nothing
  // to cut along. The three points after it lie on one diagonal of the clip square and have no
  // area either.
  const std::vector<HT_Point> degenerate(1500, HT_Point{7, 7, 0});
  HD_Standard_Draw_DC_Polygon(&device, clipped.get(), 1500, degenerate.data(), nullptr);
  const std::vector<HT_DCI_Point> line_of_points = {{0, 0, 0}, {50, 50, 0}, {100, 100, 0}};
  HD_Standard_Draw_DCI_Polygon(&device, clipped.get(), 3, line_of_points.data(), nullptr);
  // The first two corners are 4294967295 apart in x, which does not fit in 32 bits, so differences
  // between coordinates need a wider type in the fill.
  const HT_DCI_Point extremes[] = {{std::numeric_limits<std::int32_t>::min(), 0, 0},
                                   {std::numeric_limits<std::int32_t>::max(), 0, 0},
                                   {0, std::numeric_limits<std::int32_t>::max(), 0}};
  HD_Fill_2DI_Polygon(&device, &dashed, 3, extremes, 1 << 30, 1 << 30, true, true);
  std::vector<HT_DCI_Point> big(1100);
  // The x values jump between the two ends of the 32-bit range while y climbs from 0 to 1099000.
  // With 1100 points the polygon also has to be split, so the splitting meets the same wide
  // differences.
  for (std::size_t i = 0; i < big.size(); ++i)
    big[i] = {i % 2 ? std::numeric_limits<std::int32_t>::max() : std::numeric_limits<std::int32_t>::min(),
              static_cast<std::int32_t>(i * 1000), 0};
  HD_Standard_Draw_DCI_Polygon(&device, &dashed, 1100, big.data(), nullptr);
  for (const recorded_polygon& p : device.polygons) EXPECT_LE(p.points.size(), 1024u);
}

// --- A device that hands back what it cannot draw ---------------------------------

// Draws like the HP-GL/2 driver: a contour clip, a line pattern above 16, a
// polygon above 1024 points, an ellipse, an adaptive patterned arc and a fill
// without a form go to the standard routines; the rest is recorded. Every
// input being handled is remembered, so that one arriving again while it is
// still being handled shows a routine that handed back the same primitive.
class Handing_Back_Device : public Recording_Device {
 public:
  // The base constructor has already run, so these entries replace its recording callbacks for the
  // same indices. The records keep this pointer, so the device must stay at its address while it
  // is drawn to.
  Handing_Back_Device() {
    actions().set(HT_ACTION_DCI_POLYLINE, this, &polyline_back);
    actions().set(HT_ACTION_DCI_POLYGON_WITH_COLOR, this, &polygon_back);
    actions().set(HT_ACTION_DC_POLYGON_WITH_COLOR, this, &float_polygon_back);
    actions().set(HT_ACTION_DCI_POLYTRIANGLE, this, &triangles_back);
    actions().set(HT_ACTION_DCI_DOT_WITH_COLOR, this, &dot_back);
    actions().set(HT_ACTION_DCI_ELLIPTICAL_ARC, this, &arc_back);
  }

  // Stays true once set, so a repeat deep inside a chain is still visible after the outermost call
  // has returned.
  bool reentered = false;
  std::size_t deepest = 0;
  int circles = 0;

 private:
  using key = std::vector<double>;
  std::vector<key> m_active;

  // Keeps a key on the active list for as long as one handler runs. The destructor removes the
  // last entry, which is the right one because handlers nest strictly; the guard therefore has to
  // be a local variable of the handler.
  class handling {
   public:
    handling(Handing_Back_Device& d, key k) : m_d(d) {
      // The search must come before the push, or each key would find itself. Keys compare as
      // doubles, so one that holds a NaN never matches.
      m_again = std::find(d.m_active.begin(), d.m_active.end(), k) != d.m_active.end();
      d.reentered |= m_again;
      d.m_active.push_back(std::move(k));
      d.deepest = std::max(d.deepest, d.m_active.size());
    }
    ~handling() { m_d.m_active.pop_back(); }
    bool again() const { return m_again; }

   private:
    Handing_Back_Device& m_d;
    bool m_again;
  };

  static Handing_Back_Device& self(HT_Renderer_Data* d) {
    return *static_cast<Handing_Back_Device*>(d);
  }
  // The key says when two inputs count as the same. The action index comes first, so a polygon
  // passed on from integers to floats with equal coordinates is still a new input. Of the clip
  // just its presence is stored, and of the colour just red. If a routine comes to simplify some
  // other property, that property must be added here, or its progress will look like a repeat.
  static key key_of(int action, const HT_Rendition* r, const HT_RGB32* color) {
    key k{static_cast<double>(action)};
    if (r) {
      k.insert(k.end(), {r->has_contour_clip() ? 1.0 : 0.0, static_cast<double>(r->line_pattern()),
                         static_cast<double>(r->line_pattern_flag()),
                         static_cast<double>(r->line_weight()),
                         static_cast<double>(r->fill_pattern())});
    }
    if (color) k.insert(k.end(), {1.0, static_cast<double>(color->r)});
    return k;
  }
  template <class P>
  static key key_of(int action, const HT_Rendition* r, const HT_RGB32* color, int count,
                    const P* points) {
    key k = key_of(action, r, color);
    // Double holds both 32-bit integers and floats exactly, so one template serves both point
    // types without merging different points.
    for (int i = 0; i < count; ++i) k.insert(k.end(), {double(points[i].x), double(points[i].y)});
    return k;
  }
  static bool no_form(const HT_Rendition* r) { return r->line_pattern() > 16; }

  // A repeated input returns at once, which turns endless recursion into a failed check instead of
  // a stack overflow. A single point goes to dot_back before the clip is looked at, since that
  // handler does its own clipping. The rendition is read without a null check here and in the
  // other handlers, so callers must pass one.
  static void polyline_back(HT_Renderer_Data* d, const HT_Rendition* r, int count,
                            const HT_DCI_Point* points) {
    handling h(self(d), key_of(HT_ACTION_DCI_POLYLINE, r, nullptr, count, points));
    if (h.again()) return;
    if (count == 1) return dot_back(d, r, points, nullptr);
    if (r->has_contour_clip() || no_form(r)) return HD_Standard_Draw_DCI_Polyline(d, r, count, points);
    polyline(d, r, count, points);
  }
  static void polygon_back(HT_Renderer_Data* d, const HT_Rendition* r, int count,
                           const HT_DCI_Point* points, const HT_RGB32* color) {
    handling h(self(d), key_of(HT_ACTION_DCI_POLYGON_WITH_COLOR, r, color, count, points));
    if (h.again() || count < 3) return;
    // The clip is handled before the point limit, so a large clipped polygon takes the float route
    // first. Float keeps whole numbers exact up to 16777216, far above the coordinates used here.
    if (r->has_contour_clip()) {
      std::vector<HT_Point> f;
      for (int i = 0; i < count; ++i)
        f.push_back({static_cast<float>(points[i].x), static_cast<float>(points[i].y), 0});
      return HD_Standard_Draw_DC_Polygon(d, r, count, f.data(), color);
    }
    if (count > 1024 || no_form(r)) return HD_Standard_Draw_DCI_Polygon(d, r, count, points, color);
    if (r->fill_pattern() == 65) return HD_Fill_2DI_Polygon(d, r, count, points, 1, 60, true, false);
    polygon_action(d, r, count, points, color);
  }
  // The line pattern is not looked at here: after rounding, polygon_back decides about it, which
  // adds one more level to the nesting. std::lround rounds -2.5 to -3, unlike the standard
  // routine, but the test checks no coordinates from this path.
  static void float_polygon_back(HT_Renderer_Data* d, const HT_Rendition* r, int count,
                                 const HT_Point* points, const HT_RGB32* color) {
    handling h(self(d), key_of(HT_ACTION_DC_POLYGON_WITH_COLOR, r, color, count, points));
    if (h.again() || count < 3) return;
    if (count > 1024 || r->has_contour_clip())
      return HD_Standard_Draw_DC_Polygon(d, r, count, points, color);
    std::vector<HT_DCI_Point> rounded;
    for (int i = 0; i < count; ++i)
      rounded.push_back({static_cast<int>(std::lround(points[i].x)),
                         static_cast<int>(std::lround(points[i].y)), 0});
    polygon_back(d, r, count, rounded.data(), color);
  }
  static void triangles_back(HT_Renderer_Data* d, const HT_Rendition* r, int count,
                             const HT_DCI_Point* points) {
    handling h(self(d), key_of(HT_ACTION_DCI_POLYTRIANGLE, r, nullptr, count, points));
    if (h.again()) return;
    if (r->has_contour_clip() || no_form(r))
      return HD_Standard_Draw_DCI_Polytriangle(d, r, count, points);
    // Triangles are recorded directly without passing through polygon_back. Fewer than three
    // points give no triangle.
    for (int i = 0; i + 2 < count; ++i) polygon_action(d, r, 3, points + i, nullptr);
  }
  static void dot_back(HT_Renderer_Data* d, const HT_Rendition* r, const HT_DCI_Point* point,
                       const HT_RGB32* color) {
    handling h(self(d), key_of(HT_ACTION_DCI_DOT_WITH_COLOR, r, color, 1, point));
    if (h.again()) return;
    // The dot is tested against the clip here, not handed back, so one outside it just disappears.
    // A recorded dot may still carry a clip, and for that reason the test checks the clip on lines
    // and polygons but not on dots.
    if (r->has_contour_clip() &&
        !r->contour_clip()->point_inside(static_cast<float>(point->x),
                                         static_cast<float>(point->y)))
      return;
    dot(d, r, point, color);
  }
  static void arc_back(HT_Renderer_Data* d, const HT_Rendition* r, const HT_DCI_Point* center,
                       const HT_DCI_Point* radii, double start, double end, double rotation,
                       const HT_RGB32* color) {
    key k = key_of(HT_ACTION_DCI_ELLIPTICAL_ARC, r, color, 1, center);
    k.insert(k.end(), {double(radii->x), double(radii->y), start, end, rotation});
    handling h(self(d), k);
    if (h.again()) return;
    if (r->has_contour_clip()) {
      const HT_Point c{float(center->x), float(center->y), 0}, rr{float(radii->x), float(radii->y), 0};
      return HD_Standard_Draw_DC_Elliptical_Arc(d, r, &c, &rr, start, end, rotation, color);
    }
    if ((r->line_pattern() != 0 && r->adaptive_pattern()) || no_form(r) || radii->x != radii->y)
      return HD_Standard_Draw_DCI_Elliptical_Arc(d, r, center, radii, start, end, rotation, color);
    // A circle drawn by the device goes into none of the recorded lists, so it does not help a
    // case pass the check that something was drawn.
    ++self(d).circles;
  }
};

// The radius alternates between 400 and 150 around (500, 500), so n should be even for the spikes
// to close evenly. With n = 1100 the first points are (900, 500), (650, 501) and (900, 505), and
// the count is over the 1024 limit.
polygon star(int n) {
  polygon p;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * std::numbers::pi * i / n;
    const double radius = i % 2 == 0 ? 400 : 150;
    p.push_back({static_cast<int>(std::lround(500 + radius * std::cos(a))),
                 static_cast<int>(std::lround(500 + radius * std::sin(a))), 0});
  }
  return p;
}

TEST(Standard_Actions, HandedBackPrimitivesComeBackSimplerAndNeverTheSame) {
  const HT_Smart_Pointer<HT_Rendition> clip = clipped_rendition(
      {square(100, 100, 900, 900), square(400, 400, 600, 600)});
  const polygon big_star = star(1100);
  const polygon line = {{0, 0, 0}, {1000, 1000, 0}, {1000, 0, 0}};
  const HT_DCI_Point center{500, 500, 0}, circle{300, 300, 0}, ellipse{300, 100, 0};
  const HT_RGB32 color = HT_RGB32::rgb(4, 5, 6);
  // The pattern and fill values choose the branch in the device: a pattern above 16 goes back to
  // the host, and a fill of 65 sends an otherwise plain polygon to the hatch routine, while 64
  // does not.
  struct primitive {
    const char* name;
    bool clipped;
    int pattern;
    std::uint8_t flag;
    int fill;
    std::function<void(HT_Renderer_Data*, const HT_Rendition*)> draw;
  };
  const primitive cases[] = {
      {"clipped polyline", true, 0, 0, 64,
       [&](HT_Renderer_Data* d, const HT_Rendition* r) { HD_Action_DCI_Polyline(d, r, 3, line.data()); }},
      {"clipped dashed polyline", true, 20, 0, 64,
       [&](HT_Renderer_Data* d, const HT_Rendition* r) { HD_Action_DCI_Polyline(d, r, 3, line.data()); }},
      {"dashed polyline", false, 25, 0, 64,
       [&](HT_Renderer_Data* d, const HT_Rendition* r) { HD_Action_DCI_Polyline(d, r, 3, line.data()); }},
      {"large polygon", false, 0, 0, 64,
       [&](HT_Renderer_Data* d, const HT_Rendition* r) {
         HD_Action_DCI_Polygon(d, r, 1100, big_star.data(), &color);
       }},
      {"large clipped dashed polygon", true, 20, 0, 64,
       [&](HT_Renderer_Data* d, const HT_Rendition* r) {
         HD_Action_DCI_Polygon(d, r, 1100, big_star.data(), &color);
       }},
      {"dashed polygon", false, 30, 0, 64,
       [&](HT_Renderer_Data* d, const HT_Rendition* r) {
         HD_Action_DCI_Polygon(d, r, 3, line.data(), &color);
       }},
      {"hatched polygon", false, 0, 0, 65,
       [&](HT_Renderer_Data* d, const HT_Rendition* r) {
         HD_Action_DCI_Polygon(d, r, 3, line.data(), nullptr);
       }},
      {"clipped dashed triangles", true, 22, 0, 64,
       [&](HT_Renderer_Data* d, const HT_Rendition* r) {
         HD_Action_DCI_Polytriangle(d, r, 3, line.data());
       }},
      {"dashed triangles", false, 22, 0, 64,
       [&](HT_Renderer_Data* d, const HT_Rendition* r) {
         HD_Action_DCI_Polytriangle(d, r, 3, line.data());
       }},
      {"clipped dot", true, 0, 0, 64,
       [&](HT_Renderer_Data* d, const HT_Rendition* r) { HD_Action_DCI_Dot(d, r, &circle, &color); }},
      {"ellipse with a pattern", false, 18, 0, 64,
       [&](HT_Renderer_Data* d, const HT_Rendition* r) {
         HD_Action_DCI_Elliptical_Arc(d, r, &center, &ellipse, 0, 5, 0.5, &color);
       }},
      {"adaptive clipped circle", true, 3, 1, 64,
       [&](HT_Renderer_Data* d, const HT_Rendition* r) {
         HD_Action_DCI_Elliptical_Arc(d, r, &center, &circle, 1, 0, 0, nullptr);
       }},
      {"circle with a pattern without a form", false, 31, 0, 64,
       [&](HT_Renderer_Data* d, const HT_Rendition* r) {
         HD_Action_DCI_Elliptical_Arc(d, r, &center, &circle, 0, 2 * std::numbers::pi, 0, nullptr);
       }},
      {"dot the device left to the host", false, 0, 0, 64,
       [&](HT_Renderer_Data* d, const HT_Rendition* r) {
         // Calls the standard routine directly, as a device would that does not draw dots. It has
         // to choose another primitive for the way back; a polyline of one point, for instance,
         // ends in dot_back.
         HD_Standard_Draw_DCI_Dot(d, r, &center, &color);
       }},
  };
  for (const primitive& c : cases) {
    SCOPED_TRACE(c.name);
    Handing_Back_Device device;
    // The copy keeps the shared clip rendition unchanged, so the pattern and fill of one case do
    // not leak into the next.
    HT_Rendition r = c.clipped ? *clip : HT_Rendition();
    r.set_line_pattern(c.pattern);
    r.set_line_pattern_flag(c.flag);
    r.set_fill_pattern(c.fill);
    const long dropped = HD_Standard_Routine_Dropped();
    c.draw(&device, &r);
    EXPECT_FALSE(device.reentered);
    // Bounds the nesting, not the number of pieces: a handler that has returned no longer counts.
    // A clipped polygon that passes through polygon_back, float_polygon_back and polygon_back
    // again is three deep.
    EXPECT_LE(device.deepest, 4u);
    EXPECT_EQ(HD_Standard_Routine_Dropped(), dropped) << "nothing is lost";
    // Needed beside the checks above, which would also pass if a routine quietly drew nothing.
    EXPECT_GT(device.lines.size() + device.polygons.size() + device.dots.size(), 0u);
    for (const recorded_line& l : device.lines) {
      EXPECT_FALSE(l.rendition.has_contour_clip());
      EXPECT_LE(l.rendition.line_pattern(), 16);
    }
    for (const recorded_polygon& p : device.polygons) {
      EXPECT_FALSE(p.rendition.has_contour_clip());
      EXPECT_LE(p.points.size(), 1024u);
    }
  }
}

}  // namespace
