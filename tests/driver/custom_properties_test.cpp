// Copying the custom properties into the driver when it is given a definition.
#include <string>

#include <gtest/gtest.h>

#include "tests/support/driver_fixture.h"

namespace {

using tvk3_test::driver_test;

std::u16string user_code(const HPGL2_Driver& d) { return d.properties().UserCode; }

TEST_F(driver_test, CopiesEveryItemThatExists) {
  host.set_long(u"Device_ID", 8);
  host.set_long(u"CanDoOutTray", 1);
  host.set_long(u"OutTrayMode", 3);
  host.set_long(u"Emulation", 1);
  host.set_long(u"YohakuTop", 25);
  host.set_long(u"CanDoGraySW", 1);
  host.set_string(u"Stamp", u"1");  // text data is read by its integer value
  host.set_long(u"CanDoUserCode", 1);
  host.set_string(u"UserCode", u"1234");
  host.set_capability(u"Optional_HPGL2_Cmds_Supported", 0x81);
  adopt();
  const tvk3::custom_property_copies& p = driver->properties();
  EXPECT_EQ(p.Device_ID, 8);
  EXPECT_EQ(p.OutTrayMode, 3);
  EXPECT_EQ(p.Emulation, 1);
  EXPECT_EQ(p.YohakuTop, 25);
  EXPECT_EQ(p.CanDoGraySW, 1);
  EXPECT_EQ(p.Stamp, 1);
  EXPECT_EQ(p.CanDoUserCode, 1);
  EXPECT_EQ(user_code(*driver), u"1234");
  EXPECT_EQ(p.Mirror, 0) << "absent items keep the zero start";
  EXPECT_EQ(driver->optional_hpgl2_cmds(), 0x81u);
}

TEST_F(driver_test, DependentValuesAreReadOnlyWithTheirFlag) {
  host.set_long(u"OutTrayMode", 5);
  host.set_long(u"CanDoEndEmu", 0);
  host.set_long(u"EndEmuMode", 2);
  adopt();
  EXPECT_EQ(driver->properties().OutTrayMode, 0) << "no CanDoOutTray: OutTrayMode is not read";
  EXPECT_EQ(driver->properties().EndEmuMode, 0) << "CanDoEndEmu 0: EndEmuMode is not read";

  host.set_long(u"CanDoEndEmu", 1);
  driver->set_plotter_definition(&host.definition());
  EXPECT_EQ(driver->properties().EndEmuMode, 2);
  // The flag going back to 0 leaves the earlier copy.
  host.set_long(u"CanDoEndEmu", 0);
  host.set_long(u"EndEmuMode", 4);
  driver->set_plotter_definition(&host.definition());
  EXPECT_EQ(driver->properties().EndEmuMode, 2);
}

TEST_F(driver_test, FullColourProcessingMarkFollowsGraySW) {
  const struct {
    const char* name;
    bool present;
    int value;
    bool mark;
  } cases[] = {{"GraySW 0", true, 0, true}, {"GraySW 1", true, 1, false}, {"absent", false, 0, false}};
  for (const auto& c : cases) {
    if (c.present)
      host.set_long(u"GraySW", c.value);
    else
      host.remove_item(u"GraySW");
    driver->set_plotter_definition(&host.definition());
    EXPECT_EQ(driver->properties().full_colour_processing, c.mark) << c.name;
  }
}

TEST_F(driver_test, UserCodeIsEmptiedWhenAbsentAndCutAt15) {
  host.set_string(u"UserCode", u"98765");
  adopt();
  EXPECT_EQ(user_code(*driver), u"98765");
  host.remove_item(u"UserCode");
  driver->set_plotter_definition(&host.definition());
  EXPECT_EQ(user_code(*driver), u"") << "no stale user code";
  host.set_string(u"UserCode", u"12345678901234567890");
  driver->set_plotter_definition(&host.definition());
  EXPECT_EQ(user_code(*driver), u"123456789012345");
  host.set_long(u"UserCode", 42);
  driver->set_plotter_definition(&host.definition());
  EXPECT_EQ(user_code(*driver), u"42") << "Long data reads as its decimal text";
}

TEST_F(driver_test, MissingItemsKeepEarlierCopiesButCapabilitiesReset) {
  host.set_long(u"Mirror", 1);
  host.set_capability(u"Optional_RTL_Cmds_Supported", 0x40);
  adopt();
  EXPECT_EQ(driver->properties().Mirror, 1);
  EXPECT_EQ(driver->optional_rtl_cmds(), 0x40u);
  host.remove_item(u"Mirror");
  HT_Smart_Pointer<HT_Custom_Capabilities> none(new HT_Custom_Capabilities());
  host.caps().set_custom_capabilities(none.get());
  driver->set_plotter_definition(&host.definition());
  EXPECT_EQ(driver->properties().Mirror, 1);
  EXPECT_EQ(driver->optional_rtl_cmds(), 0u);
  EXPECT_EQ(driver->optional_hpgl2_cmds(), 0u);
}

}  // namespace
