// Custom data conversions, configuration items and capabilities by name, and
// clones that share nothing with their original.
#include "host/custom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "test_text.h"

namespace {

// Checks how custom data values convert between numbers and text, how named items and capabilities
// are stored and found, and that clones are independent. The conversion tests build a value and
// read it back through another type's accessor. The container tests hand newly allocated items to
// a configuration or capability set, look them up by exact name, and then change a clone to see
// that the original stays as it was.
class Custom_Test : public Host_Leak_Check {};

TEST_F(Custom_Test, LongAsText) {
  struct Case {
    std::int32_t value;
    const char* text;
  };
  // The smallest value is included because its positive counterpart does not fit in 32 bits, so a
  // conversion that negates first would overflow.
  for (const Case& c : {Case{0, "0"}, Case{14, "14"}, Case{-7, "-7"},
                        Case{std::numeric_limits<std::int32_t>::min(), "-2147483648"}}) {
    EXPECT_EQ(utf8(HT_Std_Long_Custom_Data(c.value).string_value().str()), c.text);
  }
}

TEST_F(Custom_Test, TextAsLong) {
  struct Case {
    const char16_t* text;
    std::int32_t value;
  };
  // Reading takes an optional sign and then digits, and stops at the first other character: 12abc
  // gives 12. A leading space is not skipped, so it gives 0, as does text without digits. Values
  // beyond 32 bits end at the nearest limit.
  for (const Case& c : {Case{u"123", 123}, Case{u"-45", -45}, Case{u"+6", 6}, Case{u"12abc", 12},
                        Case{u"abc", 0}, Case{u"", 0}, Case{u"-", 0}, Case{u" 5", 0},
                        Case{u"99999999999", std::numeric_limits<std::int32_t>::max()},
                        Case{u"-99999999999", std::numeric_limits<std::int32_t>::min()}}) {
    const HT_Std_String_Custom_Data data{HT_String(c.text)};
    EXPECT_EQ(data.long_value(), c.value) << "\"" << utf8(c.text) << "\"";
  }
}

TEST_F(Custom_Test, DoubleAsLongTruncatesAndClamps) {
  struct Case {
    double value;
    std::int32_t expected;
  };
  // The fraction is cut towards zero, so -2.9 gives -2 and not -3. In C++ converting a double that
  // is out of range, infinite or not a number to an integer is undefined, so those inputs need
  // results of their own: the nearest limit, or 0 for not a number.
  for (const Case& c :
       {Case{2.9, 2}, Case{-2.9, -2}, Case{0.0, 0}, Case{1e12, 2147483647},
        Case{-1e12, std::numeric_limits<std::int32_t>::min()}, Case{std::nan(""), 0},
        Case{std::numeric_limits<double>::infinity(), 2147483647}}) {
    EXPECT_EQ(HT_Std_Double_Custom_Data(c.value).long_value(), c.expected) << c.value;
  }
  // 0.35 has no exact binary form. The text must be the short decimal and not a long run of
  // digits.
  EXPECT_EQ(utf8(HT_Std_Double_Custom_Data(0.35).string_value().str()), "0.35");
  EXPECT_EQ(HT_Std_Boolean_Custom_Data(true).long_value(), 1);
}

// Builds an item around newly allocated data. The tests never delete the item or the data, which
// leaves both to the container and the item that receive them.
HT_Std_Custom_Config_Item* item(const char16_t* name, HT_Custom_Data* data) {
  auto* i = new HT_Std_Custom_Config_Item;
  i->set_name(HT_String(name));
  i->set_data(data);
  return i;
}

TEST_F(Custom_Test, ItemsByNameAndReplacement) {
  HT_Smart_Pointer<HT_Custom_Configurations> config(new HT_Custom_Configurations);
  config->add(item(u"Device_ID", new HT_Std_Long_Custom_Data(3)));
  config->add(item(u"UserCode", new HT_Std_String_Custom_Data(HT_String(u"ABC"))));
  // Adding a name that is already present overwrites that entry in place, so the count stays at
  // two and Device_ID keeps index 0 while its value becomes 9.
  config->add(item(u"Device_ID", new HT_Std_Long_Custom_Data(9)));
  ASSERT_EQ(config->items().size(), 2u) << "an item of the same name is replaced";
  EXPECT_EQ(config->get_custom_config_item(u"Device_ID")->get_data()->long_value(), 9);
  EXPECT_EQ(utf8(config->items()[0]->name().str()), "Device_ID") << "in its old place";
  // A lookup that finds nothing returns a null pointer, so callers must test the result before
  // using it.
  EXPECT_TRUE(config->get_custom_config_item(u"NoSuchItem").is_null());
  EXPECT_TRUE(config->get_custom_config_item(u"device_id").is_null()) << "names are exact";
}

TEST_F(Custom_Test, CapabilitiesByName) {
  HT_Smart_Pointer<HT_Custom_Capabilities> caps(new HT_Custom_Capabilities);
  auto* cap = new HT_Custom_Capability;
  cap->set_name(HT_String(u"CanDoOutTray"));
  cap->set_value(new HT_Std_Boolean_Custom_Data(true));
  caps->add(cap);
  // A capability's value is a custom data object too, here read back as a boolean.
  EXPECT_TRUE(caps->get_custom_capability(u"CanDoOutTray")->get_value()->boolean_value());
  EXPECT_TRUE(caps->get_custom_capability(u"CanDoStamp").is_null());
}

TEST_F(Custom_Test, ClonesAreDeep) {
  HT_Smart_Pointer<HT_Custom_Configurations> original(new HT_Custom_Configurations);
  auto* first = item(u"Emulation", new HT_Std_Long_Custom_Data(1));
  // A value other than zero, so that a clone that forgets the flags is noticed.
  first->set_flags(5);
  original->add(first);
  HT_Smart_Pointer<HT_Custom_Configurations> copy(original->clone());

  auto copied_item = copy->get_custom_config_item(u"Emulation");
  ASSERT_FALSE(copied_item.is_null());
  // Different addresses show that the item was duplicated and not shared.
  EXPECT_NE(copied_item.get(), first);
  EXPECT_NE(dynamic_cast<HT_Std_Custom_Config_Item*>(copied_item.get()), nullptr)
      << "the clone keeps the item's class";
  EXPECT_EQ(copied_item->flags(), 5);
  // Changes the data inside the copy. If the clone had copied just the pointer to the data, the
  // original would read 2 below.
  static_cast<HT_Std_Long_Custom_Data*>(copied_item->get_data().get())->set_value(2);
  // Adds to the copy's list, which must leave the original with its single item.
  copy->add(item(u"Extra", new HT_Std_Long_Custom_Data(0)));

  EXPECT_EQ(original->get_custom_config_item(u"Emulation")->get_data()->long_value(), 1);
  EXPECT_EQ(original->items().size(), 1u);

  HT_Smart_Pointer<HT_Custom_Capabilities> caps(new HT_Custom_Capabilities);
  auto* cap = new HT_Custom_Capability;
  cap->set_name(HT_String(u"Optional_HPGL2_Cmds_Supported"));
  cap->set_value(new HT_Std_Long_Custom_Data(0x81));
  caps->add(cap);
  HT_Smart_Pointer<HT_Custom_Capabilities> caps_copy(caps->clone());
  // The same test for capabilities: the copy's value is set to 0 and the original must still read
  // 0x81.
  static_cast<HT_Std_Long_Custom_Data*>(
      caps_copy->get_custom_capability(u"Optional_HPGL2_Cmds_Supported")->get_value().get())
      ->set_value(0);
  EXPECT_EQ(
      caps->get_custom_capability(u"Optional_HPGL2_Cmds_Supported")->get_value()->long_value(),
      0x81);
}

}  // namespace
