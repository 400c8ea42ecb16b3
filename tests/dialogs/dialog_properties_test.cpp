// The dialogs' property read rule and write-back against a host definition.
#include "dialogs/dialog_properties.h"

#include <gtest/gtest.h>

#include "tests/support/driver_fixture.h"

namespace {

using tvk3::dialogs::dialog_properties;
using tvk3::dialogs::prop;

// Each test gets its own host definition. item_value reads straight from the host's configuration,
// so a check after write sees what reached the item and not the copy that dialog_properties holds.
class DialogProperties : public ::testing::Test {
 protected:
  // The item must exist, because neither the item nor its data is checked for null; a removed item
  // is tested with a plain lookup instead.
  long item_value(const char16_t* name) {
    auto item = host.config().get_custom_configuration()->get_custom_config_item(name);
    return item->get_data()->long_value();
  }
  tvk3_test::host_setup host;
};

// The stored values are chosen to differ from the absent ones, so a wrong read shows. GraySW holds
// 0 but has no capability, so it must come out as 1, while Stamp holds 1 and must come out as 0.
TEST_F(DialogProperties, TheCapabilityDecidesWhetherTheItemIsRead) {
  host.set_long(u"Mirror", 1);
  host.set_capability(u"Mirror", 0);  // its own value is not used
  host.set_long(u"Stamp", 1);         // no capability: absent value
  host.set_long(u"PlotPos", 3);       // no capability: absent value 1
  host.set_long(u"GraySW", 0);
  host.set_capability(u"YohakuTop", 1);  // capability without item: 0
  // The item is set and then removed, which leaves a capability of 1 with nothing behind it. The
  // expected 0 shows that the capability's own value does not stand in for the item.
  host.set_long(u"YohakuTop", 0);
  host.remove_item(u"YohakuTop");
  dialog_properties p;
  p.attach(host.definition());
  p.read({{prop::Mirror, prop::Stamp, prop::PlotPos, prop::GraySW, prop::DirectPriSW,
           prop::YohakuTop}});
  EXPECT_EQ(p[prop::Mirror], 1);
  EXPECT_EQ(p[prop::Stamp], 0);
  EXPECT_EQ(p[prop::PlotPos], 1);
  EXPECT_EQ(p[prop::GraySW], 1);
  EXPECT_EQ(p[prop::DirectPriSW], 1);
  EXPECT_EQ(p[prop::YohakuTop], 0);
}

TEST_F(DialogProperties, UserCodeIsReadAsTextOnlyWithItsCapability) {
  host.set_string(u"UserCode", u"12345678901");
  dialog_properties p;
  p.attach(host.definition());
  p.read(prop::UserCode);
  EXPECT_EQ(p.user_code(), u"");
  host.set_capability(u"UserCode", 0);
  p.read(prop::UserCode);
  EXPECT_EQ(p.user_code(), u"12345678901");  // longer than the box: shown as it is
}

TEST_F(DialogProperties, WriteBackGivesNewDataAndSkipsMissingItems) {
  host.set_long(u"Mirror", 0);
  host.remove_item(u"Stamp");
  // The count is taken after the host is set up, and the inner block destroys p before the second
  // count, so a difference can only come from reading and writing.
  const long live = SPMP()->live_handles();
  {
    dialog_properties p;
    p.attach(host.definition());
    p.read({{prop::Mirror, prop::Stamp}});
    p[prop::Mirror] = 1;
    p[prop::Stamp] = 1;
    p.write({{prop::Mirror, prop::Stamp}});
  }
  EXPECT_EQ(item_value(u"Mirror"), 1);
  EXPECT_FALSE(host.config().get_custom_configuration()->get_custom_config_item(u"Stamp"));
  EXPECT_EQ(SPMP()->live_handles(), live);  // every reference given back
}

TEST_F(DialogProperties, WriteBackOfTheUserCodeIsStringData) {
  host.set_string(u"UserCode", u"1");
  dialog_properties p;
  p.attach(host.definition());
  p.read(prop::UserCode);
  // UserCode has no capability here, yet its item changes: write_user_code does not look at the
  // capability itself.
  p.write_user_code(u"4711");
  auto data = host.config().get_custom_configuration()->get_custom_config_item(u"UserCode")->get_data();
  EXPECT_EQ(data->type(), HT_Custom_Data_Type::String);
  EXPECT_EQ(data->string_value().str(), u"4711");
}

}  // namespace
