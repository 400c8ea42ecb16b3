// Line and fill attributes: PW and LA for line weights, ends and joins, UL
// and LT for line patterns, AC and FT for fills, RF for user fill patterns,
// and the line attributes, merge control and pen widths sent around them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "description/optional_commands.h"
#include "tests/support/bytes.h"
#include "tests/support/driver_fixture.h"

namespace {

using tvk3_test::readable;

// Opens the driver's state to the tests.
class attribute_driver : public HPGL2_Driver {
 public:
  using HPGL2_Driver::m_optional_hpgl2_cmds;
  using HPGL2_Driver::m_pe_open;
  using HPGL2_Driver::m_pen_up;
};

// The number is text, so a test can also build pens whose number is unusable, such as "x" or "-2".
HT_Pen pen(const char16_t* number, double width) {
  HT_Pen p;
  p.number = HT_String(number);
  p.width = width;
  return p;
}

class attributes_test : public tvk3_test::driver_test {
 protected:
  // Replaces the fixture's driver with the derived class. The error handler belongs to the driver
  // object, so the new one has to be given it again.
  attributes_test() {
    driver.reset(new attribute_driver());
    driver->set_error_handler(host.handler());
    host.set_long(u"Emulation", 1);
  }
  // The cast is valid because the constructor put an attribute_driver there; a test that resets
  // driver to another type must not call this.
  attribute_driver& d() { return static_cast<attribute_driver&>(*driver); }

  // A device without physical pens takes its resolution from the configuration.
  void without_pens(int resolution) {
    host.pen_caps().set_physical_pen_count(0);
    host.rcm().set_resolution(static_cast<float>(resolution), static_cast<float>(resolution));
  }
  // Host settings have to be made before this call, because adopting copies them into the driver.
  // After it, since() returns just what the tested call sends.
  void start() {
    adopt();
    begin_picture();
  }
  // Opens an encoded polyline, as a polyline in progress leaves it.
  void open_encoded_polyline() {
    // Both the capability bit and the open flag are set; the next attribute call then sends ";"
    // first to close the polyline.
    d().m_optional_hpgl2_cmds |= tvk3::optional_commands::encoded_polylines;
    d().m_pe_open = true;
  }
  // With the anchor frozen, apply_fill_type sends no AC, which leaves the fill command alone in
  // the output.
  void freeze_anchor(bool on) { driver->option_handle(0, 1)->set_value(on); }

};

// The weight is in device units. At 1016 units per inch, 14 gives 14 / 1016 * 25.4 = 0.35 mm and
// 40 gives 1 mm; at 600 per inch, 4 gives 0.169333 mm.
HT_Rendition line(int weight, int start_end, int end_end, int join) {
  HT_Rendition r;
  r.set_line_weight(weight);
  r.set_line_ends(start_end, end_end);
  r.set_line_join(join);
  return r;
}

// --- Line width, ends and joins -----------------------------------------------------

// Picture start leaves round ends and joins (rendition codes 2) in the cache.
TEST_F(attributes_test, LineWidthEndsAndJoins) {
  // Ends and joins are sent only for lines wider than 0.35 mm. The cache compares rendition codes
  // and not the numbers sent: unequal ends and join 7 are sent as 4, just like the cached code 2,
  // and still go out because the codes differ.
  const struct {
    const char* name;
    int resolution;  // 0: a device with pens at 1016 units per inch
    HT_Rendition rendition;
    const char* expected;
  } cases[] = {
      {"exactly 0.35 mm sends no LA", 0, line(14, 0, 0, 0), "PW0.350000"},
      {"wide line: butt ends, mitered joins", 0, line(15, 0, 0, 0), "PW0.375000LA1,1,2,1"},
      {"square ends, beveled joins", 0, line(40, 1, 1, 1), "PW1.000000LA1,2,2,5"},
      {"triangular ends and joins", 0, line(40, 3, 3, 3), "PW1.000000LA1,3,2,3"},
      {"different ends count as other", 0, line(40, 0, 1, 7), "PW1.000000LA1,4,2,4"},
      {"end changed only", 0, line(40, 1, 1, 2), "PW1.000000LA1,2"},
      {"join changed only", 0, line(40, 2, 2, 0), "PW1.000000LA2,1"},
      {"neither changed", 0, line(40, 2, 2, 2), "PW1.000000"},
      // Last: the configured resolution stays with the driver.
      {"4 px at 600 dpi is too thin for ends", 600, line(4, 0, 0, 0), "PW0.169333"},
  };
  for (const auto& c : cases) {
    if (c.resolution != 0)
      without_pens(c.resolution);
    else
      host.pen_caps().set_physical_pen_count(8);
    start();
    driver->apply_line_width(c.rendition);
    const std::string actual = since();
    EXPECT_EQ(actual, c.expected) << c.name << ": " << readable(actual);
    // Applying the same rendition twice must send nothing the second time.
    driver->apply_line_width(c.rendition);
    EXPECT_EQ(since(), "") << c.name << ", again";
    // Closing the picture lets the next start() put the round ends and joins back in the cache.
    // Without it, "neither changed" would be compared with the join 0 of the case before.
    driver->end_picture_all();
  }
}

// One picture is kept open for the whole test, so each step depends on what the steps before it
// left in the cache.
TEST_F(attributes_test, LineWidthLiftsThePenAndCachesEachValue) {
  start();
  // With the pen down, a width change must be preceded by PU.
  d().m_pen_up = false;
  driver->apply_line_width(line(40, 1, 1, 1));
  EXPECT_EQ(since(), "PUPW1.000000LA1,2,2,5");
  EXPECT_TRUE(driver->pen_is_up());
  driver->apply_line_width(line(40, 3, 3, 1));
  EXPECT_EQ(since(), "LA1,3") << "same width: only the changed end";
  driver->apply_line_width(line(10, 0, 0, 0));
  EXPECT_EQ(since(), "PW0.250000") << "thin lines leave ends and joins alone";
  // The thin line before this asked for ends and joins 0 as well. They are sent now, which shows
  // that the thin line did not store them.
  driver->apply_line_width(line(40, 0, 0, 0));
  EXPECT_EQ(since(), "PW1.000000LA1,1,2,1");
  driver->reset_attribute_cache();
  driver->apply_line_width(line(40, 0, 0, 0));
  EXPECT_EQ(since(), "") << "resetting the image attributes leaves the cache";
}

// --- Line types ---------------------------------------------------------------------

struct line_type_case {
  const char* name;
  int code;
  int flag;
  float scale;
  const char* expected;
};

// Codes that need a pattern of their own define it with UL3 and select it with LT3; the others
// select a built-in type with LT alone. The length is in millimetres and grows with the scale:
// 25.4 * 2.5 = 63.5. A scale of 0 or below leaves it as it is. Flag 1 turns the type negative, as
// in LT-3. 19.049999 and 38.099998 are 19.05 and 38.1 in single precision.
TEST_F(attributes_test, LineTypesByPatternCode) {
  const line_type_case cases[] = {
      {"solid, as cached at picture start", 0, 0, 0, ""},
      {"solid with a changed flag", 0, 1, 0, ""},
      {"code 1", 1, 0, 0, "UL3,30,20LT3,12.700000,1"},
      {"code 2", 2, 0, 0, "UL3,0,20LT3,6.350000,1"},
      {"code 3", 3, 0, 0, "UL3,26,12,0,12LT3,19.049999,1"},
      {"code 4", 4, 0, 0, "UL3,25,75LT3,25.400000,1"},
      {"code 5", 5, 0, 0, "LT2,12.700000,1"},
      {"code 6", 6, 0, 0, "UL3,75,25LT3,25.400000,1"},
      {"code 7 like code 4", 7, 0, 0, "UL3,25,75LT3,38.099998,1"},
      {"code 8", 8, 0, 0, "LT2,6.350000,1"},
      {"code 9", 9, 0, 0, "UL3,75,25LT3,12.700000,1"},
      {"code 10", 10, 0, 0, "UL3,60,40LT3,25.400000,1"},
      {"code 11", 11, 0, 0, "LT6,25.400000,1"},
      {"code 12", 12, 0, 0, "LT5,25.400000,1"},
      {"code 13", 13, 0, 0, "LT7,25.400000,1"},
      {"code 14", 14, 0, 0, "LT4,25.400000,1"},
      {"code 15", 15, 0, 0, "LT8,25.400000,1"},
      {"code 16", 16, 0, 0, "LT1,6.350000,1"},
      {"adaptive", 1, 1, 0, "UL3,30,20LT-3,12.700000,1"},
      {"scaled", 14, 0, 2.5f, "LT4,63.500000,1"},
      {"negative scale is ignored", 14, 0, -2.0f, "LT4,25.400000,1"},
  };
  for (const auto& c : cases) {
    // Each picture starts with solid lines cached, so code 0 sends nothing here, even with a
    // changed flag.
    start();
    HT_Rendition r;
    r.set_line_pattern(c.code);
    r.set_line_pattern_flag(static_cast<std::uint8_t>(c.flag));
    r.set_line_pattern_scale(c.scale);
    EXPECT_TRUE(driver->apply_line_type(r)) << c.name;
    const std::string actual = since();
    EXPECT_EQ(actual, c.expected) << c.name << ": " << readable(actual);
    // A line type found in the cache counts as success, though nothing is sent.
    EXPECT_TRUE(driver->apply_line_type(r)) << c.name;
    EXPECT_EQ(since(), "") << c.name << ", again";
    driver->end_picture_all();
  }
}

TEST_F(attributes_test, LineTypeCacheAndPatternsWithoutAForm) {
  start();
  HT_Rendition r;
  r.set_line_pattern(4);
  driver->apply_line_type(r);
  since();
  // For a pattern other than solid the flag is part of the cache test, so UL and LT both go out
  // again.
  r.set_line_pattern_flag(1);
  EXPECT_TRUE(driver->apply_line_type(r));
  EXPECT_EQ(since(), "UL3,25,75LT-3,25.400000,1") << "a changed flag resends";
  r.set_line_pattern(0);
  EXPECT_TRUE(driver->apply_line_type(r));
  EXPECT_EQ(since(), "LT") << "back to solid";

  for (int code : {17, 31, -1}) {
    r.set_line_pattern(code);
    // The polyline is closed before the code turns out to have no form. The second call also
    // fails, but finds no open polyline and sends nothing.
    open_encoded_polyline();
    EXPECT_FALSE(driver->apply_line_type(r)) << code;
    EXPECT_EQ(since(), ";") << code << ": the terminator stays";
    EXPECT_FALSE(driver->apply_line_type(r)) << code << ": not cached";
    EXPECT_EQ(since(), "") << code;
  }
  // The 0 comes from the solid line above; the three failed codes did not replace it.
  EXPECT_EQ(driver->cache().line_type, 0);
}

// --- Fill types ---------------------------------------------------------------------

TEST_F(attributes_test, FillTypesByCode) {
  // Hatches need physical pens, solid does not. In the hatch commands 15 is the spacing, and the
  // last number of FT3 is the angle.
  const struct {
    const char* name;
    int code;
    bool pens;
    bool result;
    const char* expected;
  } cases[] = {
      {"solid", 64, true, true, "FT"},
      {"cross-hatch", 66, true, true, "FT4,15"},
      {"horizontal hatch", 68, true, true, "FT3,15,0"},
      {"hatch 45", 69, true, true, "FT3,15,45"},
      {"hatch 135", 70, true, true, "FT3,15,135"},
      {"vertical hatch", 72, true, true, "FT3,15,90"},
      {"half tone has no form", 65, true, false, ""},
      {"diagonal cross-hatch has no form", 67, true, false, ""},
      {"sparse dots have no form", 71, true, false, ""},
      {"solid without physical pens", 64, false, true, "FT"},
      {"cross-hatch without physical pens", 66, false, false, ""},
      {"vertical hatch without physical pens", 72, false, false, ""},
  };
  for (const auto& c : cases) {
    host.pen_caps().set_physical_pen_count(c.pens ? 8 : 0);
    start();
    // Otherwise each expected text would begin with AC10,20, and the second call would not be
    // silent.
    freeze_anchor(true);
    HT_Rendition r;
    r.set_fill_pattern(c.code);
    EXPECT_EQ(driver->apply_fill_type(r, 10, 20), c.result) << c.name;
    const std::string actual = since();
    EXPECT_EQ(actual, c.expected) << c.name << ": " << readable(actual);
    // A failed pattern must fail again on the second call, and a cached one must still report
    // success.
    EXPECT_EQ(driver->apply_fill_type(r, 10, 20), c.result) << c.name << ", again";
    EXPECT_EQ(since(), "") << c.name << ", again";
    driver->end_picture_all();
  }
}

// Unfrozen, AC goes out on each call, even when the fill type is cached and FT is left out.
// Frozen, the last call has nothing to send at all.
TEST_F(attributes_test, AnchorFollowsEveryFillUnlessFrozen) {
  start();
  HT_Rendition r;
  r.set_fill_pattern(64);
  EXPECT_TRUE(driver->apply_fill_type(r, 10, 20));
  EXPECT_EQ(since(), "AC10,20FT");
  EXPECT_TRUE(driver->apply_fill_type(r, -30, 40));
  EXPECT_EQ(since(), "AC-30,40") << "the anchor is sent before the cache test";
  r.set_fill_flags(1);
  EXPECT_TRUE(driver->apply_fill_type(r, 0, 0));
  EXPECT_EQ(since(), "AC0,0FT") << "changed flags resend the fill type";
  freeze_anchor(true);
  r.set_fill_pattern(66);
  EXPECT_TRUE(driver->apply_fill_type(r, 10, 20));
  EXPECT_EQ(since(), "FT4,15");
  EXPECT_TRUE(driver->apply_fill_type(r, 10, 20));
  EXPECT_EQ(since(), "");
}

TEST_F(attributes_test, FillWithoutPhysicalPensFailsAfterTheTerminator) {
  host.pen_caps().set_physical_pen_count(0);
  start();
  freeze_anchor(true);
  HT_Rendition r;
  r.set_fill_pattern(66);
  open_encoded_polyline();
  EXPECT_FALSE(driver->apply_fill_type(r, 10, 20));
  EXPECT_EQ(since(), ";");
  // The -1 shows that the failed pattern was not cached, so a later call will not take it for the
  // current fill.
  EXPECT_EQ(driver->cache().fill_type, -1);
}

// --- User fill patterns ---------------------------------------------------------------

// The cross-hatch pattern (rows FF, then 80 seven times) with set pen a and
// clear pen b.
std::string cross_hatch_fill(int a, int b) {
  const std::string sa = "," + std::to_string(a);
  const std::string sb = "," + std::to_string(b);
  std::string out = "RF1,8,8";
  for (int i = 0; i < 8; ++i) out += sa;
  for (int row = 1; row < 8; ++row) {
    out += sa;
    for (int i = 1; i < 8; ++i) out += sb;
  }
  return out;
}

// Bit 1 moves the colour from the set to the clear pixels, and bit 0 gives the remaining pixels
// the contrast colour instead of pen 0. With colour 100 and contrast 255, flags 2 therefore give
// set pen 0 and clear pen 100.
TEST_F(attributes_test, UserFillTakesPensByTheFlagBits) {
  const struct {
    const char* name;
    int flags;
    int set_pen, clear_pen;
  } cases[] = {
      {"both bits: contrast on set pixels", 3, 255, 100},
      {"bit 0: colour on set pixels", 1, 100, 255},
      {"bit 1: clear pixels in colour", 2, 0, 100},
      {"no bits: set pixels in colour", 0, 100, 0},
  };
  host.set_long(u"GraySW", 1);  // grey ramp: a grey's pen is its level
  start();
  for (const auto& c : cases) {
    HT_Rendition r;
    r.set_color(HT_RGB32::rgb(100, 100, 100), false);
    r.set_contrast_color(HT_RGB32::rgb(255, 255, 255));
    r.set_fill_pattern(66);
    r.set_fill_flags(c.flags);
    EXPECT_TRUE(driver->apply_user_fill(r)) << c.name;
    const std::string actual = since();
    EXPECT_EQ(actual, cross_hatch_fill(c.set_pen, c.clear_pen))
        << c.name << ": " << readable(actual);
  }
}

// Flags 3 put the contrast colour on the set pixels. Its pen is defined first and gets number 7,
// then the fill colour gets 6, so swapping the two lookups would change both numbers and the order
// of the PC commands.
TEST_F(attributes_test, UserFillChoosesTheSetPenFirst) {
  host.set_long(u"GraySW", 0);
  host.set_long(u"CanDoGraySW", 1);
  start();
  HT_Rendition r;
  r.set_color(HT_RGB32::rgb(10, 20, 30), false);
  r.set_contrast_color(HT_RGB32::rgb(40, 50, 60));
  r.set_fill_pattern(66);
  r.set_fill_flags(3);
  EXPECT_TRUE(driver->apply_user_fill(r));
  EXPECT_EQ(since(), "PC7,40,50,60PC6,10,20,30" + cross_hatch_fill(7, 6));
}

// --- Picture start: line attributes, merge control -------------------------------------

TEST_F(attributes_test, PictureStartSetsRoundLinesAndCachesThem) {
  start();
  // since() starts after the picture start, so the whole job is read here.
  const std::string job = written();
  // A failure prints the last 120 characters; the size test keeps the unsigned subtraction from
  // wrapping on a shorter job.
  EXPECT_NE(job.find("LA1,4,2,4UL6,40,12,12,12,12,12SP1PUPA0,0"), std::string::npos)
      << readable(job.substr(job.size() > 120 ? job.size() - 120 : 0));
  EXPECT_EQ(driver->cache().line_end, 2);
  EXPECT_EQ(driver->cache().line_join, 2);
  EXPECT_EQ(driver->cache().line_type, 0);
}

// MC and TR are sent together and share one value: 0 when the configuration merges, 1 when it does
// not. The capability bit decides whether they are sent at all.
TEST_F(attributes_test, MergeControlByCapabilityBitAndMergeFlag) {
  using tvk3::optional_commands::merge_control;
  const struct {
    const char* name;
    std::uint32_t commands;
    bool merge;
    int emulation;
    const char* expected;
  } cases[] = {
      {"merge on, white transparent", merge_control, false, 1, "MC1TR1"},
      {"configuration merges", merge_control, true, 1, "MC0TR0"},
      {"not gated by Emulation", 0xFF, false, 0, "MC1TR1"},
      {"merge control bit clear", 0xFF & ~merge_control, false, 1, ""},
  };
  for (const auto& c : cases) {
    host.remove_item(u"Emulation");
    host.set_long(u"Emulation", c.emulation);
    host.rcm().set_merge(c.merge);
    start();
    // This must follow start(), because adopting the definition loads the command bits from the
    // capabilities and would overwrite it.
    d().m_optional_hpgl2_cmds = c.commands;
    driver->merge_and_transparency();
    EXPECT_EQ(since(), c.expected) << c.name;
    driver->end_picture_all();
  }
}

// --- Configured pen widths ---------------------------------------------------------------

TEST_F(attributes_test, PenWidthsFromTheConfiguration) {
  // A reference into the host's configuration: changes last from case to case, so each case sets
  // or clears the list itself.
  HT_Pen_Configuration& pens = *host.config().get_phys_pen_configuration();
  // Pens whose number is not a positive integer are skipped, here "0", "x" and "-2". Widths are
  // sent as a tenth of the configured value, 0.35 as 0.035 and 2.5 as 0.25. An empty list still
  // sends WU1, while a missing list or the virtual pens entry sends nothing.
  const struct {
    const char* name;
    bool list;
    std::vector<HT_Pen> pens;
    const char16_t* entry;
    const char* expected;
  } cases[] = {
      {"numbered pens",
       true,
       {pen(u"1", 0.35), pen(u"0", 0.5), pen(u"x", 0.7), pen(u"3", 2.5), pen(u"-2", 1.0)},
       u"600dpi",
       "WU1PW0.035000,1PW0.250000,3"},
      {"empty list", true, {}, u"600dpi", "WU1"},
      {"no list", false, {}, u"600dpi", ""},
      {"virtual pens", true, {pen(u"1", 0.35)}, u"255_Virtual_Pens", ""},
  };
  for (const auto& c : cases) {
    if (c.list)
      pens.set_pen_list(c.pens);
    else
      pens.clear_pen_list();
    host.rcm().set_entry_name(HT_String(c.entry));
    start();
    driver->pen_widths_from_configuration();
    EXPECT_EQ(since(), c.expected) << c.name;
    driver->end_picture_all();
  }
}

}  // namespace
