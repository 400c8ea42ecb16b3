// The HP-GL/2 command builders: the exact bytes of each command, the pen
// position tracking of plot_point in the absolute and encoded forms, and the
// Emulation gate that silences the builders but keeps their state.
#include <cstdint>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "description/optional_commands.h"
#include "host/smart_pointer.h"
#include "tests/support/bytes.h"
#include "tests/support/driver_fixture.h"

namespace {

using tvk3_test::readable;

// Opens the driver's state to the tests.
class pg_driver : public HPGL2_Driver {
 public:
  using HPGL2_Driver::m_black_pen;
  using HPGL2_Driver::m_current_pen;
  using HPGL2_Driver::m_optional_hpgl2_cmds;
  using HPGL2_Driver::m_pe_open;
  using HPGL2_Driver::m_pe_seven_bit;
  using HPGL2_Driver::m_polygon_mode;
  using HPGL2_Driver::m_previous_pen;
};

using tvk3::optional_commands::encoded_polylines;

// One host and one driver with an open output channel, no picture commands
// written yet.
struct rig {
  // Emulation is set before the driver takes the definition. The channel is opened without
  // beginning a picture, so a test's expected text starts with its own first command.
  explicit rig(int emulation = 1) {
    host.set_long(u"Emulation", emulation);
    driver.reset(new pg_driver());
    driver->set_error_handler(host.handler());
    driver->set_plotter_definition(&host.definition());
    host.channel()->open(HT_Document_Info{});
  }
  // Returns everything since the rig was made, not just the last command, so expected texts grow
  // from call to call within one test.
  std::string written() const { return host.channel()->bytes(); }

  // Declared before the driver, so it is destroyed after it. The driver is given the host's error
  // handler and plotter definition, which have to outlive it.
  tvk3_test::host_setup host;
  HT_Smart_Pointer<pg_driver> driver;
};

// Takes ints because encoded digits go above 127, where a braced list of char could not hold them
// without a narrowing error.
std::string bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out += static_cast<char>(v);
  return out;
}

struct builder_case {
  const char* name;
  // A plain function pointer, so the table's lambdas cannot capture anything and work on the
  // driver they are given.
  void (*input)(pg_driver&);
  std::string expected;
};

// Each case gets its own rig, so pen position, selected pen and an open PE never carry over from
// one row to the next.
void expect_cases(const builder_case* begin, const builder_case* end) {
  for (const builder_case* c = begin; c != end; ++c) {
    rig r;
    c->input(*r.driver);
    const std::string actual = r.written();
    EXPECT_EQ(actual, c->expected) << c->name << "\n  expected " << readable(c->expected)
                                   << "\n  actual   " << readable(actual);
  }
}

TEST(DriverCommands, BuilderTexts) {
  // Copies are written less one: 3 gives RP2, and 32768 gives 32767, the highest accepted. Line
  // type -100 gives the bare LT of a solid line, while other negative types keep their sign. Pen
  // -1 leaves out the pen number, and a line cap or join of 0 leaves out its pair. Pattern lengths
  // and widths get six decimals, arc sweeps one. Refused numbers leave no part of the command
  // behind.
  const builder_case cases[] = {
      {"replot one copy", [](pg_driver& d) { d.replot(1); }, ""},
      {"replot three copies", [](pg_driver& d) { d.replot(3); }, "RP2;"},
      {"replot the most copies RP takes", [](pg_driver& d) { d.replot(32768); }, "RP32767;"},
      // Numbers beyond what the printer takes are refused, not written.
      {"replot beyond RP", [](pg_driver& d) { d.replot(32769); }, ""},
      {"replot 2^31-1 copies", [](pg_driver& d) { d.replot(2147483647); }, ""},
      {"pen width beyond PW", [](pg_driver& d) { d.pen_width(2, 32767.5f); }, ""},
      {"negative pen width", [](pg_driver& d) { d.pen_width(-1, -0.5f); }, ""},
      {"infinite pattern length", [](pg_driver& d) { d.line_type(3, HUGE_VALF); }, ""},
      {"sweep beyond the printer's numbers", [](pg_driver& d) { d.arc_absolute(1, 2, 0, 2e9f); }, ""},
      {"end page", [](pg_driver& d) { d.end_page(); }, ";PUSP0;PG;"},
      {"pen down, pen up", [](pg_driver& d) { d.pen_down(); d.pen_up(); }, "PDPU"},
      {"solid line", [](pg_driver& d) { d.line_type(-100, 5.0f); }, "LT"},
      {"line type", [](pg_driver& d) { d.line_type(3, 2.54f); }, "LT3,2.540000,1"},
      {"adaptive line type", [](pg_driver& d) { d.line_type(-3, 2.54f); }, "LT-3,2.540000,1"},
      {"relative rectangle", [](pg_driver& d) { d.relative_rectangle(120, -40); }, "RR120,-40"},
      {"circle ignores its centre", [](pg_driver& d) { d.circle(5, 6, 250); }, "CI250"},
      {"edge rectangle to the far corner", [](pg_driver& d) { d.edge_rectangle(1, 2, 300, 400); },
       "EA300,400"},
      {"arc of -90 degrees", [](pg_driver& d) { d.arc_absolute(1000, 2000, 7, -90.0f); },
       "PDAA1000,2000,-90.0"},
      {"arc sweep rounded to one decimal", [](pg_driver& d) { d.arc_absolute(0, -5, 0, 45.26f); },
       "PDAA0,-5,45.3"},
      {"anchor corner", [](pg_driver& d) { d.anchor_corner(-7, 8); }, "AC-7,8"},
      {"polygon", [](pg_driver& d) { d.begin_polygon(); d.close_and_fill_polygon(); }, "PM0PM2FP"},
      {"line join only", [](pg_driver& d) { d.line_attributes(0, 4); }, "LA2,4"},
      {"line cap only", [](pg_driver& d) { d.line_attributes(3, 0); }, "LA1,3"},
      {"line cap and join", [](pg_driver& d) { d.line_attributes(4, 4); }, "LA1,4,2,4"},
      {"no line attributes", [](pg_driver& d) { d.line_attributes(0, 0); }, ""},
      {"number of pens", [](pg_driver& d) { d.number_of_pens(256); }, "NP256CR0,255,0,255,0,255"},
      {"pen colour", [](pg_driver& d) { d.pen_color(7, 255, 128, 0); }, "PC7,255,128,0"},
      {"pen width, all pens", [](pg_driver& d) { d.pen_width(-1, 0.35f); }, "PW0.350000"},
      {"pen width, one pen", [](pg_driver& d) { d.pen_width(2, 0.5f); }, "PW0.500000,2"},
      {"width unit", [](pg_driver& d) { d.width_unit(-1); d.width_unit(0); d.width_unit(1); },
       "WU0WU1WU1"},
      {"fill types",
       [](pg_driver& d) {
         // The calls stand in the order of the expected text, with 135 degrees before 90. All six
         // go out without separators, so a swapped pair would show.
         d.fill_solid();
         d.fill_cross_hatch();
         d.fill_hatch_0();
         d.fill_hatch_45();
         d.fill_hatch_135();
         d.fill_hatch_90();
       },
       "FTFT4,15FT3,15,0FT3,15,45FT3,15,135FT3,15,90"},
  };
  expect_cases(std::begin(cases), std::end(cases));
}

TEST(DriverCommands, UserLineTypeRows) {
  // The row number is not the number in the command: rows 1 to 4, 6 and 7 define line type 3, row
  // 8 defines line type 6. The values after it are the pattern's alternating drawn and blank
  // parts. A number without a row writes nothing.
  const builder_case cases[] = {
      {"row 1", [](pg_driver& d) { d.user_line_type(1); }, "UL3,30,20"},
      {"row 2", [](pg_driver& d) { d.user_line_type(2); }, "UL3,0,20"},
      {"row 3", [](pg_driver& d) { d.user_line_type(3); }, "UL3,26,12,0,12"},
      {"row 4", [](pg_driver& d) { d.user_line_type(4); }, "UL3,25,75"},
      {"row 6", [](pg_driver& d) { d.user_line_type(6); }, "UL3,75,25"},
      {"row 7", [](pg_driver& d) { d.user_line_type(7); }, "UL3,60,40"},
      {"row 8", [](pg_driver& d) { d.user_line_type(8); }, "UL6,40,12,12,12,12,12"},
      {"no row 5", [](pg_driver& d) { d.user_line_type(5); }, ""},
      {"no row 0 or 9", [](pg_driver& d) { d.user_line_type(0); d.user_line_type(9); }, ""},
  };
  expect_cases(std::begin(cases), std::end(cases));
}

// raster_fill takes the pattern as one byte per row and writes one pen number per pixel: the first
// pen where the bit is set, the second where it is clear.
TEST(DriverCommands, RasterFillReadsEachRowFromTheHighBit) {
  // Eight different rows so that a swapped row or bit order shows.
  static constexpr unsigned char rows[8] = {0x80, 0x01, 0xF0, 0x0F, 0xAA, 0x55, 0xFF, 0x00};
  // Built with the same rule as the command: 0x80 has just its highest bit set, so the first row
  // is 9 followed by seven times -2.
  std::string expected = "RF1,8,8";
  for (unsigned char row : rows)
    for (int bit = 7; bit >= 0; --bit) expected += ((row >> bit) & 1) ? ",9" : ",-2";
  // Checks the expected text itself against fixed characters, so that a mistake in the loop above
  // cannot hide the same mistake in the driver.
  ASSERT_EQ(expected.substr(0, 25), "RF1,8,8,9,-2,-2,-2,-2,-2,");

  rig r;
  r.driver->raster_fill(1, 8, 8, rows, 9, -2);
  EXPECT_EQ(r.written(), expected) << "\n  expected " << expected << "\n  actual   " << r.written();

  // A narrower pattern reads only the low bits of each row.
  rig narrow;
  static constexpr unsigned char two_rows[2] = {0xF6, 0x01};
  // With width 3 a row is read from bit 2 down to bit 0. 0xF6 ends in 110 and gives 1,1,0; 0x01
  // ends in 001 and gives 0,0,1. The high bits set in 0xF6 must not appear.
  narrow.driver->raster_fill(2, 3, 2, two_rows, 1, 0);
  EXPECT_EQ(narrow.written(), "RF2,3,2,1,1,0,0,0,1");
}

// The previous pen changes only on a real change of pen. If the repeated selection updated it as
// well, it would become 3 and the pen before it would be lost.
TEST(DriverCommands, SelectPenSkipsTheSelectedPen) {
  rig r;
  r.driver->select_pen(3);
  EXPECT_EQ(r.driver->m_current_pen, 3);
  // -1 stands for no pen selected so far.
  EXPECT_EQ(r.driver->m_previous_pen, -1);
  r.driver->select_pen(3);
  EXPECT_EQ(r.written(), "SP3") << "the second call writes nothing";
  EXPECT_EQ(r.driver->m_previous_pen, -1) << "and leaves the previous pen";
  r.driver->select_pen(5);
  EXPECT_EQ(r.written(), "SP3SP5");
  EXPECT_EQ(r.driver->m_previous_pen, 3);
  EXPECT_EQ(r.driver->m_current_pen, 5);
}

TEST(DriverCommands, BlackPenIsTheOneSetToBlack) {
  rig r;
  // One component above zero is enough for a pen not to count as black, so the number stays at its
  // starting value of -1.
  r.driver->pen_color(4, 0, 0, 1);
  EXPECT_EQ(r.driver->m_black_pen, -1);
  r.driver->pen_color(6, 0, 0, 0);
  EXPECT_EQ(r.driver->m_black_pen, 6);
  EXPECT_EQ(r.written(), "PC4,0,0,1PC6,0,0,0");
}

// --- plot_point, absolute form ---------------------------------------------------

TEST(DriverPlotPoint, AbsoluteForm) {
  // The pen starts up at 0,0, so a first move with the pen up needs no PU, and a pen-down at 0,0
  // needs no PA. A change of pen state is written before the move, which keeps a lift from drawing
  // a line to the new point. A point that changes neither state nor position writes nothing.
  const builder_case cases[] = {
      {"pen down where the pen is: PD alone", [](pg_driver& d) { d.plot_point(0, 0, false); },
       "PD"},
      {"a move with the pen up", [](pg_driver& d) { d.plot_point(100, 200, true); }, "PA100,200"},
      {"the same point twice",
       [](pg_driver& d) {
         d.plot_point(100, 200, true);
         d.plot_point(100, 200, true);
       },
       "PA100,200"},
      {"lift and move",
       [](pg_driver& d) {
         d.plot_point(10, 10, false);
         d.plot_point(50, 10, true);
       },
       "PDPA10,10PUPA50,10"},
      {"lift in place", [](pg_driver& d) { d.plot_point(10, 10, false); d.plot_point(10, 10, true); },
       "PDPA10,10PU"},
      {"the printer's extremes",
       [](pg_driver& d) {
         d.plot_point(-1073741824, 1073741823, false);
         d.plot_point(-1, 0, false);
       },
       "PDPA-1073741824,1073741823PA-1,0"},
  };
  expect_cases(std::begin(cases), std::end(cases));
}

// Coordinates beyond the printer's range of numbers (-2^30 to 2^30 - 1) are
// refused by every builder that writes one: nothing is written, the refusal
// is noted for the drawing callback, and the pen stays where it was.
TEST(DriverCommands, CoordinatesBeyondThePrintersRangeAreRefused) {
  struct row {
    const char* name;
    void (*input)(pg_driver&);
    // Whether the driver should note a refused number for this row.
    bool refused;
    std::string expected;
  };
  // The rows take both ends of the range and the first value beyond them. The range is not
  // symmetric: -1073741824 is accepted and 1073741824 is not. The check also covers a radius, a
  // relative width and a relative height.
  const row rows[] = {
      {"x at 2^30 - 1", [](pg_driver& d) { d.plot_point(1073741823, 0, true); }, false,
       "PUPA1073741823,0"},
      {"x at 2^30", [](pg_driver& d) { d.plot_point(1073741824, 0, true); }, true, ""},
      // Both beyond or at an end at once: the pair is tested together.
      {"x at 2^30, y at -2^30", [](pg_driver& d) { d.plot_point(1073741824, -1073741824, true); },
       true, ""},
      {"x at -2^30, y at 2^30", [](pg_driver& d) { d.plot_point(-1073741824, 1073741824, true); },
       true, ""},
      {"x at -2^30, y at -2^30", [](pg_driver& d) { d.plot_point(-1073741824, -1073741824, true); },
       false, "PUPA-1073741824,-1073741824"},
      {"x below -2^30", [](pg_driver& d) { d.plot_point(-1073741825, 0, false); }, true, ""},
      {"y at 2^31 - 1", [](pg_driver& d) { d.plot_point(0, INT32_MAX, true); }, true, ""},
      {"y at -2^31", [](pg_driver& d) { d.plot_point(5, INT32_MIN, false); }, true, ""},
      {"encoded x at 2^30",
       [](pg_driver& d) {
         // Refusal has to come before anything is written in this form too, as a PE left without
         // its coordinates would break the commands that follow.
         d.m_optional_hpgl2_cmds = encoded_polylines;
         d.plot_point(1073741824, 0, false);
       },
       true, ""},
      {"encoded y at -2^30 - 1",
       [](pg_driver& d) {
         d.m_optional_hpgl2_cmds = encoded_polylines;
         d.plot_point(0, -1073741825, true);
       },
       true, ""},
      {"polygon vertex at 2^31 - 1",
       [](pg_driver& d) {
         // PM0 goes out before the vertex is tested, so it stays in the output although the vertex
         // is refused.
         d.begin_polygon();
         d.polygon_vertex(INT32_MAX, 0, false);
       },
       true, "PM0"},
      {"circle radius 2^30", [](pg_driver& d) { d.circle(0, 0, 1073741824); }, true, ""},
      {"circle radius 2^30 - 1", [](pg_driver& d) { d.circle(0, 0, 1073741823); }, false,
       "CI1073741823"},
      {"arc centre x at 2^30", [](pg_driver& d) { d.arc_absolute(1073741824, 0, 0, 90.0f); }, true,
       ""},
      {"arc centre y at -2^31", [](pg_driver& d) { d.arc_absolute(0, INT32_MIN, 0, 90.0f); }, true,
       ""},
      {"anchor corner x at 2^30", [](pg_driver& d) { d.anchor_corner(1073741824, 0); }, true, ""},
      {"anchor corner y below -2^30", [](pg_driver& d) { d.anchor_corner(0, -1073741825); }, true,
       ""},
      {"edge rectangle corner at 2^30", [](pg_driver& d) { d.edge_rectangle(0, 0, 1, 1073741824); },
       true, ""},
      {"relative rectangle width at 2^30", [](pg_driver& d) { d.relative_rectangle(1073741824, 1); },
       true, ""},
      {"relative rectangle height at -2^30", [](pg_driver& d) { d.relative_rectangle(1, -1073741824); },
       false, "RR1,-1073741824"},
  };
  for (const row& c : rows) {
    SCOPED_TRACE(c.name);
    rig r;
    // Starts from 7,8 with the pen down, a state that differs from the driver's starting one, so a
    // refused call that still changed the tracking would show. It is also why accepted pen-up
    // moves begin with PU.
    r.driver->plot_point(7, 8, false);
    // Leaves the starting point's own bytes out of the comparison.
    const std::size_t before = r.written().size();
    c.input(*r.driver);
    EXPECT_EQ(r.written().substr(before), c.expected) << readable(r.written().substr(before));
    EXPECT_EQ(r.driver->take_refused_number(), c.refused);
    // Several refused rows ask for a pen-up move, so the pen must still be down afterwards.
    // Otherwise the next accepted point would be written from a state the printer never reached.
    if (c.refused) {
      EXPECT_EQ(r.driver->last_x(), 7);
      EXPECT_EQ(r.driver->last_y(), 8);
      EXPECT_FALSE(r.driver->pen_is_up());
    }
  }
}

TEST(DriverPlotPoint, AbsoluteFormTracksThePen) {
  rig r;
  // Set by hand, as no PE was written. The check at the end shows that an absolute point clears
  // the state.
  r.driver->m_pe_open = true;
  r.driver->plot_point(30, -40, false);
  EXPECT_EQ(r.driver->last_x(), 30);
  EXPECT_EQ(r.driver->last_y(), -40);
  EXPECT_FALSE(r.driver->pen_is_up());
  EXPECT_FALSE(r.driver->m_pe_open);
}

// --- plot_point, encoded form --------------------------------------------------

TEST(DriverPlotPoint, EncodedForm) {
  // "<" marks pen up and "=" an absolute position. A coordinate is doubled and split into base-64
  // digits, lowest first, with 63 added to each and 191 to the last. So 100 becomes 200 = 8 + 3 x
  // 64, which is 71 and 194, and 300 becomes 600 = 24 + 9 x 64, which is 87 and 200.
  const builder_case cases[] = {
      {"first point, then a drawn point",
       [](pg_driver& d) {
         d.m_optional_hpgl2_cmds = encoded_polylines;
         d.plot_point(100, 200, true);
         d.plot_point(300, 200, false);
       },
       "PE<=" + bytes({71, 194, 79, 197}) + "=" + bytes({87, 200, 79, 197})},
      {"7-bit digits",
       [](pg_driver& d) {
         // Seven-bit digits use base 32, with 95 added to the last digit: 200 = 8 + 6 x 32 gives
         // 71 and 101. The 7 after PE announces this form.
         d.m_optional_hpgl2_cmds = encoded_polylines;
         d.m_pe_seven_bit = true;
         d.plot_point(100, 200, true);
       },
       "PE7<=" + bytes({71, 101, 79, 107})},
      {"an open PE goes on; the same point is skipped",
       [](pg_driver& d) {
         // No new PE is written because one is already open. The first call matches the starting
         // state and is skipped; the second lowers the pen, so it is written without "<".
         d.m_optional_hpgl2_cmds = encoded_polylines;
         d.m_pe_open = true;
         d.plot_point(0, 0, true);
         d.plot_point(0, 0, false);
       },
       "=" + bytes({191, 191})},
      {"the first polygon vertex is never skipped, the next one is",
       [](pg_driver& d) {
         // The first vertex opens the polygon, so it is written even though the pen is already up
         // at 0,0. The second call is an ordinary repeat and is dropped.
         d.m_optional_hpgl2_cmds = encoded_polylines;
         d.begin_polygon();
         d.polygon_vertex(0, 0, true);
         d.polygon_vertex(0, 0, true);
         d.polygon_vertex(5, 0, false);
       },
       "PM0PE<=" + bytes({191, 191}) + "=" + bytes({201, 191})},
      {"other bits do not select it",
       [](pg_driver& d) {
         // Only the encoded_polylines bit selects this form, so the absolute command is expected
         // here.
         d.m_optional_hpgl2_cmds = 0x80;
         d.plot_point(1, 2, true);
       },
       "PA1,2"},
      {"closed by the terminator, opened again",
       [](pg_driver& d) {
         // The second terminate finds no open PE and writes nothing. The next point therefore has
         // to open a new one.
         d.m_optional_hpgl2_cmds = encoded_polylines;
         d.plot_point(1, 0, false);
         d.terminate_encoded();
         d.terminate_encoded();
         d.plot_point(2, 0, true);
       },
       "PE=" + bytes({193, 191}) + ";PE<=" + bytes({195, 191})},
      {"end page leaves one spare terminator",
       [](pg_driver& d) {
         // end_page writes its own leading semicolon but leaves the PE marked open. The first
         // terminate after it therefore adds one more, and the second adds none.
         d.m_optional_hpgl2_cmds = encoded_polylines;
         d.plot_point(1, 0, false);
         d.end_page();
         d.terminate_encoded();
         d.terminate_encoded();
       },
       "PE=" + bytes({193, 191}) + ";PUSP0;PG;;"},
  };
  expect_cases(std::begin(cases), std::end(cases));
}

// Here the first point opens the PE and it stays open across points; position and pen state are
// tracked as in the absolute form.
TEST(DriverPlotPoint, EncodedFormTracksThePen) {
  rig r;
  r.driver->m_optional_hpgl2_cmds = encoded_polylines;
  r.driver->plot_point(100, 200, true);
  EXPECT_TRUE(r.driver->m_pe_open);
  EXPECT_TRUE(r.driver->pen_is_up());
  r.driver->plot_point(300, 200, false);
  EXPECT_FALSE(r.driver->pen_is_up());
  EXPECT_EQ(r.driver->last_x(), 300);
  EXPECT_EQ(r.driver->last_y(), 200);
  r.driver->end_page();
  EXPECT_TRUE(r.driver->m_pe_open) << "end page does not clear the open PE";
}

// --- the Emulation gate --------------------------------------------------------

TEST(DriverCommands, EmulationZeroWritesOnlyTheVerticalHatch) {
  // Emulation 0 closes the gate that the other tests open with the default of 1.
  rig r(0);
  pg_driver& d = *r.driver;
  static constexpr unsigned char rows[8] = {};
  d.replot(3);
  d.end_page();
  d.pen_down();
  d.pen_up();
  d.line_type(3, 2.54f);
  // Leaves 10,20 with the pen down as the tracked state, which is read back below although no
  // command was written.
  d.plot_point(10, 20, false);
  d.relative_rectangle(1, 1);
  d.circle(0, 0, 1);
  d.edge_rectangle(0, 0, 1, 1);
  d.arc_absolute(0, 0, 0, 90.0f);
  d.anchor_corner(0, 0);
  d.line_attributes(1, 1);
  d.user_line_type(1);
  d.number_of_pens(8);
  d.pen_width(-1, 0.35f);
  d.width_unit(1);
  d.raster_fill(1, 8, 8, rows, 1, 0);
  d.fill_solid();
  d.fill_cross_hatch();
  d.fill_hatch_0();
  d.fill_hatch_45();
  d.fill_hatch_135();
  // The one call in this list that writes its command even with the gate closed.
  d.fill_hatch_90();
  EXPECT_EQ(r.written(), "FT3,15,90");

  // Still tracked: pen position and state, selected pen, polygon mode, black pen.
  EXPECT_EQ(d.last_x(), 10);
  EXPECT_EQ(d.last_y(), 20);
  EXPECT_FALSE(d.pen_is_up());
  d.select_pen(4);
  EXPECT_EQ(d.m_current_pen, 4);
  EXPECT_EQ(d.m_previous_pen, -1);
  d.begin_polygon();
  // The mode is 1 from begin_polygon up to the first vertex, which sets it back to 0. Closing a
  // polygon without vertices has to reset it as well.
  EXPECT_EQ(d.m_polygon_mode, 1);
  d.polygon_vertex(70, 80, true);
  EXPECT_EQ(d.m_polygon_mode, 0);
  d.begin_polygon();
  d.close_and_fill_polygon();
  EXPECT_EQ(d.m_polygon_mode, 0);
  d.pen_color(9, 0, 0, 0);
  EXPECT_EQ(d.m_black_pen, 9);
  // The same text as before: the pen, polygon and colour calls since then changed state only.
  EXPECT_EQ(r.written(), "FT3,15,90");
}

TEST(DriverCommands, EmulationZeroEncodedPointsKeepThePeOpen) {
  rig r(0);
  pg_driver& d = *r.driver;
  d.m_optional_hpgl2_cmds = encoded_polylines;
  d.plot_point(5, 6, true);
  // The PE counts as open although its opening was never written.
  EXPECT_TRUE(d.m_pe_open);
  EXPECT_TRUE(d.pen_is_up());
  EXPECT_EQ(d.last_x(), 5);
  d.terminate_encoded();
  EXPECT_TRUE(d.m_pe_open) << "the closed gate changes nothing";
  EXPECT_EQ(r.written(), "");
}

}  // namespace
