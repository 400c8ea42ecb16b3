// Page set-up: plot size, scaling points, scaling and rotation from the media
// area, the device resolution and the media settings flag.
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "host/smart_pointer.h"
#include "tests/support/bytes.h"
#include "tests/support/driver_fixture.h"

namespace {

using tvk3_test::readable;

// Runs page_setup() once per table row and compares the bytes on the host's channel with the full
// expected command text, then checks the rotation state. run_case puts the media area, resolution,
// flag and Emulation into a new host before the driver takes the plotter definition. It opens the
// channel without starting a picture, so the compared text is that of page_setup() alone. The
// class only opens m_rotated to the test.
class setup_driver : public HPGL2_Driver {
 public:
  using HPGL2_Driver::m_rotated;
};

struct page_case {
  const char* name;
  HT_Float_Rectangle area;  // x-min, x-max, y-min, y-max in millimetres
  float resolution;          // device units per inch
  bool settings_flag;
  int emulation;
  std::string expected;
  int rotated;
};

// A driver whose resolution comes from the configuration (no physical pens),
// established and with an open channel.
void run_case(const page_case& c) {
  tvk3_test::host_setup host;
  host.pen_caps().set_physical_pen_count(0);
  host.rcm().set_resolution(c.resolution, c.resolution);
  host.media().set_media_area(c.area);
  host.media().get_settings()->set_flag(c.settings_flag);
  host.set_long(u"Emulation", c.emulation);
  HT_Smart_Pointer<setup_driver> driver(new setup_driver());
  driver->set_error_handler(host.handler());
  driver->set_plotter_definition(&host.definition());
  driver->establish_all();
  host.channel()->open(HT_Document_Info{});

  driver->page_setup();
  const std::string actual = host.channel()->bytes();
  EXPECT_EQ(actual, c.expected) << c.name << "\n  expected " << readable(c.expected)
                                << "\n  actual   " << readable(actual);
  EXPECT_EQ(driver->m_rotated, c.rotated) << c.name;
}

TEST(DriverPageSetup, CommandsFromTheMediaArea) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // PS and IP count 40 units per millimetre, SC counts device units with the fraction dropped: for
  // A0, 1189 x 40 = 47560, while 1189 / 25.4 x 600 = 28086.6 gives 28086. PS names the y extent
  // first. In the rows with ordinary sizes the plot stays unrotated where the flag is true and x
  // is the longer side; equal sides still rotate. Extents are differences, so 10 to 110 counts as
  // 100, and a reversed range stays negative.
  const page_case cases[] = {
      {"A0 portrait at 600: rotated", {0, 841, 0, 1189}, 600, true, 1,
       "PS47560,33640IP0,47560,33640,0SC0,19866,0,28086IW;PUPA0,0PRRO90", 1},
      {"A4 landscape at 600: not rotated", {0, 297, 0, 210}, 600, true, 1,
       "PS8400,11880IP11880,0,0,8400SC0,7015,0,4960IW;PUPA0,0PR", 0},
      {"A4 landscape, flag false: rotated", {0, 297, 0, 210}, 600, false, 1,
       "PS8400,11880IP0,8400,11880,0SC0,7015,0,4960IW;PUPA0,0PRRO90", 1},
      {"square area: rotated", {10, 110, 20, 120}, 1016, true, 1,
       "PS4000,4000IP0,4000,4000,0SC0,4000,0,4000IW;PUPA0,0PRRO90", 1},
      {"at 1016 the device size is the plot size", {0, 297, 0, 210}, 1016, true, 1,
       "PS8400,11880IP11880,0,0,8400SC0,11880,0,8400IW;PUPA0,0PR", 0},
      {"Emulation 0 does not silence it", {0, 297, 0, 210}, 600, true, 0,
       "PS8400,11880IP11880,0,0,8400SC0,7015,0,4960IW;PUPA0,0PR", 0},
      {"out of range and NaN are clamped", {0, 1e12f, 0, nan}, 1016, true, 1,
       "PS0,2147483647IP2147483647,0,0,0SC0,2147483647,0,0IW;PUPA0,0PR", 0},
      {"negative beyond range", {0, 297, 1e12f, 0}, 1016, true, 1,
       "PS-2147483648,11880IP11880,0,0,-2147483648SC0,11880,0,-2147483648IW;PUPA0,0PR", 0},
  };
  for (const page_case& c : cases) run_case(c);
}

}  // namespace
