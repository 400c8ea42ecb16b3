// The host's pattern tables and the solid dashes that a polyline with a line
// pattern the device does not draw comes back as.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <vector>

#include "host/tarvex.h"
#include "recording_device.h"

namespace {

using namespace test_geometry;

TEST(Tarvex_Tables, LinePatternLengths) {
  EXPECT_EQ(TARVEX.line_pattern_length(0), 0) << "solid";
  for (int code = 1; code <= 16; ++code) {
    EXPECT_GE(TARVEX.line_pattern_length(code), 10) << code;
    EXPECT_LE(TARVEX.line_pattern_length(code), 300) << code;
  }
  // 17 and 31 are patterns too, as the dash tests below show, but they have no length in this
  // table. A length of 0 therefore does not by itself mean a solid line.
  for (int code : {-1, 17, 31, 1000}) EXPECT_EQ(TARVEX.line_pattern_length(code), 0) << code;
}

TEST(Tarvex_Tables, FillPatterns) {
  struct fill_case {
    int code;
    std::array<std::uint8_t, 8> rows;
  };
  const fill_case cases[] = {
      {64, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},  // solid
      {66, {0xFF, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}},  // cross-hatch
      {68, {0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},  // horizontal
      {69, {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}},  // 45 degrees
      {70, {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01}},  // 135 degrees
      {72, {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}},  // vertical
  };
  for (const fill_case& c : cases) {
    const std::uint8_t* rows = TARVEX.fill_pattern(c.code);
    // The table answers nullptr for codes it does not have, so the pointer is checked before its
    // eight rows are read.
    ASSERT_NE(rows, nullptr) << c.code;
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(rows[i], c.rows[i]) << c.code << " row " << i;
  }
  // 65, 67 and 71 have no expected rows above; for them it is enough that the 64 bits are neither
  // all clear nor all set.
  for (int code = 65; code <= 71; ++code) {
    const std::uint8_t* rows = TARVEX.fill_pattern(code);
    ASSERT_NE(rows, nullptr);
    int bits = 0;
    for (int i = 0; i < 8; ++i) bits += std::popcount(rows[i]);
    EXPECT_GT(bits, 0) << code;
    EXPECT_LT(bits, 64) << code << ": only 64 is solid";
  }
  for (int code : {63, 73, -1}) EXPECT_EQ(TARVEX.fill_pattern(code), nullptr) << code;
}

struct dash_case {
  const char* name;
  int code;
  // 0 leaves the pattern at its normal size: code 20 repeats every 600 units with 0 and every 1200
  // with 2.
  float scale;
  // 1 fits the repetition to the path: code 23 must repeat 8 times in 9100 units, every 1137.5.
  std::uint8_t flag;
  double dash_fraction;  // of each repetition
  int dashes_per_repetition;
  double repetition;  // device units at 600 per inch
};

// A path of 9100 units with a corner at 6100.
const polygon path_with_corner = {{0, 0, 0}, {6100, 0, 0}, {6100, 3000, 0}};
constexpr double path_length = 9100;

TEST(Line_Patterns, PatternsWithoutADeviceFormBecomeSolidDashes) {
  const dash_case cases[] = {
      {"fine dashes", 17, 0, 0, 0.60, 1, 120},
      {"spaced dash dot", 20, 0, 0, 0.55, 2, 600},
      {"spaced dash dot, scale 2", 20, 2, 0, 0.55, 2, 1200},
      {"chain, scale 0.5", 31, 0.5f, 0, 0.80, 2, 900},
      {"centre line, adaptive", 23, 0, 1, 0.84, 2, path_length / 8},
      {"triple dot", 30, 0, 0, 0.24, 3, 480},
      {"a device pattern handed back", 5, 0, 0, 0.50, 1, 300},
  };
  // The repetitions in the table hold for 600 units per inch, a setting shared by the whole
  // program.
  ASSERT_EQ(HD_Standard_Units_Per_Inch(), 600);
  for (const dash_case& c : cases) {
    SCOPED_TRACE(c.name);
    Recording_Device device;
    HT_Rendition r;
    r.set_line_pattern(c.code);
    r.set_line_pattern_scale(c.scale);
    r.set_line_pattern_flag(c.flag);
    r.set_line_weight(7);
    // The count runs on across calls, so it is compared with its value before the drawing, not
    // with 0.
    const long dropped = HD_Standard_Routine_Dropped();
    HD_Standard_Draw_DCI_Polyline(&device, &r, 3, path_with_corner.data());
    EXPECT_EQ(HD_Standard_Routine_Dropped(), dropped);
    ASSERT_FALSE(device.lines.empty());
    double total = 0;
    for (const recorded_line& l : device.lines) {
      EXPECT_EQ(l.rendition.line_pattern(), 0) << "dashes are solid";
      EXPECT_EQ(l.rendition.line_weight(), 7);
      total += length(l.points);
    }
    // For fine dashes 9100 / 120 is 75.8, so between 74 and 77 lines pass. In the adaptive case
    // the quotient may fall a hair below 8, which the 1e-9 below makes up for.
    const double repetitions = path_length / c.repetition;
    EXPECT_NEAR(static_cast<double>(device.lines.size()), repetitions * c.dashes_per_repetition,
                c.dashes_per_repetition + 1.0);
    // Whole repetitions give their dash fraction; the last one, cut short,
    // adds between nothing and what is left of the path. Each dash end is
    // rounded to a device unit.
    const double whole = std::floor(repetitions + 1e-9) * c.repetition;
    const double rounding = static_cast<double>(device.lines.size());
    // Fine dashes have 75 whole repetitions, 9000 units, of which 5400 are dash. With 76 dashes
    // the total may lie from 5400 - 76 = 5324 to 5400 + 100 + 76 = 5576.
    EXPECT_GE(total, c.dash_fraction * whole - rounding);
    EXPECT_LE(total, c.dash_fraction * whole + (path_length - whole) + rounding);
  }
}

TEST(Line_Patterns, ADashKeepsTheCornerItPasses) {
  Recording_Device device;
  HT_Rendition r;
  r.set_line_pattern(19);  // long dashes: 720 of every 900 units at 600 per inch
  HD_Standard_Draw_DCI_Polyline(&device, &r, 3, path_with_corner.data());
  // The seventh dash runs from 5400 to 6100 and on to (6100, 20).
  ASSERT_GE(device.lines.size(), 7u);
  // Six repetitions of 900 put its start at 5400. Its 720 units reach 700 to the corner and 20
  // beyond, and the corner must stay as a point of the same line, not split the dash in two.
  EXPECT_TRUE(same_points(device.lines[6].points, {{5400, 0, 0}, {6100, 0, 0}, {6100, 20, 0}}));
}

TEST(Line_Patterns, UnitsPerInchScaleThePatterns) {
  HD_Set_Standard_Units_Per_Inch(1200);
  Recording_Device device;
  HT_Rendition r;
  r.set_line_pattern(19);
  HD_Standard_Draw_DCI_Polyline(&device, &r, 3, path_with_corner.data());
  // Set back before the first assertion, because a failed ASSERT leaves the test at once and later
  // tests would then run at 1200.
  HD_Set_Standard_Units_Per_Inch(600);
  ASSERT_FALSE(device.lines.empty());
  // 720 units at 600 per inch become 1440 at 1200, so the dash keeps its length in inches.
  EXPECT_TRUE(same_points(device.lines[0].points, {{0, 0, 0}, {1440, 0, 0}}));
  HD_Set_Standard_Units_Per_Inch(0);
  EXPECT_EQ(HD_Standard_Units_Per_Inch(), 600) << "0 is ignored";
}

TEST(Line_Patterns, UnknownPatternsKeepTheLineSolid) {
  // 32 is just past the highest pattern drawn as dashes above, 31. Such codes must neither lose
  // the line nor break it: the path comes back once, corner included, with pattern 0.
  for (int code : {32, 1000, -3}) {
    Recording_Device device;
    HT_Rendition r;
    r.set_line_pattern(code);
    HD_Standard_Draw_DCI_Polyline(&device, &r, 3, path_with_corner.data());
    ASSERT_EQ(device.lines.size(), 1u) << code;
    EXPECT_TRUE(same_points(device.lines[0].points, path_with_corner));
    EXPECT_EQ(device.lines[0].rendition.line_pattern(), 0);
  }
}

}  // namespace
