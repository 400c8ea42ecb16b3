// Palettes: grey ramps and colour cubes placed by index, their validation,
// and closest_match by squared RGB distance.
#include "host/palette.h"

#include <utility>

#include <gtest/gtest.h>

namespace {

TEST(Palette, ColorCubeSixCubedAtEight) {
  HT_Palette palette;
  // Six levels on each axis make 6 * 6 * 6 = 216 entries, so from index 8 the cube fills 8 to 223.
  HT_Color_Cube cube(1.0f, 6);
  cube.set_first_index(8);
  ASSERT_TRUE(cube.validate());
  ASSERT_TRUE(palette.install(cube));
  struct Case {
    int index;
    HT_RGB32 color;
  };
  // Blue runs fastest, then green, then red: index = 8 + 36 * r + 6 * g + b, with each level worth
  // 255 / 5 = 51. For r = 2, g = 3, b = 4 that is entry 102, coloured (102, 153, 204).
  for (const Case& c : {Case{8, HT_RGB32::rgb(0, 0, 0)}, Case{9, HT_RGB32::rgb(0, 0, 51)},
                        Case{13, HT_RGB32::rgb(0, 0, 255)}, Case{14, HT_RGB32::rgb(0, 51, 0)},
                        Case{8 + 36, HT_RGB32::rgb(51, 0, 0)},
                        Case{8 + 2 * 36 + 3 * 6 + 4, HT_RGB32::rgb(102, 153, 204)},
                        Case{223, HT_RGB32::rgb(255, 255, 255)}}) {
    EXPECT_EQ(palette.entry(c.index).color, c.color) << "entry " << c.index;
    EXPECT_EQ(palette.entry(c.index).use_count, 1) << "entry " << c.index;
  }
  // The entries just outside both ends must stay free, which catches a cube placed one too early
  // or too late.
  EXPECT_FALSE(palette.in_use(7));
  EXPECT_FALSE(palette.in_use(224));
}

TEST(Palette, GrayRampOf32LevelsAt224) {
  HT_Palette palette;
  HT_Gray_Ramp ramp(1.0f, 32);
  ramp.set_first_index(224);
  ASSERT_TRUE(ramp.validate());
  ASSERT_TRUE(palette.install(ramp));
  struct Case {
    int index;
    int grey;
  };
  // round(255 * k / 31)
  for (const Case& c : {Case{224, 0}, Case{225, 8}, Case{226, 16}, Case{239, 123}, Case{240, 132},
                        Case{254, 247}, Case{255, 255}}) {
    // The value is rounded, not cut off: entry 240 has k = 16, and 255 * 16 / 31 = 131.6 gives
    // 132. Entry 239 has k = 15, where 123.4 gives 123.
    EXPECT_EQ(palette.entry(c.index).color, HT_RGB32::rgb(c.grey, c.grey, c.grey))
        << "entry " << c.index;
  }
  EXPECT_FALSE(palette.in_use(223));
  // Installing over entries already in use is allowed. It raises their use count instead of being
  // refused.
  palette.install(ramp);
  EXPECT_EQ(palette.entry(230).use_count, 2) << "each install counts one more use";
}

TEST(Palette, RampAndCubeMustFit) {
  struct Ramp_Case {
    int first, levels;
    bool valid;
  };
  // A ramp needs at least 2 levels and must end by index 255, so first + levels may be at most
  // 256. 224 + 32 = 256 fits, while 225 + 32 = 257 does not.
  for (const Ramp_Case& c :
       {Ramp_Case{0, 2, true}, Ramp_Case{0, 256, true}, Ramp_Case{224, 32, true},
        Ramp_Case{225, 32, false}, Ramp_Case{0, 1, false}, Ramp_Case{0, 0, false}}) {
    HT_Gray_Ramp ramp(1.0f, c.levels);
    ramp.set_first_index(c.first);
    EXPECT_EQ(ramp.validate(), c.valid) << c.first << "+" << c.levels;
    // valid() is read after validate() and must report the same outcome.
    EXPECT_EQ(ramp.valid(), c.valid);
    // Each case gets a fresh palette, so an earlier ramp cannot influence whether this one is
    // accepted.
    HT_Palette palette;
    EXPECT_EQ(palette.install(ramp), c.valid) << c.first << "+" << c.levels;
  }
  struct Cube_Case {
    int first, r, g, b;
    bool valid;
  };
  // The size is the product of the three levels: 40 + 216 = 256 fits, 41 + 216 = 257 does not, and
  // 8 * 8 * 4 = 256 fills the whole palette. Each axis also needs 2 levels, so 1 x 6 x 6 is
  // refused although its 36 entries would fit.
  for (const Cube_Case& c :
       {Cube_Case{8, 6, 6, 6, true}, Cube_Case{40, 6, 6, 6, true}, Cube_Case{41, 6, 6, 6, false},
        Cube_Case{0, 8, 8, 4, true}, Cube_Case{0, 1, 6, 6, false}, Cube_Case{0, 6, 6, 1, false}}) {
    HT_Color_Cube cube(1.0f, 2);
    // This replaces the 2 levels per axis given to the constructor and lets the axes differ.
    cube.set_levels(c.r, c.g, c.b);
    cube.set_first_index(c.first);
    EXPECT_EQ(cube.validate(), c.valid) << c.first << ": " << c.r << "x" << c.g << "x" << c.b;
    HT_Palette palette;
    EXPECT_EQ(palette.install(cube), c.valid);
  }
}

// The entries are chosen for the search rules: 4 is left free, 2 and 5 are equal to force a tie,
// and the light grey at 6 is the runner-up to the white at 0.
class Closest_Match : public ::testing::Test {
 protected:
  void SetUp() override {
    palette.set_entry(0, HT_RGB32::rgb(255, 255, 255));
    palette.set_entry(1, HT_RGB32::rgb(0, 0, 0));
    palette.set_entry(2, HT_RGB32::rgb(255, 0, 0));
    palette.set_entry(3, HT_RGB32::rgb(0, 0, 255));
    palette.set_entry(5, HT_RGB32::rgb(255, 0, 0));  // the same as 2
    palette.set_entry(6, HT_RGB32::rgb(200, 200, 200));
  }
  HT_Palette palette;
};

TEST_F(Closest_Match, NearestInUseEntry) {
  struct Case {
    const char* name;
    HT_RGB32 color;
    // When true, entry 0 is left out of the search. White then goes to the grey at 6, at a
    // distance of 3 * 55 * 55 = 9075.
    bool exact_first;
    int expected;
  };
  // In the tie case (250, 0, 0) is 5 * 5 = 25 away from both entry 2 and entry 5, and the lower
  // index wins.
  for (const Case& c : {Case{"exact", HT_RGB32::rgb(0, 0, 255), false, 3},
                        Case{"near black", HT_RGB32::rgb(10, 20, 5), false, 1},
                        Case{"tie goes to the lower index", HT_RGB32::rgb(250, 0, 0), false, 2},
                        Case{"white is entry 0", HT_RGB32::rgb(255, 255, 255), false, 0},
                        Case{"skipping entry 0", HT_RGB32::rgb(255, 255, 255), true, 6},
                        Case{"alpha is ignored", HT_RGB32::rgb(0, 0, 0, 0), false, 1},
                        // blue (32258) is nearer than black (32513) and red (32768)
                        Case{"between", HT_RGB32::rgb(127, 0, 128), false, 3}}) {
    EXPECT_EQ(palette.closest_match(c.color, c.exact_first), c.expected) << c.name;
  }
}

TEST_F(Closest_Match, ReleasedEntriesAreNotMatched) {
  palette.release_entry(3);
  // With blue gone, black is nearest at 255 * 255 = 65025. The grey follows at 83025, and white
  // and red are both at 130050.
  EXPECT_EQ(palette.closest_match(HT_RGB32::rgb(0, 0, 255), false), 1);
  HT_Palette empty;
  EXPECT_EQ(empty.closest_match(HT_RGB32::rgb(0, 0, 0), false), -1);
  HT_Palette only_zero;
  only_zero.set_entry(0, HT_RGB32::rgb(0, 0, 0));
  // The result is -1 when no candidate is left, even though entry 0 matches exactly, because it is
  // skipped here.
  EXPECT_EQ(only_zero.closest_match(HT_RGB32::rgb(0, 0, 0), true), -1);
}

// closest_match remembers its last answer; every real change of the palette
// between two questions for the same colour must be seen.
TEST_F(Closest_Match, RememberedAnswerFollowsChanges) {
  struct Case {
    const char* name;
    // A plain function pointer is enough, since the lambdas below capture nothing.
    void (*change)(HT_Palette&);
    int expected;  // the answer for pure blue after the change
  };
  const HT_RGB32 blue = HT_RGB32::rgb(0, 0, 255);
  for (const Case& c : {
           // The reference from entry() is written after the answer 3 was given. Entry 3 turns
           // green, 130050 away from blue, so black at 65025 takes over.
           Case{"written through entry()", [](HT_Palette& p) { p.entry(3).color = HT_RGB32::rgb(0, 255, 0); }, 1},
           Case{"set_entry on a free entry", [](HT_Palette& p) { p.set_entry(2, HT_RGB32::rgb(0, 0, 255)); }, 2},
           Case{"released", [](HT_Palette& p) { p.release_entry(3); }, 1},
           Case{"a ramp installed over it",
                [](HT_Palette& p) {
                  HT_Gray_Ramp ramp(1.0f, 2);
                  ramp.set_first_index(0);
                  // Eight levels replace the constructor's 2, so the ramp covers entries 0 to 7.
                  // Grey 73 at index 2 is 2 * 73 * 73 + 182 * 182 = 43782 from blue, just ahead of
                  // grey 109 at index 3 with 45078.
                  ramp.set_levels(8);
                  p.install(ramp);
                },
                2},  // grey 73 of the ramp
       }) {
    // Changing a copy leaves the fixture's palette as it was, so each case starts from the same
    // entries.
    HT_Palette changed = palette;
    // Both forms of the question are asked before the change, so that there is an earlier answer
    // which could wrongly be repeated afterwards.
    ASSERT_EQ(changed.closest_match(blue, false), 3) << c.name;
    ASSERT_EQ(changed.closest_match(blue, true), 3) << c.name;
    c.change(changed);
    EXPECT_EQ(changed.closest_match(blue, false), c.expected) << c.name;
    EXPECT_EQ(changed.closest_match(blue, true), c.expected) << c.name;
  }
}

// Reading an entry through the const path is no change: the answer stays.
TEST_F(Closest_Match, ConstReadsKeepTheAnswer) {
  const HT_RGB32 blue = HT_RGB32::rgb(0, 0, 255);
  EXPECT_EQ(palette.closest_match(blue, true), 3);
  // as_const picks the read-only overload. The fixture's palette is not const, so a plain call
  // would take the writable path instead.
  EXPECT_TRUE(std::as_const(palette).entry(3).color.same_rgb(blue));
  EXPECT_EQ(palette.closest_match(blue, true), 3);
}

}  // namespace
