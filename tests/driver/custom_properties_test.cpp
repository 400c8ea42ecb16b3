// Copying the custom properties into the driver when it is given a definition.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "description/custom_properties.h"
#include "platform/platform.h"
#include "tests/support/driver_fixture.h"

namespace {

using tvk3::custom_property_copies;
using tvk3_test::driver_test;

std::u16string user_code(const HPGL2_Driver& d) { return d.properties().UserCode; }

// Every numeric item the driver copies, written out here apart from the
// driver's table: the item of each name lands in the copy of the same name,
// and a dependent item is read only while its flag is nonzero.
struct numeric_item {
  const char16_t* name;
  std::int32_t custom_property_copies::*copy;
  std::int32_t custom_property_copies::*flag;  // null: read whenever it exists
};

#define ITEM(member) numeric_item{u## #member, &custom_property_copies::member, nullptr}
#define ITEM_WITH_FLAG(member, flag_member) \
  numeric_item{u## #member, &custom_property_copies::member, &custom_property_copies::flag_member}

const numeric_item numeric_items[] = {
    ITEM(Device_ID),        ITEM(CanDoOutTray),     ITEM_WITH_FLAG(OutTrayMode, CanDoOutTray),
    ITEM(CanDoEndEmu),      ITEM_WITH_FLAG(EndEmuMode, CanDoEndEmu),
    ITEM(Mirror),           ITEM(Stamp),            ITEM(CanDoYohaku),
    ITEM(YohakuTop),        ITEM(YohakuBottom),     ITEM(CanDoYohaku2),
    ITEM(YohakuLeft),       ITEM(YohakuRight),      ITEM(Fill_Mode),
    ITEM(Line_Mode),        ITEM(Emulation),        ITEM(CanDoNeo),
    ITEM(CanDoRed),         ITEM(CanDoPenRed),      ITEM(PenRed),
    ITEM(ImageRed),         ITEM(CanDoPlotPos),     ITEM(PlotPos),
    ITEM(CanDoPunch),       ITEM(Punch),            ITEM(CanDoEdgefold),
    ITEM(Edgefold),         ITEM(CanDoFolderStamp), ITEM(FolderStamp),
    ITEM(CanDoDirectPriSW), ITEM(DirectPriSW),      ITEM(CanDoGraySW),
    ITEM(GraySW),           ITEM(CanDoUserCode),
};

#undef ITEM
#undef ITEM_WITH_FLAG

// All copies at once, so that a test sees a value landing in the wrong copy.
struct snapshot {
  std::vector<std::int32_t> numbers;
  std::u16string user_code;
  bool full_colour_processing;
  bool operator==(const snapshot&) const = default;
};

snapshot copies_of(const HPGL2_Driver& d) {
  snapshot s{{}, d.properties().UserCode, d.properties().full_colour_processing};
  for (const numeric_item& item : numeric_items) s.numbers.push_back(d.properties().*item.copy);
  return s;
}

std::string describe(const snapshot& s) {
  std::string out;
  for (std::size_t i = 0; i < s.numbers.size(); ++i)
    out += platform::to_utf8(numeric_items[i].name) + "=" + std::to_string(s.numbers[i]) + " ";
  return out + "UserCode=\"" + platform::to_utf8(s.user_code) + "\"";
}

// The list above and the driver's table name the same items in the same
// order, so that an item added to one and not the other is noticed.
TEST(CustomPropertyTable, NamesTheItemsOfThisListInReadOrder) {
  std::vector<std::u16string_view> listed, table;
  for (const numeric_item& item : numeric_items) listed.push_back(item.name);
  listed.push_back(u"UserCode");
  for (const tvk3::custom_property& row : tvk3::custom_properties) table.push_back(row.name);
  EXPECT_EQ(table, listed);
}

TEST_F(driver_test, EveryItemReachesItsOwnCopy) {
  adopt();
  std::int32_t value = 100;
  for (const numeric_item& item : numeric_items) {
    const std::string name = platform::to_utf8(item.name);
    SCOPED_TRACE(name);
    ++value;
    if (item.flag != nullptr) {
      // Find the flag's name in the list above and switch it on.
      for (const numeric_item& flag : numeric_items)
        if (flag.copy == item.flag) host.set_long(flag.name, 1);
      driver->set_plotter_definition(&host.definition());
    }
    snapshot expected = copies_of(*driver);

    // Present: this copy takes the value, no other copy changes.
    host.set_long(item.name, value);
    driver->set_plotter_definition(&host.definition());
    expected.numbers[static_cast<std::size_t>(&item - numeric_items)] = value;
    if (item.copy == &custom_property_copies::GraySW) expected.full_colour_processing = false;
    EXPECT_EQ(copies_of(*driver), expected) << describe(copies_of(*driver));

    // Missing: the previous copy stays.
    host.remove_item(item.name);
    driver->set_plotter_definition(&host.definition());
    EXPECT_EQ(copies_of(*driver), expected) << "after removing the item: " << describe(copies_of(*driver));

    // With its flag 0 a dependent item is not read; the flag's copy follows.
    if (item.flag != nullptr) {
      for (const numeric_item& flag : numeric_items)
        if (flag.copy == item.flag) {
          host.set_long(flag.name, 0);
          expected.numbers[static_cast<std::size_t>(&flag - numeric_items)] = 0;
        }
      host.set_long(item.name, value + 1000);
      driver->set_plotter_definition(&host.definition());
      EXPECT_EQ(copies_of(*driver), expected) << "flag 0: " << describe(copies_of(*driver));
      host.remove_item(item.name);
    }
  }
}

TEST_F(driver_test, TheUserCodeReachesItsBufferAndNothingElse) {
  adopt();
  snapshot expected = copies_of(*driver);
  host.set_string(u"UserCode", u"8642");
  driver->set_plotter_definition(&host.definition());
  expected.user_code = u"8642";
  EXPECT_EQ(copies_of(*driver), expected) << describe(copies_of(*driver));
  host.remove_item(u"UserCode");
  driver->set_plotter_definition(&host.definition());
  expected.user_code.clear();
  EXPECT_EQ(copies_of(*driver), expected) << "a missing user code empties the buffer";
}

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
  host.set_capability(u"Optional_HPGL2_Cmds_Supported", 0x81);  // the name as the model file spells it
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
