// The driver object and its picture cycle: construction, the host-declared
// answers, adopting error handler and definition, establish, begin and end
// picture.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "description/hpgl2pldef.h"
#include "driver/hpgl2draw.h"
#include "host/standard_routines.h"
#include "tests/support/bytes.h"
#include "tests/support/driver_fixture.h"

namespace {

using tvk3_test::driver_test;

TEST(DriverConstruction, RegistersBothOptionsInBothTablesInOrder) {
  HT_Smart_Pointer<HPGL2_Driver> driver(tvk3_create_driver());
  for (int table = 0; table < 2; ++table) {
    ASSERT_EQ(driver->option_table(table).size(), 2u) << "table " << table;
    HT_Option* draw_rect = driver->option_handle(table, 0);
    HT_Option* freeze = driver->option_handle(table, 1);
    ASSERT_NE(draw_rect, nullptr);
    ASSERT_NE(freeze, nullptr);
    EXPECT_EQ(draw_rect->name(), u"DrawRectIfNoRasterSupport");
    EXPECT_EQ(freeze->name(), u"FreezeAnchor");
    EXPECT_EQ(driver->option_table(table).find(u"FreezeAnchor"), freeze);
    EXPECT_FALSE(freeze->value());
    EXPECT_EQ(freeze->scope(), 0);
  }
  EXPECT_NE(driver->option_handle(0, 1), driver->option_handle(1, 1));
}

TEST(DriverConstruction, RequestsItsRendererOptions) {
  HT_Smart_Pointer<HPGL2_Driver> driver(tvk3_create_driver());
  const HT_Renderer_Options& o = driver->get_requested_options();
  EXPECT_EQ(&o, &driver->get_requested_renderer_options());
  EXPECT_EQ(o.buffer_depth(), 8);
  EXPECT_DOUBLE_EQ(o.pixel_aspect(), 1.0);
  EXPECT_EQ(o.window_extent().x_min, 0);
  EXPECT_EQ(o.window_size().width, 32767);
  EXPECT_EQ(o.window_size().height, 32767);
}

TEST(DriverConstruction, InstallsItsNineCallbacksOverTheStandardActions) {
  HT_Smart_Pointer<HPGL2_Driver> driver(tvk3_create_driver());
  struct expected {
    int index;
    HT_Action_Callback callback;
  };
  const expected own[] = {
      {13, reinterpret_cast<HT_Action_Callback>(&tvk3::draw_polytriangle)},
      {38, reinterpret_cast<HT_Action_Callback>(&tvk3::draw_polyline)},
      {73, reinterpret_cast<HT_Action_Callback>(&tvk3::draw_polygon_float)},
      {75, reinterpret_cast<HT_Action_Callback>(&tvk3::draw_polygon)},
      {83, reinterpret_cast<HT_Action_Callback>(&tvk3::draw_elliptical_arc)},
      {87, reinterpret_cast<HT_Action_Callback>(&tvk3::draw_dot)},
      {89, reinterpret_cast<HT_Action_Callback>(&tvk3::draw_shared_image_float)},
      {91, reinterpret_cast<HT_Action_Callback>(&tvk3::draw_shared_image)},
      {114, reinterpret_cast<HT_Action_Callback>(&tvk3::discard_request)},
  };
  for (const expected& e : own) {
    const HT_Action_Record& r = driver->actions()[e.index];
    EXPECT_EQ(r.callback, e.callback) << "action " << e.index;
    EXPECT_EQ(r.device, driver.get()) << "action " << e.index;
    EXPECT_TRUE(r.enabled) << "action " << e.index;
    EXPECT_EQ(r.reserved, 0);
  }
  // Actions the driver leaves to the host keep the host's standard routines.
  EXPECT_NE(driver->actions()[HT_ACTION_DC_POLYLINE].callback, nullptr);
  EXPECT_EQ(driver->actions()[HT_ACTION_DC_POLYLINE].device, driver.get());
}

TEST(DriverConstruction, HostDeclaredSlotsGiveTheirFixedAnswers) {
  HT_Smart_Pointer<HPGL2_Driver> driver(tvk3_create_driver());
  EXPECT_EQ(driver->renderer_query(), 0);
  EXPECT_EQ(driver->begin_banding(), 0);
  HT_Int_Rectangle band{1, 2, 3, 4};
  EXPECT_FALSE(driver->next_band(band));
  EXPECT_EQ(band.x_min, 1);
  EXPECT_EQ(band.y_max, 4);
  EXPECT_FALSE(driver->device_query());
  EXPECT_EQ(driver->no_transparent_index(), -1);
  EXPECT_TRUE(driver->raster_images_supported());
  EXPECT_EQ(&driver->get_device_option_table(), &driver->get_device_option_table());
  driver->current_options().set_color_system(HT_COLOR_SYSTEM_PEN_INDEXED);
  EXPECT_TRUE(driver->is_pen_indexed_device());
  driver->current_options().set_color_system(HT_COLOR_SYSTEM_RGB);
  EXPECT_FALSE(driver->is_pen_indexed_device());
}

TEST_F(driver_test, EachErrorHandlerGetsAFreshOutputChannel) {
  HT_Plotter_IO* first = driver->plotter_io();
  ASSERT_NE(first, nullptr);
  driver->set_error_handler(host.handler());
  EXPECT_EQ(host.channels_made(), 2);
  EXPECT_EQ(driver->plotter_io(), host.channel());
}

TEST_F(driver_test, CreatedDefinitionIsTheModulesOwnAndBelongsToTheCaller) {
  HT_Smart_Pointer<HT_Plotter_Definition> definition(driver->create_plotter_definition());
  EXPECT_NE(dynamic_cast<HT_HPGL2_Plotter_Definition*>(definition.get()), nullptr);
  EXPECT_NE(definition.get(), driver->plotter_definition());
}

TEST_F(driver_test, AdoptsCopiesOfTheHostDefinitionsParts) {
  host.media().set_size_name(HT_String(u"A0"));
  adopt();
  HT_Plotter_Definition* own = driver->plotter_definition();
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, &host.definition());
  EXPECT_NE(own->get_plotter_configuration().get(), host.definition().get_plotter_configuration().get());
  EXPECT_EQ(own->get_plotter_configuration()->get_media_configuration()->size_name(), u"A0");
  EXPECT_NE(own->get_plotter_capabilities().get(), host.definition().get_plotter_capabilities().get());
  EXPECT_EQ(own->get_shoebox().get(), host.definition().get_shoebox().get());
  EXPECT_EQ(driver->progress_monitor(), &host.monitor());
  EXPECT_EQ(driver->plotter_io()->plotter_definition(), own);
  // Later changes in the host do not reach the driver's copy.
  host.media().set_size_name(HT_String(u"A1"));
  EXPECT_EQ(own->get_plotter_configuration()->get_media_configuration()->size_name(), u"A0");
}

TEST_F(driver_test, SecondDefinitionReplacesTheFirst) {
  adopt();
  const long blocks_after_first = HD_Live_Allocations();
  HT_Plotter_Definition* first = driver->plotter_definition();
  host.rcm().set_entry_name(HT_String(u"255_Virtual_Pens"));
  driver->set_plotter_definition(&host.definition());
  EXPECT_NE(driver->plotter_definition(), nullptr);
  EXPECT_TRUE(driver->virtual_pens());
  // The first copy is gone: a second adoption holds no more memory than the first.
  EXPECT_EQ(HD_Live_Allocations(), blocks_after_first);
  (void)first;
}

struct flag_case {
  const char* name;
  const char16_t* entry_name;
  int connection_kind;
  bool virtual_pens;
  bool seven_bit;
};

TEST_F(driver_test, DeviceFlagsFollowTheConfiguration) {
  const flag_case cases[] = {
      {"colour entry, parallel", u"Color_600dpi", 0, false, false},
      {"virtual pens exactly", u"255_Virtual_Pens", 4, true, true},
      {"virtual pens and more", u"255_Virtual_Pens_600dpi", 6, true, true},
      {"15 characters only", u"255_Virtual_Pen", 5, false, false},
      {"lower case", u"255_virtual_pens", 1, false, false},
  };
  for (const flag_case& c : cases) {
    host.rcm().set_entry_name(HT_String(c.entry_name));
    host.io_config().set_connection_kind(c.connection_kind);
    driver->set_plotter_definition(&host.definition());
    EXPECT_EQ(driver->virtual_pens(), c.virtual_pens) << c.name;
    EXPECT_EQ(driver->pe_seven_bit(), c.seven_bit) << c.name;
  }
}

TEST_F(driver_test, ImageSettingsAreReadOnlyWithoutPhysicalPens) {
  host.rcm().set_image_modes(3, 5);
  host.rcm().set_image_quality(70);
  host.pen_caps().set_physical_pen_count(4);
  driver->set_plotter_definition(&host.definition());
  EXPECT_FALSE(driver->no_phys_pens());
  EXPECT_EQ(driver->image_mode(0), 0);
  EXPECT_EQ(driver->image_quality(), 50);

  host.pen_caps().set_physical_pen_count(0);
  driver->set_plotter_definition(&host.definition());
  EXPECT_TRUE(driver->no_phys_pens());
  EXPECT_EQ(driver->image_mode(0), 3);
  EXPECT_EQ(driver->image_mode(1), 5);
  EXPECT_EQ(driver->image_quality(), 70);
}

TEST_F(driver_test, ConfiguredResolutionIsTruncated) {
  host.pen_caps().set_physical_pen_count(0);
  host.rcm().set_resolution(600.7f, 600.2f);
  adopt();
  EXPECT_EQ(driver->units_per_inch_x(), 600);
  EXPECT_EQ(driver->units_per_inch_y(), 600);
}

TEST_F(driver_test, ResolutionStaysAt1016WithPhysicalPens) {
  host.rcm().set_resolution(600, 600);
  adopt();
  EXPECT_EQ(driver->units_per_inch_x(), 1016);
}

struct window_case {
  const char* name;
  HT_Float_Rectangle area;
  float resolution;  // 0: the device has pens (1016)
  int width, height;
};

TEST_F(driver_test, EstablishSizesTheWindowFromTheMediaArea) {
  const window_case cases[] = {
      {"A0 across at 1016", {0, 841, 0, 1189}, 0, 33640, 47560},
      {"A0 at 600", {0, 841, 0, 1189}, 600, 19866, 28087},
      {"A4 landscape at 600", {0, 297, 0, 210}, 600, 7016, 4961},
      {"offset area", {10, 20, 5, 5}, 0, 400, 0},
      {"inverted area rounds below zero", {20, 10, 0, 0}, 0, -400, 0},
  };
  for (const window_case& c : cases) {
    host.media().set_media_area(c.area);
    host.pen_caps().set_physical_pen_count(c.resolution == 0 ? 8 : 0);
    host.rcm().set_resolution(c.resolution, c.resolution);
    HT_Smart_Pointer<HPGL2_Driver> fresh(tvk3_create_driver());
    fresh->set_error_handler(host.handler());
    fresh->set_plotter_definition(&host.definition());
    EXPECT_EQ(fresh->establish_all(), 0);
    EXPECT_EQ(fresh->current_options().window_size().width, c.width) << c.name;
    EXPECT_EQ(fresh->current_options().window_size().height, c.height) << c.name;
  }
}

TEST_F(driver_test, EstablishSetsColourSystemAndRenderingOptions) {
  const struct {
    int mode;
    int system;
  } cases[] = {{1, 1}, {2, 2}, {0, 0}, {3, 0}, {-1, 0}};
  for (const auto& c : cases) {
    host.rcm().set_color_mode(c.mode);
    adopt();
    EXPECT_EQ(driver->current_options().color_system(), c.system) << "mode " << c.mode;
  }
  EXPECT_EQ(driver->current_options().bitonal_format(), 2);
  EXPECT_DOUBLE_EQ(driver->current_options().pattern_scale(), 1016 / 2.0);
  EXPECT_EQ(driver->plotter_options().true_arcs(), 2);
}

TEST_F(driver_test, EmptyPictureIsACompleteJob) {
  host.set_long(u"Emulation", 1);
  host.media().set_media_area({0, 297, 0, 210});
  adopt();
  const std::string job = run_empty_picture();
  // Header, page set-up, the begin-picture commands, page end and trailer, in this order.
  const std::size_t header = job.find("\x1B%-12345X@PJL\r\n@PJL JOB\r\n");
  const std::size_t hpgl2 = job.find("\x1B%0B;BP;IN;PS");
  const std::size_t page = job.find("IW;PUPA0,0PR");
  const std::size_t begin = job.find("SP1PUPA0,0;PUSP0;PG;\x1B%-12345X@PJL\r\n@PJL EOJ");
  EXPECT_EQ(header, 0u) << tvk3_test::readable(job);
  EXPECT_NE(hpgl2, std::string::npos) << tvk3_test::readable(job);
  EXPECT_NE(page, std::string::npos) << tvk3_test::readable(job);
  EXPECT_NE(begin, std::string::npos) << tvk3_test::readable(job);
  EXPECT_LT(hpgl2, page);
  EXPECT_LT(page, begin);
  EXPECT_EQ(job.substr(job.size() - 9), "\x1B%-12345X") << "the universal exit ends the job";
  EXPECT_EQ(host.channel()->opens(), 1);
  EXPECT_EQ(host.channel()->closes(), 1);
  EXPECT_TRUE(driver->pen_is_up());
  EXPECT_EQ(driver->progress_monitor(), nullptr) << "end picture forgets the monitor";
}

TEST_F(driver_test, CopiesAreReplottedAtTheEnd) {
  host.set_long(u"Emulation", 1);
  host.media().set_copies(3);
  adopt();
  EXPECT_NE(run_empty_picture().find(";PUSP0;PG;RP2;\x1B%-12345X"), std::string::npos);
}

TEST_F(driver_test, ChannelThatDoesNotOpenRaisesError104BeforeAnyByte) {
  adopt();
  host.channel()->fail_open(true);
  HT_Document_Info document;
  try {
    driver->begin_picture_all(document);
    FAIL() << "no error raised";
  } catch (const HT_Error& e) {
    EXPECT_EQ(e.code(), 104);
    EXPECT_EQ(std::u16string(e.where()), u"HPGL2_Driver::begin_picture");
    EXPECT_EQ(std::u16string(e.what_text()), u"m_plotter_io");
    EXPECT_EQ(e.trace_count(), 0);
    EXPECT_EQ(std::u16string(e.data()).rfind(u"$Workfile: ", 0), 0u);
  }
  EXPECT_EQ(written(), "");
}

}  // namespace
