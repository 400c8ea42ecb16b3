// The model file shipped beside the module: its printer entry, every custom
// property as capability and as configuration item, the media sizes, sources
// and resolution/colour/memory entries, and a default configuration that
// names only what the capabilities offer.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "description/optional_commands.h"
#include "host/caps_loader.h"
#include "host/class_factory.h"
#include "host/model_file.h"
#include "model_test_support.h"

namespace {

// The custom configuration items the driver reads; UserCode is the only text.
constexpr std::array<const char16_t*, 35> custom_properties = {
    u"Device_ID",     u"CanDoOutTray", u"OutTrayMode",      u"CanDoEndEmu",   u"EndEmuMode",
    u"Mirror",        u"Stamp",        u"CanDoYohaku",      u"YohakuTop",     u"YohakuBottom",
    u"CanDoYohaku2",  u"YohakuLeft",   u"YohakuRight",      u"Fill_Mode",     u"Line_Mode",
    u"Emulation",     u"CanDoNeo",     u"CanDoRed",         u"CanDoPenRed",   u"PenRed",
    u"ImageRed",      u"CanDoPlotPos", u"PlotPos",          u"CanDoPunch",    u"Punch",
    u"CanDoEdgefold", u"Edgefold",     u"CanDoFolderStamp", u"FolderStamp",   u"CanDoDirectPriSW",
    u"DirectPriSW",   u"CanDoGraySW",  u"GraySW",           u"CanDoUserCode", u"UserCode"};

// Portrait and landscape names of the A and B sizes with their portrait
// dimensions in millimetres; null where the size has no landscape name.
struct Size_Row {
  const char16_t* portrait;
  const char16_t* landscape;
  double width, length;
};
// Landscape is the same sheet with its sides swapped: A4_縦 is 210 by 297, so A4_横 must be 297 by
// 210. The two rows with null, A0 and B1, have their landscape names checked as absent in the
// media test.
constexpr Size_Row size_rows[] = {
    {u"A0_縦", nullptr, 841, 1189}, {u"A1_縦", u"A1_横", 594, 841}, {u"A2_縦", u"A2_横", 420, 594},
    {u"A3_縦", u"A3_横", 297, 420}, {u"A4_縦", u"A4_横", 210, 297}, {u"B1_縦", nullptr, 728, 1030},
    {u"B2_縦", u"B2_横", 515, 728}, {u"B3_縦", u"B3_横", 364, 515}, {u"B4_縦", u"B4_横", 257, 364},
};

// The build supplies the path as a string literal; joining it to a u"" literal makes the whole a
// char16_t string.
const char16_t* const shipped = u"" SHIPPED_MODEL_FILE;

// Before each test the factory creates capabilities and a configuration, and a loader fills both
// from the shipped file. The tests then compare the two objects with the tables above and with
// each other, so a name in the configuration that the capabilities lack is found. The first test
// bypasses the loader and reads the file through PM_Object.
class Shipped_Model_Test : public Host_Leak_Check {
 protected:
  // The base class goes first here and last in TearDown, so that its leak check spans everything
  // the fixture takes.
  void SetUp() override {
    Host_Leak_Check::SetUp();
    caps.reset(factory.HD_Create_Plotter_Capabilities(u"", u"", u""));
    config.reset(factory.HD_Create_Plotter_Configuration(u"", u"", u""));
    HT_Smart_Pointer<PM_DRC_Caps_Loader> loader(
        factory.HD_Create_Caps_Loader(HT_Smart_Pointer<HT_Error_Handler>()));
    // The factory may return no loader of its own; the stock loader then does the work.
    if (!loader) loader.reset(new PM_DRC_Caps_Loader(HT_Smart_Pointer<HT_Error_Handler>()));
    const auto error = thrown_by([&] { loader->load(shipped, *caps, *config); });
    // The message is streamed just when the assertion fails, so error is not dereferenced while
    // null. A fatal failure in SetUp makes gtest skip the test body, which can therefore rely on
    // filled objects.
    ASSERT_TRUE(error == nullptr) << utf8(error->what_text());
  }
  void TearDown() override {
    // Members are destroyed after TearDown, too late for the leak check, so both handles are
    // released by hand before it runs.
    caps.reset();
    config.reset();
    Host_Leak_Check::TearDown();
  }

  HT_Std_Plotter_Class_Factory factory;
  HT_Smart_Pointer<HT_Plotter_Capabilities> caps;
  HT_Smart_Pointer<HT_Plotter_Configuration> config;
};

TEST_F(Shipped_Model_Test, PrinterEntryNamesFamilyAndModel) {
  PM_Object model{HT_Smart_Pointer<HT_Error_Handler>()};
  model.load(shipped, PM_File_Type_Model, u"\\");
  std::unique_ptr<PM_Iterator> it(model.newIterator(u"\\DPIA_directory", 1));
  ASSERT_NE(it, nullptr);
  PM_Node node;
  // The first child of the directory is taken as the printer entry, so the file must not put a
  // property ahead of it.
  ASSERT_TRUE(it->nextNode(node));
  EXPECT_EQ(node.type, PM_Node_Directory);
  for (const char16_t* leaf : {u"descriptor", u"info"}) {
    const std::u16string key = u"\\DPIA_directory\\" + node.name.str() + u"\\" + leaf;
    const long size = model.getPropertySize(key.c_str());
    // GetProperty is given exactly the text's size and writes no terminator; the extra zero unit
    // supplies it. The descriptor has 18 units, so 36 bytes are read into 19 units.
    std::u16string text(static_cast<std::size_t>(size) / 2 + 1, u'\0');
    ASSERT_TRUE(model.GetProperty(key.c_str(), text.data(), size, -1));
    HT_String first, second;
    ASSERT_TRUE(extract_compound_str_ex(text.c_str(), first, second)) << utf8(text);
    EXPECT_FALSE(first.empty());
    EXPECT_FALSE(second.empty());
    // The view compares the characters and not the pointers. The texts of info are left open,
    // apart from both halves being non-empty.
    if (std::u16string_view(leaf) == u"descriptor") {
      EXPECT_EQ(first, u"BRELLAMOND");
      EXPECT_EQ(second, u"TVK3-11");
    }
  }
}

TEST_F(Shipped_Model_Test, EveryCustomPropertyIsCapabilityAndItem) {
  const auto capabilities = caps->get_custom_capabilities();
  const auto items = config->get_custom_configuration();
  for (const char16_t* name : custom_properties) {
    SCOPED_TRACE(utf8(name));
    const auto capability = capabilities->get_custom_capability(name);
    const auto item = items->get_custom_config_item(name);
    // Fatal checks, because the lines below dereference the capability, the item and their values.
    ASSERT_TRUE(capability && capability->get_value());
    ASSERT_TRUE(item && item->get_data());
    // UserCode is the one text property; the other names must hold a Long in both the capability
    // and the item.
    const auto expected_type = std::u16string_view(name) == u"UserCode"
                                   ? HT_Custom_Data_Type::String
                                   : HT_Custom_Data_Type::Long;
    EXPECT_EQ(capability->get_value()->type(), expected_type);
    EXPECT_EQ(item->get_data()->type(), expected_type);
    // The capability declares the item's default.
    EXPECT_EQ(capability->get_value()->string_value(), item->get_data()->string_value());
  }
  EXPECT_EQ(items->get_custom_config_item(u"Device_ID")->get_data()->long_value(), 8);
  EXPECT_EQ(items->get_custom_config_item(u"Emulation")->get_data()->long_value(), 1);
  namespace optional = tvk3::optional_commands;
  for (std::u16string_view bits : {optional::hpgl2_capability, optional::rtl_capability}) {
    const auto capability = capabilities->get_custom_capability(bits);
    ASSERT_TRUE(capability && capability->get_value()) << utf8(bits);
    EXPECT_EQ(capability->get_value()->type(), HT_Custom_Data_Type::Long);
    // Only the bits the driver knows.
    const std::uint32_t known = bits == optional::rtl_capability
                                    ? optional::image_reduction
                                    : optional::encoded_polylines | optional::merge_control;
    // Clearing the known bits must leave zero. A value with none or some of those bits passes,
    // while a single bit outside the mask fails.
    EXPECT_EQ(static_cast<std::uint32_t>(capability->get_value()->long_value()) & ~known, 0u) << utf8(bits);
  }
}

TEST_F(Shipped_Model_Test, MediaSizesSourcesAndTypes) {
  const auto media = caps->get_media_capabilities();
  for (const Size_Row& row : size_rows) {
    SCOPED_TRACE(utf8(row.portrait));
    // Sizes are looked up by exact name, and null means that the name is unknown.
    const HT_Media_Size* portrait = media->get_media_size(row.portrait);
    ASSERT_NE(portrait, nullptr);
    // Exact comparison of doubles is fine here, since whole millimetres are represented without
    // rounding.
    EXPECT_EQ(portrait->dimensions[0], row.width);
    EXPECT_EQ(portrait->dimensions[1], row.length);
    if (row.landscape != nullptr) {
      const HT_Media_Size* landscape = media->get_media_size(row.landscape);
      ASSERT_NE(landscape, nullptr);
      EXPECT_EQ(landscape->dimensions[0], row.length);
      EXPECT_EQ(landscape->dimensions[1], row.width);
    }
  }
  for (const char16_t* name : {u"A0_横", u"B1_横"})
    EXPECT_EQ(media->get_media_size(name), nullptr) << utf8(name);
  ASSERT_NE(media->get_media_size(u"A1_x_2"), nullptr);
  // The long side is doubled: 2 x 841 = 1682 for A1, and 2 x 1189 = 2378 for A0 below.
  EXPECT_EQ(media->get_media_size(u"A1_x_2")->dimensions[1], 1682);
  ASSERT_NE(media->get_media_size(u"A0_x_2"), nullptr);
  EXPECT_EQ(media->get_media_size(u"A0_x_2")->dimensions[1], 2378);
  ASSERT_NE(media->get_media_size(u"UserDefined"), nullptr);
  // For this entry the flag matters and the dimensions are not checked.
  EXPECT_TRUE(media->get_media_size(u"UserDefined")->user_defined);

  std::vector<HT_String> sources;
  // Builds P0 to P21, 22 names. The vectors are compared whole, so a missing, additional or
  // reordered source fails, whereas the media types below just have to be present.
  for (int i = 0; i <= 21; ++i)
    sources.push_back(HT_String(u"P" + platform::from_utf8(std::to_string(i))));
  EXPECT_EQ(media->sources(), sources);
  for (const char16_t* type :
       {u"Roll_Standard1", u"Roll_Standard3", u"Roll_Standard5", u"Roll_Standard7"}) {
    EXPECT_TRUE(media->has_type(type)) << utf8(type);
  }
}

TEST_F(Shipped_Model_Test, ResolutionColourMemoryEntries) {
  const auto rcm = caps->get_res_color_mem_capabilities();
  struct Expected {
    const char16_t* name;
    int kind, color;
  };
  for (const Expected& e : {Expected{u"Color_600dpi", 4, 1}, Expected{u"Mono_600dpi", 1, 0},
                            Expected{u"255_Virtual_Pens", 3, 0}}) {
    SCOPED_TRACE(utf8(e.name));
    const HT_ResColorMem* entry = rcm->find_entry(e.name);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->kind, e.kind);
    EXPECT_EQ(entry->color, e.color);
    EXPECT_FALSE(entry->item_keys.empty());
    // Item keys are references by name into the colour descriptions; one without a description
    // would leave a selectable item with no format.
    for (const HT_String& key : entry->item_keys) {
      EXPECT_NE(rcm->find_color_description(key), nullptr) << utf8(key);
    }
  }
  // The colour entry offers RGB contone first and dithering second; the
  // monochrome one grey contone and its dithered form.
  const auto format = [&](const char16_t* name, std::size_t item) {
    // Expects a name that find_entry knows, as both pointers are dereferenced directly. The call
    // to at() throws if the entry has fewer items than asked for.
    return rcm->find_color_description(rcm->find_entry(name)->item_keys.at(item))->format_code;
  };
  // The colour and the monochrome entry both start with code 3, so the format code does not tell
  // them apart; the entry's color field does.
  EXPECT_EQ(format(u"Color_600dpi", 0), 3);
  EXPECT_EQ(format(u"Color_600dpi", 1), 2);
  EXPECT_EQ(format(u"Mono_600dpi", 0), 3);
  EXPECT_EQ(format(u"Mono_600dpi", 1), 8);
}

TEST_F(Shipped_Model_Test, DefaultConfigurationNamesWhatTheCapabilitiesOffer) {
  const auto media_caps = caps->get_media_capabilities();
  const auto media = config->get_media_configuration();
  EXPECT_EQ(media->size_name(), u"A0_縦");
  // The default is looked up by the configuration's own name, which ties the two objects together.
  const HT_Media_Size* size = media_caps->get_media_size(media->size_name());
  ASSERT_NE(size, nullptr);
  EXPECT_TRUE(media_caps->has_source(media->source_name()));
  EXPECT_TRUE(media_caps->has_type(media->type_name()));
  // The media area covers the default size.
  EXPECT_EQ(media->media_area().x_max - media->media_area().x_min, size->dimensions[0]);
  // Just the extent is compared, not the origin: the default A0_縦 needs 841 across and 1189 along,
  // wherever the area starts.
  EXPECT_EQ(media->media_area().y_max - media->media_area().y_min, size->dimensions[1]);

  const auto rcm = config->get_res_color_mem_configuration();
  const HT_ResColorMem* entry =
      caps->get_res_color_mem_capabilities()->find_entry(rcm->entry_name());
  ASSERT_NE(entry, nullptr);
  // The selector is an index into the entry's item keys. The cast turns a negative value into a
  // huge one, so this single comparison rejects both ends.
  EXPECT_LT(static_cast<std::size_t>(rcm->selector()), entry->item_keys.size());
  EXPECT_EQ(rcm->kind(), entry->kind);
  EXPECT_EQ(rcm->resolution_across(), entry->resolution[0]);

  const std::vector<HT_Pen>* pens = config->get_phys_pen_configuration()->pen_list();
  ASSERT_NE(pens, nullptr);
  // The configuration must hold one pen for each pen the capabilities report, so changing the
  // count in the model file means changing the pen list with it.
  EXPECT_EQ(static_cast<int>(pens->size()),
            caps->get_phys_pen_capabilities()->query(HT_Pen_Capabilities::query_pen_count));
  EXPECT_TRUE(caps->get_io_capabilities()->connection_kinds().size() > 0);
}

}  // namespace
