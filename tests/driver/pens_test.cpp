// Pens and colours: the colour system, image routines and palettes chosen
// for a plotter definition, the pens defined at picture start, the pen each
// primitive selects (with on-the-fly redefinition in full-colour processing),
// and the raster format flags the pen choice reads.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "description/optional_commands.h"
#include "driver/image_routines.h"
#include "host/actions.h"
#include "host/palette.h"
#include "host/standard_routines.h"
#include "tests/support/bytes.h"
#include "tests/support/driver_fixture.h"

namespace {

using tvk3_test::readable;

// Opens the driver's pen state to the tests.
class pen_driver : public HPGL2_Driver {
 public:
  using HPGL2_Driver::m_black_pen;
  using HPGL2_Driver::m_optional_hpgl2_cmds;
  using HPGL2_Driver::m_palette;
  using HPGL2_Driver::m_pe_open;
  using HPGL2_Driver::m_pen_numbers;
  using HPGL2_Driver::m_pen_palette_ready;
  using HPGL2_Driver::m_raster;
};

// The pen number is text, so a test can also pass numbers that do not parse, such as "x".
HT_Pen pen(const char16_t* number, HT_RGB32 color = HT_RGB32::rgb(0, 0, 0), double width = 0.35) {
  HT_Pen p;
  p.number = HT_String(number);
  p.color = color;
  p.width = width;
  return p;
}

// Carries both a colour and a colour index, so the same rendition serves the RGB tests, which look
// at the colour, and the pen-indexed and virtual-pen tests, which look at the index.
HT_Rendition coloured(int red, int green, int blue, int index = 0) {
  HT_Rendition r;
  r.set_color(HT_RGB32::rgb(red, green, blue), false);
  r.set_color_index(index);
  return r;
}

// Gives the three components in the order and form the PC command has them.
std::string rgb_text(const HT_RGB32& c) {
  return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

// The picture-start pen definitions for pen colours given per pen.
std::string pen_palette_bytes(const std::function<std::string(int)>& colour_of) {
  // Pen 0 gets no PC command although NP announces 256 pens, so the loop runs from 1 to 255. The
  // commands follow each other without separators.
  std::string out = "NP256CR0,255,0,255,0,255";
  for (int j = 1; j <= 255; ++j) out += "PC" + std::to_string(j) + "," + colour_of(j);
  return out;
}

// Fixture for the pen tests. A test first puts its settings into the host, then calls start(), or
// adopt() alone when it needs no picture, and reads the driver's pen state through d() and
// queue().
class pens_test : public tvk3_test::driver_test {
 protected:
  // Replaces the fixture's driver with a pen_driver, which d() relies on. Emulation is 1 because
  // the command builders write almost nothing at 0, and the byte comparisons would then see empty
  // text.
  pens_test() {
    driver.reset(new pen_driver());
    driver->set_error_handler(host.handler());
    host.set_long(u"Emulation", 1);
  }
  // The cast is unchecked. It holds because the constructor put a pen_driver into the pointer, so
  // a test that resets the driver must use the same type.
  pen_driver& d() { return static_cast<pen_driver&>(*driver); }

  // Colour processing as the dialogs set it: the full-colour mark needs
  // GraySW 0; pen colours keep their colour only with CanDoGraySW nonzero.
  void full_colour(bool colour_pens) {
    host.set_long(u"GraySW", 0);
    host.set_long(u"CanDoGraySW", colour_pens ? 1 : 0);
  }
  // The list is read when the driver takes a plotter definition or selects a pen, so tests call
  // this before start() or set_plotter_definition().
  void set_pens(std::vector<HT_Pen> pens) {
    host.config().get_phys_pen_configuration()->set_pen_list(std::move(pens));
  }
  // Adopting comes first because it builds the palette and the free-pen queue that the picture
  // start reads. Host settings must be in place before this call.
  void start() {
    adopt();
    begin();
  }
  // Begins another picture without adopting again, so palette changes made by the previous picture
  // survive.
  void begin() { begin_picture(); }
  // The bytes one apply_pen writes.
  std::string select(const HT_Rendition& r) {
    // The mark cuts off what earlier calls wrote, so the result holds this one selection, or
    // nothing when the pen is already selected.
    mark();
    driver->apply_pen(r);
    return since();
  }
  // Copies the free-pen queue front first. The front pen is the next one to be redefined, and a
  // pen that has just been used moves to the back.
  std::vector<short> queue() { return {d().m_pen_numbers.begin(), d().m_pen_numbers.end()}; }

};

// --- Colour system and image routines ---------------------------------------------

TEST_F(pens_test, ColourSettingChoosesColourSystemAndImageRoutines) {
  using pixel = HT_DCI_Pixel_Image_Action;
  using dc_pixel = HT_DC_Pixel_Image_Action;
  using bitonal = HT_DCI_Bitonal_Image_Action;
  // The reference is taken once and read again after each new definition, so it shows the driver's
  // table as it changes. The three colour modes below run on one driver in a fixed order, because
  // the later steps also check routines left over from the earlier ones.
  const HT_Action_Table& actions = driver->actions();
  // A fresh driver leaves bitonal images to the host. (The host installed that
  // routine itself; on Windows its address differs from the test's import.)
  ASSERT_NE(actions.get<bitonal>(HT_ACTION_DCI_BITONAL_IMAGE), &tvk3::draw_bitonal_image);

  // Monochrome: host routines for Index8 and RGB32, the driver's bitonal routine.
  host.rcm().set_color_mode(2);
  EXPECT_TRUE(driver->set_plotter_definition(&host.definition()));
  // Colour mode 2 gives the monochrome system, 0 below gives pen-indexed and 1 gives RGB.
  EXPECT_EQ(driver->current_options().color_system(), HT_COLOR_SYSTEM_MONOCHROME);
  EXPECT_EQ(actions.get<dc_pixel>(HT_ACTION_DC_INDEX8_IMAGE), &HD_Standard_Draw_DC_Index8_Image);
  EXPECT_EQ(actions.get<pixel>(HT_ACTION_DCI_INDEX8_IMAGE), &HD_Standard_Draw_DCI_Index8_Image);
  EXPECT_EQ(actions.get<dc_pixel>(HT_ACTION_DC_RGB32_IMAGE), &HD_Standard_Draw_DC_RGB32_Image);
  EXPECT_EQ(actions.get<pixel>(HT_ACTION_DCI_RGB32_IMAGE), &HD_Standard_Draw_DCI_RGB32_Image);
  EXPECT_EQ(actions.get<bitonal>(HT_ACTION_DCI_BITONAL_IMAGE), &tvk3::draw_bitonal_image);
  EXPECT_EQ(d().m_palette, nullptr) << "monochrome builds no pen palette";
  // The requested options are where the pen-indexed mode leaves its temporary palette, so both
  // places are checked for null.
  EXPECT_EQ(driver->requested_options().palette(), nullptr);

  // Pen-indexed: the driver's Index8 routine; the DC Index8 and bitonal
  // routines stay as the monochrome set-up left them.
  host.rcm().set_color_mode(0);
  EXPECT_TRUE(driver->set_plotter_definition(&host.definition()));
  EXPECT_EQ(driver->current_options().color_system(), HT_COLOR_SYSTEM_PEN_INDEXED);
  EXPECT_EQ(actions.get<pixel>(HT_ACTION_DCI_INDEX8_IMAGE), &tvk3::draw_index8_image);
  EXPECT_EQ(actions.get<dc_pixel>(HT_ACTION_DC_RGB32_IMAGE), &HD_Standard_Draw_DC_RGB32_Image);
  EXPECT_EQ(actions.get<pixel>(HT_ACTION_DCI_RGB32_IMAGE), &HD_Standard_Draw_DCI_RGB32_Image);
  EXPECT_EQ(actions.get<bitonal>(HT_ACTION_DCI_BITONAL_IMAGE), &tvk3::draw_bitonal_image);

  // RGB: host Index8 routines, the driver's RGB32 routine.
  host.rcm().set_color_mode(1);
  EXPECT_TRUE(driver->set_plotter_definition(&host.definition()));
  EXPECT_EQ(driver->current_options().color_system(), HT_COLOR_SYSTEM_RGB);
  EXPECT_EQ(actions.get<dc_pixel>(HT_ACTION_DC_INDEX8_IMAGE), &HD_Standard_Draw_DC_Index8_Image);
  EXPECT_EQ(actions.get<pixel>(HT_ACTION_DCI_INDEX8_IMAGE), &HD_Standard_Draw_DCI_Index8_Image);
  EXPECT_EQ(actions.get<pixel>(HT_ACTION_DCI_RGB32_IMAGE), &tvk3::draw_rgb32_image);
  EXPECT_EQ(actions.get<dc_pixel>(HT_ACTION_DC_RGB32_IMAGE), &HD_Standard_Draw_DC_RGB32_Image);
  EXPECT_EQ(actions.get<bitonal>(HT_ACTION_DCI_BITONAL_IMAGE), &tvk3::draw_bitonal_image);
  // Two of these three entries point at host routines and one at the driver's own, yet each must
  // carry this driver as its device.
  for (int index :
       {HT_ACTION_DC_INDEX8_IMAGE, HT_ACTION_DCI_INDEX8_IMAGE, HT_ACTION_DCI_RGB32_IMAGE})
    EXPECT_EQ(actions[index].device, driver.get()) << index;
}

// --- Pen palette ------------------------------------------------------------------

TEST_F(pens_test, FullColourPaletteHasBasePensCubeAndRamp) {
  // GraySW 0 must be set before adopt(), since the palette is built there.
  full_colour(true);
  adopt();
  ASSERT_NE(d().m_palette, nullptr);
  const HT_Palette& p = *d().m_palette;
  // Pens 1 to 7 are the base colours: pen number minus 1, read as bits, is red 1, green 2, blue 4,
  // so pen 7 gives 6, green plus blue. Entries 8 to 223 are a 6 x 6 x 6 cube in steps of 51, at 8
  // + 36 x red step + 6 x green step + blue step; 51,0,0 is therefore entry 44. Entries 224 to 255
  // run from black to white.
  const struct {
    int index;
    HT_RGB32 color;
  } entries[] = {
      {1, HT_RGB32::rgb(0, 0, 0)},         {2, HT_RGB32::rgb(255, 0, 0)},
      {3, HT_RGB32::rgb(0, 255, 0)},       {4, HT_RGB32::rgb(255, 255, 0)},
      {5, HT_RGB32::rgb(0, 0, 255)},       {6, HT_RGB32::rgb(255, 0, 255)},
      {7, HT_RGB32::rgb(0, 255, 255)},     {8, HT_RGB32::rgb(0, 0, 0)},
      {9, HT_RGB32::rgb(0, 0, 51)},        {44, HT_RGB32::rgb(51, 0, 0)},
      {223, HT_RGB32::rgb(255, 255, 255)}, {224, HT_RGB32::rgb(0, 0, 0)},
      {255, HT_RGB32::rgb(255, 255, 255)},
  };
  for (const auto& e : entries) {
    EXPECT_EQ(p.entry(e.index).color, e.color) << "entry " << e.index;
    EXPECT_EQ(p.entry(e.index).use_count, 1) << "entry " << e.index;
  }
  // Entry 0 stays free, as pen 0 is not a drawing pen.
  EXPECT_FALSE(p.in_use(0));
  for (int i = 1; i < HT_Palette::size; ++i) EXPECT_TRUE(p.in_use(i)) << i;
  // Just the seven base pens may be redefined; the cube and ramp entries never enter the queue.
  // Pen 7 comes first.
  EXPECT_EQ(queue(), (std::vector<short>{7, 6, 5, 4, 3, 2, 1}));
  EXPECT_TRUE(d().m_pen_palette_ready);
}

// With GraySW 1 entry i is the grey i,i,i, and here entry 0 is in use too. The queue stays empty,
// so no pen is redefined on the fly in this mode.
TEST_F(pens_test, WithoutFullColourThePaletteIsOneGreyRamp) {
  host.set_long(u"GraySW", 1);
  adopt();
  ASSERT_NE(d().m_palette, nullptr);
  for (int i = 0; i < HT_Palette::size; ++i) {
    EXPECT_EQ(d().m_palette->entry(i).color, HT_RGB32::rgb(i, i, i)) << i;
    EXPECT_EQ(d().m_palette->entry(i).use_count, 1) << i;
  }
  EXPECT_TRUE(queue().empty());
  EXPECT_FALSE(d().m_pen_palette_ready);
}

// A redefinition made during a picture lasts only until the next definition is adopted. Pen 7 must
// then be cyan again with a use count of 1, and the queue must be back in its first order.
TEST_F(pens_test, NewDefinitionRebuildsPaletteAndQueue) {
  full_colour(true);
  start();
  driver->apply_pen(coloured(10, 20, 30));
  // Makes sure pen 7 really was changed; without this the checks after adopt() could pass with
  // nothing to restore.
  ASSERT_EQ(d().m_palette->entry(7).color, HT_RGB32::rgb(10, 20, 30));
  adopt();
  EXPECT_EQ(d().m_palette->entry(7).color, HT_RGB32::rgb(0, 255, 255));
  EXPECT_EQ(d().m_palette->entry(7).use_count, 1);
  EXPECT_EQ(queue(), (std::vector<short>{7, 6, 5, 4, 3, 2, 1}));
}

// In pen-indexed mode the palette goes to the requested options and the driver's own m_palette
// stays null. The layout is that of the full-colour palette, but the last entry depends on the
// full-colour mark.
TEST_F(pens_test, PenIndexedTemporaryPaletteWithoutPhysicalPens) {
  host.rcm().set_color_mode(0);
  host.pen_caps().set_physical_pen_count(0);
  for (bool mark : {false, true}) {
    // The old item is removed first, so the value from the previous round cannot linger beside the
    // new one.
    host.remove_item(u"GraySW");
    host.set_long(u"GraySW", mark ? 0 : 1);
    ASSERT_TRUE(driver->set_plotter_definition(&host.definition()));
    const HT_Palette* p = driver->requested_options().palette();
    ASSERT_NE(p, nullptr);
    // A count of 1 means that the options hold the only reference and the palette ends with them.
    EXPECT_EQ(p->ref_count(), 1) << "the driver keeps no reference";
    EXPECT_EQ(d().m_palette, nullptr);
    EXPECT_FALSE(p->in_use(0));
    EXPECT_EQ(p->entry(2).color, HT_RGB32::rgb(255, 0, 0));
    EXPECT_EQ(p->entry(7).color, HT_RGB32::rgb(0, 255, 255));
    EXPECT_EQ(p->entry(44).color, HT_RGB32::rgb(51, 0, 0));
    EXPECT_EQ(p->entry(223).color, HT_RGB32::rgb(255, 255, 255));
    EXPECT_EQ(p->entry(224).color, HT_RGB32::rgb(0, 0, 0));
    // The one entry checked here that differs between the rounds: white at the end of the ramp
    // with GraySW 0, black with GraySW 1.
    EXPECT_EQ(p->entry(255).color, mark ? HT_RGB32::rgb(255, 255, 255) : HT_RGB32::rgb(0, 0, 0))
        << "mark " << mark;
    for (int i = 1; i < HT_Palette::size; ++i) EXPECT_TRUE(p->in_use(i)) << i;
  }
}

// The palette index is the pen's own number and not its place in the list. Number 0, the negative
// one and the one that does not parse are left out, so five pens fill just entries 3 and 12.
TEST_F(pens_test, PenIndexedTemporaryPaletteFromPhysicalPens) {
  host.rcm().set_color_mode(0);
  set_pens({pen(u"3", HT_RGB32::rgb(200, 0, 0)), pen(u"0", HT_RGB32::rgb(0, 200, 0)),
            pen(u"x", HT_RGB32::rgb(0, 0, 200)), pen(u"12", HT_RGB32::rgb(1, 2, 3)),
            pen(u"-4", HT_RGB32::rgb(9, 9, 9))});
  ASSERT_TRUE(driver->set_plotter_definition(&host.definition()));
  const HT_Palette* p = driver->requested_options().palette();
  ASSERT_NE(p, nullptr);
  // Collects the whole set of used entries, so a skipped pen that landed at some other index would
  // show as well.
  std::vector<int> used;
  for (int i = 0; i < HT_Palette::size; ++i)
    if (p->in_use(i)) used.push_back(i);
  EXPECT_EQ(used, (std::vector<int>{3, 12}));
  EXPECT_EQ(p->entry(3).color, HT_RGB32::rgb(200, 0, 0));
  EXPECT_EQ(p->entry(12).color, HT_RGB32::rgb(1, 2, 3));

  // No pen list: the palette stays empty.
  host.config().get_phys_pen_configuration()->clear_pen_list();
  ASSERT_TRUE(driver->set_plotter_definition(&host.definition()));
  // The pointer is fetched again because the new definition brings a new palette, and the old one
  // may be gone with its last reference.
  p = driver->requested_options().palette();
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < HT_Palette::size; ++i) EXPECT_FALSE(p->in_use(i)) << i;
}

// --- Pens at picture start --------------------------------------------------------

TEST_F(pens_test, PictureStartDefinesAllPensFromThePalette) {
  host.set_long(u"GraySW", 1);  // grey ramp palette
  start();
  d().m_palette->release_entry(5);  // entry 5 no longer in use
  d().m_palette->entry(9).color = HT_RGB32::rgb(1, 1, 1);
  // Its grey value is (10 x 30 + 20 x 59 + 30 x 11) / 100 = 18.1, sent as 18.
  d().m_palette->entry(10).color = HT_RGB32::rgb(10, 20, 30);
  mark();
  driver->send_pen_palette();
  // Greys go out as they are; 1,1,1 becomes black; a pen not in use is black;
  // GraySW 1 turns colours grey.
  const std::string expected = pen_palette_bytes([](int j) -> std::string {
    if (j == 1 || j == 5 || j == 9) return "0,0,0";
    if (j == 10) return "18,18,18";
    return rgb_text(HT_RGB32::rgb(j, j, j));
  });
  const std::string actual = since();
  EXPECT_EQ(actual, expected) << readable(actual).substr(0, 200);
  // Pens 1, 5 and 9 all go out black, and a later black pen replaces an earlier one.
  EXPECT_EQ(d().m_black_pen, 9) << "the last pen defined black";
}

// GraySW 0 together with a nonzero CanDoGraySW sends the palette's colours unchanged.
TEST_F(pens_test, PictureStartKeepsColoursWithoutTheGreyCondition) {
  full_colour(true);
  start();
  driver->send_pen_palette();
  const HT_Palette& p = *d().m_palette;
  const std::string expected = pen_palette_bytes([&](int j) { return rgb_text(p.entry(j).color); });
  const std::string actual = since();
  EXPECT_EQ(actual, expected);
  // The expected text is built from the palette itself, so a wrong palette would agree with it.
  // These fixed bytes tie pens 2 and 3 to red and green.
  EXPECT_NE(actual.find("PC2,255,0,0PC3,0,255,0"), std::string::npos);
  // Entries 1, 8 and 224 are black in this palette, and the last of them counts.
  EXPECT_EQ(d().m_black_pen, 224);
}

TEST_F(pens_test, NoPenDefinitionsOutsideRgbOrWithVirtualPens) {
  // The first two rows are ruled out by the colour mode. The third has the RGB mode that does send
  // pens, so there the entry name alone must stop them.
  const struct {
    const char* name;
    int mode;
    const char16_t* entry;
  } cases[] = {
      {"monochrome", 2, u"600dpi"},
      {"pen-indexed", 0, u"600dpi"},
      {"virtual pens", 1, u"255_Virtual_Pens"},
  };
  for (const auto& c : cases) {
    host.rcm().set_color_mode(c.mode);
    host.rcm().set_entry_name(HT_String(c.entry));
    start();
    mark();
    driver->send_pen_palette();
    EXPECT_EQ(since(), "") << c.name;
    // Each round ends its picture, so that the next start() does not begin one inside another.
    driver->end_picture_all();
  }
}

// A redefined pen is stored in the palette, and the next picture defines its pens from that
// palette. Pen 7 therefore comes out as 10,20,30 and not as cyan.
TEST_F(pens_test, NextPictureStartsWithThePensThePreviousOneLeft) {
  full_colour(true);
  start();
  EXPECT_EQ(select(coloured(10, 20, 30)), "PC7,10,20,30SP7");
  driver->end_picture_all();
  mark();
  HT_Document_Info document;
  // Called directly instead of start(), because adopting again would rebuild the palette and lose
  // the change under test.
  driver->begin_picture_all(document);
  const std::string pens = since();
  EXPECT_NE(pens.find("PC6,255,0,255PC7,10,20,30PC8,0,0,0"), std::string::npos)
      << readable(pens.substr(0, 200));
}

// --- Pen for a colour in RGB -------------------------------------------------------

TEST_F(pens_test, FullColourRedefinesPensFromTheQueue) {
  // The steps below build on each other. A new colour takes the front pen of the queue, a colour
  // that a base pen already has reuses that pen, and in both cases the pen moves to the back, so
  // the pen unused for longest is redefined next.
  full_colour(true);
  start();
  EXPECT_EQ(select(coloured(10, 20, 30)), "PC7,10,20,30SP7");
  EXPECT_EQ(queue(), (std::vector<short>{6, 5, 4, 3, 2, 1, 7}));
  EXPECT_EQ(select(coloured(10, 20, 30)), "") << "the selected pen is cached";
  // Pen 6 is at the front now, since pen 7 went to the back with the first colour.
  EXPECT_EQ(select(coloured(40, 50, 60)), "PC6,40,50,60SP6");
  EXPECT_EQ(select(coloured(10, 20, 30)), "SP7") << "found again, no redefinition";
  // After pen 6 was redefined the order ended in 7, 6. Finding the first colour again moved pen 7
  // behind pen 6.
  EXPECT_EQ(queue(), (std::vector<short>{5, 4, 3, 2, 1, 6, 7}));
  EXPECT_EQ(select(coloured(255, 0, 0)), "SP2") << "a base colour is its pen";
  EXPECT_EQ(queue(), (std::vector<short>{5, 4, 3, 1, 6, 7, 2}));
  EXPECT_EQ(select(coloured(51, 0, 0)), "SP44") << "a cube colour selects its entry";
  // Entry 44 is not a queue member, so selecting it leaves the order alone.
  EXPECT_EQ(queue(), (std::vector<short>{5, 4, 3, 1, 6, 7, 2}));
  // Redefining a pen must not add to its use count.
  EXPECT_EQ(d().m_palette->entry(7).use_count, 1);
  EXPECT_EQ(d().m_palette->entry(6).color, HT_RGB32::rgb(40, 50, 60));
}

// Eight new colours for seven pens: the eighth takes pen 7 again, as the queue has gone once
// round. The first colour is then no longer in the palette and needs a new definition, which takes
// pen 6 as the next in line.
TEST_F(pens_test, RedefinitionCyclesThroughSevenPens) {
  full_colour(true);
  start();
  std::string sent;
  for (int k = 1; k <= 8; ++k) sent += select(coloured(k, 100, 200));
  EXPECT_EQ(sent,
            "PC7,1,100,200SP7PC6,2,100,200SP6PC5,3,100,200SP5PC4,4,100,200SP4"
            "PC3,5,100,200SP3PC2,6,100,200SP2PC1,7,100,200SP1PC7,8,100,200SP7");
  EXPECT_EQ(select(coloured(1, 100, 200)), "PC6,1,100,200SP6") << "pen 7 gave its colour up";
}

TEST_F(pens_test, GreyConditionSendsGreyButKeepsTheColour) {
  // Either condition alone makes the output grey: the first row has CanDoGraySW 0 with Fill_Mode
  // 0, the second has CanDoGraySW 1 with Fill_Mode 1.
  const struct {
    const char* name;
    int can_do_grey, fill_mode;
  } cases[] = {{"CanDoGraySW 0", 0, 0}, {"Fill_Mode 1", 1, 1}};
  for (const auto& c : cases) {
    host.remove_item(u"GraySW");
    host.remove_item(u"CanDoGraySW");
    host.remove_item(u"Fill_Mode");
    host.set_long(u"GraySW", 0);
    host.set_long(u"CanDoGraySW", c.can_do_grey);
    host.set_long(u"Fill_Mode", c.fill_mode);
    start();
    mark();
    // 10 x 30 + 20 x 59 + 30 x 11 = 1810; 1810 / 100 = 18.
    EXPECT_EQ(driver->pen_for_color(coloured(10, 20, 30)), 7) << c.name;
    EXPECT_EQ(since(), "PC7,18,18,18") << c.name;
    // The palette must hold the requested colour and not the grey that was sent. With 18,18,18
    // stored, the next search for 10,20,30 would miss and use up another pen.
    EXPECT_EQ(d().m_palette->entry(7).color, HT_RGB32::rgb(10, 20, 30)) << c.name;
    EXPECT_EQ(driver->pen_for_color(coloured(10, 20, 30)), 7) << c.name;
    // Works because since() also moves the mark on: the first definition was consumed above, and
    // the repeated lookup adds nothing.
    EXPECT_EQ(since(), "") << c.name;
  }
}

// PE data runs up to a semicolon, so a PC command written inside it would be read as coordinates.
// The terminator has to go out first, and the open state has to be cleared.
TEST_F(pens_test, RedefinitionClosesAnOpenEncodedPolyline) {
  full_colour(true);
  start();
  // The state is set by hand after start(), so that the picture start cannot change it before the
  // redefinition.
  d().m_optional_hpgl2_cmds |= tvk3::optional_commands::encoded_polylines;
  d().m_pe_open = true;
  EXPECT_EQ(select(coloured(10, 20, 30)), ";PC7,10,20,30SP7");
  EXPECT_FALSE(d().m_pe_open);
}

TEST_F(pens_test, WithoutFullColourThePenIsTheNearestGrey) {
  host.set_long(u"GraySW", 1);
  start();
  // The nearest grey is measured on the three components: 20 is 10, 0 and 10 away from 10,20,30.
  // It is not the weighted grey value, which would be 18.
  EXPECT_EQ(select(coloured(10, 20, 30)), "SP20");
  EXPECT_EQ(select(coloured(0, 0, 0)), "SP1") << "entry 0 becomes pen 1";
  HT_Rendition r = coloured(200, 200, 200);
  // Differs from the main colour, so the result 90 shows which of the two was looked up.
  r.set_contrast_color(HT_RGB32::rgb(90, 90, 90));
  EXPECT_EQ(driver->pen_for_contrast_color(r), 90);
  // Neither lookup may define or select a pen in this mode.
  EXPECT_EQ(since(), "");
}

TEST_F(pens_test, UnmatchedColourGivesPenOneOrContrastPenZero) {
  host.set_long(u"GraySW", 1);
  start();
  // Leaves no entry in use, so the search finds nothing and each lookup has to fall back. The
  // drawing pen falls back to 1, the contrast pen to 0.
  for (int i = 0; i < HT_Palette::size; ++i) d().m_palette->release_entry(i);
  HT_Rendition r = coloured(10, 20, 30);
  EXPECT_EQ(driver->pen_for_color(r), 1);
  EXPECT_EQ(driver->pen_for_contrast_color(r), 0);
}

// --- Pen selection -----------------------------------------------------------------

TEST_F(pens_test, VirtualPensSelectTheColourIndexAndSendNoAttributes) {
  // The name has a suffix here, unlike the plain 255_Virtual_Pens used above, so an exact
  // comparison of names would miss it.
  host.rcm().set_entry_name(HT_String(u"255_Virtual_Pens_A0"));
  host.set_long(u"CanDoGraySW", 1);
  adopt();
  HT_Document_Info document;
  // The picture is begun by hand so that its opening commands can be cut out and searched.
  const std::size_t before = written().size();
  driver->begin_picture_all(document);
  const std::string picture_start = written().substr(before);
  // These stand for the pen count, the pen colours, the line attributes and the user line types,
  // none of which may be sent with virtual pens.
  for (const char* command : {"NP256", "PC1,", "LA1,4,2,4", "UL6,"})
    EXPECT_EQ(picture_start.find(command), std::string::npos) << command;
  mark();

  // The index 12 has nothing to do with the colour 10,20,30, so SP12 can only come from the index.
  // The other attributes are set so that each apply call below has something it could send.
  HT_Rendition r = coloured(10, 20, 30, 12);
  r.set_line_weight(40);
  r.set_line_ends(1, 1);
  r.set_line_pattern(4);
  r.set_fill_pattern(66);
  // The second round shows that the selection is cached: both rounds together write one SP12. The
  // calls still return true although they send nothing.
  for (int i = 0; i < 2; ++i) {
    driver->apply_line_width(r);
    EXPECT_TRUE(driver->apply_line_type(r));
    driver->apply_pen(r);
    EXPECT_TRUE(driver->apply_fill_type(r, 5, 6));
    EXPECT_TRUE(driver->apply_user_fill(r));
  }
  EXPECT_EQ(since(), "SP12");
  EXPECT_EQ(driver->cache().selected_pen, 12);
}

TEST_F(pens_test, MonochromeSelectsTheFirstPhysicalPenOncePerPicture) {
  // A usable number in the first list entry is taken as it is. One that does not parse, a 0, an
  // empty list or a pen count of 0 gives pen 1; with count 0 the list is not used even though it
  // names pen 3.
  const struct {
    const char* name;
    std::vector<HT_Pen> pens;
    int pen_count;
    const char* expected;
  } cases[] = {
      {"first pen of the list", {pen(u"3"), pen(u"5")}, 8, "SP3"},
      {"pen number that does not parse", {pen(u"x")}, 8, "SP1"},
      {"pen number 0", {pen(u"0")}, 8, "SP1"},
      {"empty pen list", {}, 8, "SP1"},
      {"no physical pens", {pen(u"3")}, 0, "SP1"},
  };
  for (const auto& c : cases) {
    host.rcm().set_color_mode(2);
    host.pen_caps().set_physical_pen_count(c.pen_count);
    set_pens(c.pens);
    start();
    EXPECT_EQ(select(coloured(10, 20, 30)), c.expected) << c.name;
    // A different colour writes nothing, since the choice of pen does not depend on the colour in
    // monochrome.
    EXPECT_EQ(select(coloured(200, 0, 0)), "") << c.name;
    // The cache holds 1 even where the command named pen 3, so it must not be read as the physical
    // pen number here.
    EXPECT_EQ(driver->cache().selected_pen, 1) << c.name;
    driver->end_picture_all();
    // begin() instead of start() keeps the definition. The selection must still be sent again, so
    // it is the new picture that resets the cache.
    begin();
    EXPECT_EQ(select(coloured(10, 20, 30)), c.expected) << c.name << ", next picture";
    driver->end_picture_all();
  }
}

TEST_F(pens_test, PenIndexedSendsNoPenSelection) {
  host.rcm().set_color_mode(0);
  start();
  // The pen is known in this mode, as the next check shows, but apply_pen writes no SP for it.
  EXPECT_EQ(select(coloured(10, 20, 30, 4)), "");
  EXPECT_EQ(driver->pen_for_color(coloured(10, 20, 30, 4)), 4);
  HT_Rendition r;
  r.set_contrast_index(9);
  EXPECT_EQ(driver->pen_for_contrast_color(r), 9);
}

// Fill_Mode 1 draws with the black pen on grey raster formats that are not
// bilevel; the cache keeps the colour's pen either way.
TEST_F(pens_test, FillModeOneSelectsTheBlackPen) {
  // Format 3 is contone, 5 is bilevel and 2 is neither; kind 4 is colour and 0 is grey. Pure red
  // is pen 2 in the full-colour palette, and 224 is the last pen defined black, so the number
  // after SP tells which rule was applied.
  const struct {
    const char* name;
    int fill_mode, kind, format;
    const char* expected;
  } cases[] = {
      {"grey contone", 1, 0, 3, "SP224"}, {"grey dithered", 1, 0, 2, "SP224"},
      {"colour contone", 1, 4, 3, "SP2"}, {"bilevel", 1, 0, 5, "SP2"},
      {"Fill_Mode 0", 0, 0, 3, "SP2"},
  };
  // The format is found in steps: the entry name finds this record, the selector picks one of its
  // item keys, and the key finds the colour description that holds the format.
  HT_ResColorMem entry;
  entry.name = HT_String(u"Gray_600");
  entry.item_keys = {HT_String(u"key0")};
  host.caps().get_res_color_mem_capabilities()->entries().push_back(entry);
  host.rcm().set_entry_name(entry.name);
  host.rcm().set_selector(0);
  for (const auto& c : cases) {
    host.remove_item(u"GraySW");
    host.remove_item(u"Fill_Mode");
    host.set_long(u"GraySW", 0);
    host.set_long(u"Fill_Mode", c.fill_mode);
    host.rcm().set_kind(c.kind);
    auto& descriptions = host.caps().get_res_color_mem_capabilities()->color_descriptions();
    descriptions.assign({HT_Color_Description{HT_String(u"key0"), c.format, false}});
    start();
    EXPECT_EQ(select(coloured(255, 0, 0)), c.expected) << c.name;
    // The cache keeps pen 2 even when SP224 was sent. Were 224 stored, the repeated call below
    // would not match and would send the selection again.
    EXPECT_EQ(driver->cache().selected_pen, 2) << c.name;
    EXPECT_EQ(select(coloured(255, 0, 0)), "") << c.name;
    driver->end_picture_all();
  }
}

// Fill_Mode 1 without a black pen (no pen was defined black, as in
// monochrome): a pen from the free-pen queue, or pen 1, is made black first,
// so that the selection never names pen -1.
TEST_F(pens_test, FillModeOneDefinesTheBlackPenWhenThereIsNone) {
  const struct {
    const char* name;
    int colour_mode;
    const char* expected;
  } cases[] = {
      {"monochrome", 2, "PC1,0,0,0SP1"},
  };
  HT_ResColorMem entry;
  entry.name = HT_String(u"Gray_600");
  entry.item_keys = {HT_String(u"key0")};
  host.caps().get_res_color_mem_capabilities()->entries().push_back(entry);
  host.rcm().set_entry_name(entry.name);
  host.rcm().set_selector(0);
  // Format 3 is not bilevel, as the black-pen rule requires.
  host.caps().get_res_color_mem_capabilities()->color_descriptions().assign(
      {HT_Color_Description{HT_String(u"key0"), 3, false}});
  for (const auto& c : cases) {
    host.remove_item(u"Fill_Mode");
    host.set_long(u"Fill_Mode", 1);
    host.remove_item(u"GraySW");
    host.set_long(u"GraySW", 1);
    host.rcm().set_color_mode(c.colour_mode);
    start();
    // The case means something only while no pen has been defined black, which a negative number
    // shows.
    ASSERT_LT(driver->black_pen_number(), 0) << c.name << ": the picture has no black pen";
    // The definition has to come before the selection, so that the pen is black when it is first
    // used.
    EXPECT_EQ(select(coloured(255, 0, 0)), c.expected) << c.name;
    // The new black pen is remembered and can serve later selections.
    EXPECT_GE(driver->black_pen_number(), 1) << c.name;
    driver->end_picture_all();
  }
}

// --- Raster format -----------------------------------------------------------------

TEST_F(pens_test, RasterFormatFromKindAndColourDescription) {
  // Kind 4 alone decides the colour flag, even where no format is found. Format 3 means contone, 0
  // and 1 mean bilevel, 2 and 8 neither, and a description whose flag is set is not bilevel. In
  // the last three rows the lookup fails at the entry name, the selector and the key in turn,
  // which leaves contone and bilevel false.
  const struct {
    const char* name;
    int kind;
    const char16_t* entry;
    int selector;
    const char16_t* key;
    int format;
    bool flag;
    bool colour, contone, bilevel;
  } cases[] = {
      {"RGB contone", 4, u"E", 1, u"k1", 3, false, true, true, false},
      {"grey contone", 0, u"E", 1, u"k1", 3, false, false, true, false},
      {"bilevel", 0, u"E", 1, u"k1", 1, false, false, false, true},
      {"format 2", 0, u"E", 1, u"k1", 2, false, false, false, false},
      {"colour format 8", 4, u"E", 1, u"k1", 8, false, true, false, false},
      {"bilevel again", 4, u"E", 0, u"k0", 0, false, true, false, true},
      {"description flag", 0, u"E", 1, u"k1", 1, true, false, false, false},
      {"unknown entry", 4, u"F", 1, u"k1", 1, false, true, false, false},
      {"selector beyond the items", 0, u"E", 2, u"k1", 1, false, false, false, false},
      {"no description for the key", 0, u"E", 1, u"other", 1, false, false, false, false},
  };
  HT_ResColorMem entry;
  entry.name = HT_String(u"E");
  // Two keys make selectors 0 and 1 valid, so 2 in the table is the first one out of range.
  entry.item_keys = {HT_String(u"k0"), HT_String(u"k1")};
  host.caps().get_res_color_mem_capabilities()->entries().push_back(entry);
  for (const auto& c : cases) {
    host.rcm().set_kind(c.kind);
    host.rcm().set_entry_name(HT_String(c.entry));
    host.rcm().set_selector(c.selector);
    // assign replaces the list, so each row sees a single description and none from the row
    // before.
    host.caps().get_res_color_mem_capabilities()->color_descriptions().assign(
        {HT_Color_Description{HT_String(c.key), c.format, c.flag}});
    ASSERT_TRUE(driver->set_plotter_definition(&host.definition()));
    // Called directly after the definition: the flags need no started picture.
    driver->select_raster_format();
    EXPECT_EQ(d().m_raster.colour, c.colour) << c.name;
    EXPECT_EQ(d().m_raster.contone, c.contone) << c.name;
    EXPECT_EQ(d().m_raster.bilevel, c.bilevel) << c.name;
  }
}

}  // namespace
