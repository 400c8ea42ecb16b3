// The caps loader: every part of the capabilities and of the default
// configuration filled from a small model, parts created where missing,
// values kept where the file is silent, and wrong values reported with
// their key path before anything is changed.
#include "host/caps_loader.h"

#include <gtest/gtest.h>

#include <string>

#include "host/class_factory.h"
#include "model_test_support.h"

namespace {

// Loads JSON models through PM_DRC_Caps_Loader into a capabilities object and a configuration
// object, then reads the values back through their getters. small_model is the shared input:
// expect_small_capabilities checks its capabilities half, and the tests check its configuration
// half, so a change to the text has to be followed in both places. Its future_part key is one the
// loader must pass over without an error. The failure tests catch the thrown error and check its
// text, or that the objects kept their earlier values. The fixture compares the live allocation
// counts around each test.
constexpr const char* small_model = R"({
  "DPIA_directory": {"Small": {"descriptor": "F|M", "info": "F|M"}},
  "capabilities": {
    "media": {
      "sizes": [
        {"name": "A1_縦", "dimensions": [594, 841]},
        {"name": "UserDefined", "dimensions": [841.9, 1189.6], "user_defined": true}
      ],
      "sources": ["P0", "P1"],
      "types": ["Roll_Standard1", "Sheet_Plain"],
      "max_copies": 9
    },
    "io": {"connection_kinds": [0, 4]},
    "physical_pens": {"count": 2},
    "raster": {"max_depth": 24},
    "line_types": {"hardware_count": 5},
    "res_color_mem": {
      "entries": [
        {"name": "Color_300dpi", "kind": 4, "color": 1, "resolution": [300, 150],
         "items": ["rgb", "dither"]},
        {"name": "255_Virtual_Pens", "kind": 3, "color": 0}
      ],
      "color_descriptions": [
        {"key": "rgb", "format": 3},
        {"key": "dither", "format": 2, "flag": true}
      ]
    },
    "custom": {"Optional_RTL_Cmds_Supported": 64, "UserCode": "", "Gamma": 2.2, "Merge": true},
    "future_part": {"anything": [1, 2, 3]}
  },
  "configuration": {
    "media": {"size": "A1_縦", "source": "P1", "type": "Sheet_Plain", "area": [1, 594.5, 2, 841],
              "copies": 3, "settings_flag": false},
    "io": {"connection_kind": 6},
    "res_color_mem": {"entry": "Color_300dpi", "selector": 1, "color_mode": 2, "kind": 4,
                      "resolution": [300.5, 150], "image_modes": [1, 2], "image_quality": 75,
                      "merge": true},
    "init_term": {"init": "IN;", "term": "PG;"},
    "physical_pens": [
      {"number": "1", "color": [0, 0, 0], "width": 0.25},
      {"number": 2, "color": [255, 128, 0], "width": 0.5}
    ],
    "custom": {"Device_ID": 8, "UserCode": "1234", "名前": "値"}
  }
})";

// Gives each test a fresh pair of objects from the class factory, with their parts already in
// place, and adds them to the leak check of the base class.
class Caps_Loader_Test : public Host_Leak_Check {
 protected:
  void SetUp() override {
    // The base class must take its counts first. Taken after the two objects exist, the counts
    // would include them, and the comparison at the end would fail once they are released.
    Host_Leak_Check::SetUp();
    caps.reset(factory.HD_Create_Plotter_Capabilities(u"", u"", u""));
    config.reset(factory.HD_Create_Plotter_Configuration(u"", u"", u""));
    ASSERT_TRUE(caps && config);
  }
  void TearDown() override {
    // Released here and not left to the destructor: the members outlive TearDown, so objects still
    // held would be counted as leaks by the base class check below.
    caps.reset();
    config.reset();
    Host_Leak_Check::TearDown();
  }

  void load(const std::string& text) { load_into(text, *caps, *config); }
  // Takes its targets as references, so a test can load into objects of its own instead of those
  // of the fixture.
  static void load_into(const std::string& text, HT_Plotter_Capabilities& c,
                        HT_Plotter_Configuration& g) {
    // The error handler is a null pointer, so failures reach the test as a thrown error. The
    // braces matter: with parentheses around the empty smart pointer this line would declare a
    // function.
    PM_DRC_Caps_Loader loader{HT_Smart_Pointer<HT_Error_Handler>()};
    // The path returned by write_model is a temporary that lives until the end of this statement,
    // so the pointer from c_str() stays valid for the whole load, but must not be kept after it.
    loader.load(write_model(text).c_str(), c, g);
  }

  HT_Std_Plotter_Class_Factory factory;
  HT_Smart_Pointer<HT_Plotter_Capabilities> caps;
  HT_Smart_Pointer<HT_Plotter_Configuration> config;
};

// The capabilities of small_model, whoever holds them (a loaded object or its clone).
void expect_small_capabilities(const HT_Plotter_Capabilities& caps) {
  const auto media = caps.get_media_capabilities();
  // A failed ASSERT leaves this helper but not the test that called it; it guards the dereferences
  // that follow here.
  ASSERT_TRUE(media);
  ASSERT_EQ(media->sizes().size(), 2u);
  const HT_Media_Size* a1 = media->get_media_size(u"A1_縦");
  ASSERT_NE(a1, nullptr);
  EXPECT_EQ(a1->dimensions[0], 594);
  EXPECT_EQ(a1->dimensions[1], 841);
  EXPECT_FALSE(a1->user_defined);
  const HT_Media_Size* user = media->get_media_size(u"UserDefined");
  ASSERT_NE(user, nullptr);
  // The fractional size has to arrive as a double. Cut to an integer, 841.9 would become 841, the
  // height of the other size.
  EXPECT_DOUBLE_EQ(user->dimensions[0], 841.9);
  EXPECT_DOUBLE_EQ(user->dimensions[1], 1189.6);
  EXPECT_TRUE(user->user_defined);
  // The whole vectors are compared, so the order of the names in the file counts as well as the
  // names.
  EXPECT_EQ(media->sources(), (std::vector<HT_String>{u"P0", u"P1"}));
  EXPECT_EQ(media->types(), (std::vector<HT_String>{u"Roll_Standard1", u"Sheet_Plain"}));
  EXPECT_EQ(media->max_copies(), 9);

  EXPECT_EQ(caps.get_io_capabilities()->connection_kinds(), (std::vector<int>{0, 4}));
  EXPECT_EQ(caps.get_phys_pen_capabilities()->query(HT_Pen_Capabilities::query_pen_count), 2);
  EXPECT_EQ(caps.get_raster_capabilities()->max_depth(), 24);
  EXPECT_EQ(caps.get_linetype_capabilities()->hardware_linetypes(), 5);

  const auto rcm = caps.get_res_color_mem_capabilities();
  ASSERT_EQ(rcm->get_entry_count(0), 2);
  const HT_ResColorMem* color = rcm->find_entry(u"Color_300dpi");
  ASSERT_NE(color, nullptr);
  EXPECT_EQ(color->kind, 4);
  EXPECT_EQ(color->color, 1);
  EXPECT_EQ(color->resolution[0], 300);
  EXPECT_EQ(color->resolution[1], 150);
  EXPECT_EQ(color->item_keys, (std::vector<HT_String>{u"rgb", u"dither"}));
  const HT_ResColorMem* pens = rcm->find_entry(u"255_Virtual_Pens");
  ASSERT_NE(pens, nullptr);
  EXPECT_EQ(pens->kind, 3);
  // This entry has no "items" key in the model; the result is an empty list and no error.
  EXPECT_TRUE(pens->item_keys.empty());
  const HT_Color_Description* rgb = rcm->find_color_description(u"rgb");
  ASSERT_NE(rgb, nullptr);
  EXPECT_EQ(rgb->format_code, 3);
  // "flag" is not given for rgb and is read as false; dither below gives it as true, so both
  // outcomes are covered.
  EXPECT_FALSE(rgb->flag);
  const HT_Color_Description* dither = rcm->find_color_description(u"dither");
  ASSERT_NE(dither, nullptr);
  EXPECT_EQ(dither->format_code, 2);
  EXPECT_TRUE(dither->flag);

  const auto custom = caps.get_custom_capabilities();
  ASSERT_EQ(custom->capabilities().size(), 4u);
  const auto rtl = custom->get_custom_capability(u"Optional_RTL_Cmds_Supported");
  ASSERT_TRUE(rtl && rtl->get_value());
  // The kind of JSON value decides the data type: the integer 64 becomes Long, a quoted text
  // String, 2.2 Double and true Boolean. Code that reads a value back relies on this, since each
  // type has its own accessor.
  EXPECT_EQ(rtl->get_value()->type(), HT_Custom_Data_Type::Long);
  EXPECT_EQ(rtl->get_value()->long_value(), 64);
  const auto code = custom->get_custom_capability(u"UserCode");
  ASSERT_TRUE(code && code->get_value());
  EXPECT_EQ(code->get_value()->type(), HT_Custom_Data_Type::String);
  EXPECT_EQ(custom->get_custom_capability(u"Gamma")->get_value()->type(),
            HT_Custom_Data_Type::Double);
  EXPECT_DOUBLE_EQ(custom->get_custom_capability(u"Gamma")->get_value()->double_value(), 2.2);
  EXPECT_EQ(custom->get_custom_capability(u"Merge")->get_value()->type(),
            HT_Custom_Data_Type::Boolean);
}

TEST_F(Caps_Loader_Test, FillsEveryPartOfTheCapabilities) {
  // Kept only to compare addresses after the load, and never dereferenced.
  const HT_Media_Capabilities* media_before = caps->get_media_capabilities().get();
  load(small_model);
  expect_small_capabilities(*caps);
  // Filled in place: the part objects are the ones the capabilities had.
  EXPECT_EQ(caps->get_media_capabilities().get(), media_before);
}

TEST_F(Caps_Loader_Test, FillsTheDefaultConfiguration) {
  load(small_model);
  const auto media = config->get_media_configuration();
  EXPECT_EQ(media->size_name(), u"A1_縦");
  EXPECT_EQ(media->source_name(), u"P1");
  EXPECT_EQ(media->type_name(), u"Sheet_Plain");
  // The file lists the area as x-min, x-max, y-min, y-max, so [1, 594.5, 2, 841] gives x from 1 to
  // 594.5 and y from 2 to 841. Read as two corner points, x_max would come out as 2. All four
  // numbers are exact in a 32-bit float, which allows a plain comparison.
  const HT_Float_Rectangle area = media->media_area();
  EXPECT_EQ(area.x_min, 1.0f);
  EXPECT_EQ(area.x_max, 594.5f);
  EXPECT_EQ(area.y_min, 2.0f);
  EXPECT_EQ(area.y_max, 841.0f);
  EXPECT_EQ(media->copies(), 3);
  // The flag sits in a separate settings object, which has to exist before it can be read.
  ASSERT_TRUE(media->get_settings());
  EXPECT_FALSE(media->get_settings()->flag());

  // The model's capabilities list the kinds 0 and 4, yet the 6 is taken over: the loader does not
  // hold the configuration against the capabilities.
  EXPECT_EQ(config->get_io_configuration()->connection_kind(), 6);

  const auto rcm = config->get_res_color_mem_configuration();
  EXPECT_EQ(rcm->entry_name(), u"Color_300dpi");
  EXPECT_EQ(rcm->selector(), 1);
  EXPECT_EQ(rcm->color_mode(), 2);
  EXPECT_EQ(rcm->kind(), 4);
  // A resolution in the configuration keeps its fraction. 300.5 is exact in a float, so equality
  // is a fair test.
  EXPECT_EQ(rcm->resolution_across(), 300.5f);
  EXPECT_EQ(rcm->resolution_down(), 150.0f);
  EXPECT_EQ(rcm->image_mode(0), 1);
  EXPECT_EQ(rcm->image_mode(1), 2);
  EXPECT_EQ(rcm->image_quality(), 75);
  EXPECT_TRUE(rcm->merge());

  EXPECT_EQ(config->get_init_term_configuration()->init_string(), u"IN;");
  EXPECT_EQ(config->get_init_term_configuration()->term_string(), u"PG;");

  const std::vector<HT_Pen>* pens = config->get_phys_pen_configuration()->pen_list();
  // pen_list() returns a pointer, so it is checked before the size and the elements are read.
  ASSERT_NE(pens, nullptr);
  ASSERT_EQ(pens->size(), 2u);
  EXPECT_EQ((*pens)[0].number, u"1");
  EXPECT_EQ((*pens)[0].color, HT_RGB32::rgb(0, 0, 0));
  EXPECT_DOUBLE_EQ((*pens)[0].width, 0.25);
  EXPECT_EQ((*pens)[1].number, u"2");  // a number given as integer becomes its text
  EXPECT_EQ((*pens)[1].color, HT_RGB32::rgb(255, 128, 0));

  const auto custom = config->get_custom_configuration();
  const auto device = custom->get_custom_config_item(u"Device_ID");
  ASSERT_TRUE(device && device->get_data());
  EXPECT_EQ(device->get_data()->type(), HT_Custom_Data_Type::Long);
  EXPECT_EQ(device->get_data()->long_value(), 8);
  // An item made from the file carries the value alone: its flags are zero and it has no context.
  EXPECT_EQ(device->flags(), 0);
  EXPECT_EQ(device->context(), nullptr);
  const auto code = custom->get_custom_config_item(u"UserCode");
  ASSERT_TRUE(code && code->get_data());
  EXPECT_EQ(code->get_data()->type(), HT_Custom_Data_Type::String);
  EXPECT_EQ(code->get_data()->string_value(), u"1234");
  // Both the key and the value are outside ASCII, so this covers the conversion from the UTF-8 of
  // the file to UTF-16 for names as well as for texts.
  const auto japanese = custom->get_custom_config_item(u"名前");
  ASSERT_TRUE(japanese && japanese->get_data());
  EXPECT_EQ(japanese->get_data()->string_value(), u"値");
}

TEST_F(Caps_Loader_Test, CreatesMissingParts) {
  // Constructed directly and not by the factory, so the loader has to create the parts that the
  // model fills. Both are locals and are gone, with their new parts, before TearDown compares the
  // counts.
  HT_Std_Plotter_Capabilities bare_caps;
  HT_Std_Plotter_Configuration bare_config;
  load_into(small_model, bare_caps, bare_config);
  expect_small_capabilities(bare_caps);
  ASSERT_TRUE(bare_config.get_media_configuration());
  EXPECT_EQ(bare_config.get_media_configuration()->source_name(), u"P1");
  ASSERT_TRUE(bare_config.get_custom_configuration());
  EXPECT_TRUE(bare_config.get_custom_configuration()->get_custom_config_item(u"Device_ID"));
  // The file gives no initialisation part of the capabilities: none is made up.
  EXPECT_FALSE(bare_caps.get_init_term_capabilities());
}

TEST_F(Caps_Loader_Test, KeepsWhatTheFileDoesNotGiveAndReplacesItemsOfTheSameName) {
  // This pointer is held across the load and used again for the checks at the end, so they look at
  // the same part that was filled beforehand.
  const auto custom = config->get_custom_configuration();
  // Merge_Control is not named in the model and must survive; Device_ID is named and must be
  // replaced. Both start as Boolean, so the type shows afterwards which of them was touched.
  for (const char16_t* name : {u"Merge_Control", u"Device_ID"}) {
    // The local pointer lets go at the end of each pass, so the item cannot depend on it to stay
    // in the list.
    HT_Smart_Pointer<HT_Std_Custom_Config_Item> item(new HT_Std_Custom_Config_Item);
    item->set_name(name);
    item->set_data(new HT_Std_Boolean_Custom_Data(true));
    custom->add(item.get());
  }
  // Values the model below does not mention. If the loader reset a part before filling it, the 7,
  // P3 or 50 would be lost.
  config->get_media_configuration()->set_copies(7);
  config->get_media_configuration()->set_source_name(u"P3");
  caps->get_media_capabilities()->set_max_copies(50);

  load(R"({"configuration": {"media": {"size": "A1_縦"}, "custom": {"Device_ID": 3}},
           "capabilities": {"media": {"sources": ["P0"]}}})");

  EXPECT_EQ(config->get_media_configuration()->size_name(), u"A1_縦");
  EXPECT_EQ(config->get_media_configuration()->copies(), 7);
  EXPECT_EQ(config->get_media_configuration()->source_name(), u"P3");
  EXPECT_EQ(caps->get_media_capabilities()->max_copies(), 50);
  // Two items and not three: Device_ID took the place of the item with the same name and was not
  // added beside it.
  ASSERT_EQ(custom->items().size(), 2u);
  EXPECT_EQ(custom->get_custom_config_item(u"Merge_Control")->get_data()->type(),
            HT_Custom_Data_Type::Boolean);
  const auto device = custom->get_custom_config_item(u"Device_ID");
  EXPECT_EQ(device->get_data()->type(), HT_Custom_Data_Type::Long);
  EXPECT_EQ(device->get_data()->long_value(), 3);
}

// Loads one faulty model after another into the same two objects and compares the complete error
// text, so any change to the wording in the loader has to be repeated here.
TEST_F(Caps_Loader_Test, WrongValuesNameTheFileAndTheKeyPath) {
  struct Case {
    std::string text;
    std::u16string what_end;  // after "path: "
  };
  // Some rows also fix the order of the checks. The area ending in -1e300 has y-max below y-min
  // too, but the float range is reported first. The copies value 2147483647 fits in 32 bits and
  // fails on the limit of 32768, while 18446744073709551615 fails earlier as no 32-bit integer. In
  // the last row the missing key is reported before the wrong flag. Array positions in a key path
  // count from 0, so sizes[1] is the second size.
  const Case cases[] = {
      {R"({"configuration": {"media": {"area": [0, 841, 0]}}})",
       u"configuration.media.area: expected 4 numbers"},
      {R"({"configuration": {"media": {"area": [0, "841", 0, 1189]}}})",
       u"configuration.media.area: expected 4 numbers"},
      {R"({"configuration": {"media": {"area": [0, 841, 0, -1e300]}}})",
       u"configuration.media.area: expected 4 numbers in the range of a 32-bit float"},
      {R"({"configuration": {"res_color_mem": {"resolution": [3.5e38, 600]}}})",
       u"configuration.res_color_mem.resolution: expected 2 resolutions from 1 to 2147483647 dots per inch"},
      {R"({"configuration": {"res_color_mem": {"resolution": [600, 0]}}})",
       u"configuration.res_color_mem.resolution: expected 2 resolutions from 1 to 2147483647 dots per inch"},
      {R"({"capabilities": {"res_color_mem": {"entries": [{"name": "E", "resolution": [1e300, 600]}]}}})",
       u"capabilities.res_color_mem.entries[0].resolution: expected 2 resolutions from 1 to 2147483647 dots per inch"},
      {R"({"capabilities": {"res_color_mem": {"entries": [{"name": "E", "resolution": [-600, 600]}]}}})",
       u"capabilities.res_color_mem.entries[0].resolution: expected 2 resolutions from 1 to 2147483647 dots per inch"},
      {R"({"configuration": {"media": {"area": [0, 841, 1189, 0]}}})",
       u"configuration.media.area: expected [x-min, x-max, y-min, y-max] with x-min below x-max and y-min below y-max"},
      {R"({"configuration": {"media": {"area": [841, 841, 0, 1189]}}})",
       u"configuration.media.area: expected [x-min, x-max, y-min, y-max] with x-min below x-max and y-min below y-max"},
      {R"({"configuration": {"media": {"copies": 2147483647}}})",
       u"configuration.media.copies: expected an integer from 1 to 32768"},
      {R"({"configuration": {"media": {"copies": 0}}})",
       u"configuration.media.copies: expected an integer from 1 to 32768"},
      {R"({"capabilities": {"media": {"max_copies": -1}}})",
       u"capabilities.media.max_copies: expected an integer from 1 to 32768"},
      {R"({"capabilities": {"physical_pens": {"count": -2}}})",
       u"capabilities.physical_pens.count: expected an integer from 0 to 2147483647"},
      {R"({"capabilities": {"raster": {"max_depth": 2.5}}})",
       u"capabilities.raster.max_depth: expected an integer"},
      {R"({"capabilities": {"line_types": {"hardware_count": -1}}})",
       u"capabilities.line_types.hardware_count: expected an integer from 0 to 2147483647"},
      {R"({"capabilities": {"media": {"sizes": [{"name": "A1", "dimensions": [0, 841]}]}}})",
       u"capabilities.media.sizes[0].dimensions: expected 2 numbers above 0"},
      {R"({"configuration": {"physical_pens": [{"number": "1", "width": -0.25}]}})",
       u"configuration.physical_pens[0].width: expected a width of 0 or more (millimetres)"},
      {R"({"configuration": {"physical_pens": [{"number": "1", "width": "0.25"}]}})",
       u"configuration.physical_pens[0].width: expected a number"},
      {R"({"configuration": {"media": {"copies": 18446744073709551615}}})",
       u"configuration.media.copies: expected a 32-bit integer"},
      {R"({"configuration": {"media": {"copies": "1"}}})",
       u"configuration.media.copies: expected an integer"},
      {R"({"configuration": {"media": {"copies": 1.5}}})",
       u"configuration.media.copies: expected an integer"},
      {R"({"configuration": {"media": {"size": 4}}})",
       u"configuration.media.size: expected a string"},
      {R"({"configuration": {"media": {"settings_flag": 1}}})",
       u"configuration.media.settings_flag: expected true or false"},
      {R"({"configuration": {"res_color_mem": {"image_modes": [1]}}})",
       u"configuration.res_color_mem.image_modes: expected 2 integers"},
      {R"({"configuration": {"physical_pens": [{"number": "1", "color": [0, 0, 256]}]}})",
       u"configuration.physical_pens[0].color: expected 3 integers from 0 to 255"},
      {R"({"configuration": {"physical_pens": {"number": "1"}}})",
       u"configuration.physical_pens: expected an array"},
      {R"({"configuration": {"custom": {"Device_ID": [8]}}})",
       u"configuration.custom.Device_ID: expected an integer, a number, true, false or a string"},
      {R"({"configuration": {"custom": {"名前": 4294967296}}})",
       u"configuration.custom.名前: expected a 32-bit integer"},
      {R"({"configuration": 1})", u"configuration: expected an object"},
      {R"({"capabilities": {"media": {"sizes": [{"name": "A1"}, {"dimensions": [1, 2]}]}}})",
       u"capabilities.media.sizes[1].name: missing"},
      {R"({"capabilities": {"media": {"sizes": [{"name": "A1", "dimensions": [1, 2, 3]}]}}})",
       u"capabilities.media.sizes[0].dimensions: expected 2 numbers"},
      {R"({"capabilities": {"media": {"sources": ["P0", 1]}}})",
       u"capabilities.media.sources[1]: expected a string"},
      {R"({"capabilities": {"io": {"connection_kinds": 0}}})",
       u"capabilities.io.connection_kinds: expected a list of integers"},
      {R"({"capabilities": {"res_color_mem": {"color_descriptions": [{"flag": "no"}]}}})",
       u"capabilities.res_color_mem.color_descriptions[0].key: missing"},
  };
  for (const Case& c : cases) {
    // Adds the model text to a failure message; without it the rows could not be told apart, as
    // they share the assertions below.
    SCOPED_TRACE(c.text);
    // The path is kept in a variable because the expected message begins with it.
    const std::u16string path = write_model(c.text);
    PM_DRC_Caps_Loader loader{HT_Smart_Pointer<HT_Error_Handler>()};
    const auto error = thrown_by([&] { loader.load(path.c_str(), *caps, *config); });
    // Stops the whole test at the first model that raises no error, since the lines below
    // dereference the result; later rows are then not run.
    ASSERT_NE(error, nullptr);
    // An error about the content of a model carries no module and the code 0; what went wrong is
    // told by the text alone.
    EXPECT_EQ(error->module(), nullptr);
    EXPECT_EQ(error->code(), 0);
    EXPECT_EQ(std::u16string(error->where()), u"PM_DRC_Caps_Loader::load");
    // For a copies value of 0 the full text is the path, a colon and a space, then
    // "configuration.media.copies: expected an integer from 1 to 32768".
    EXPECT_EQ(std::u16string(error->what_text()), path + u": " + c.what_end)
        << utf8(error->what_text());
  }
}

TEST_F(Caps_Loader_Test, FailedLoadChangesNothing) {
  // The model asks for 2 copies, so a 7 after the load proves that the value was not written.
  config->get_media_configuration()->set_copies(7);
  // The one fault is the null given for Stamp, which is none of the accepted kinds. The other
  // values are valid, in both halves of the model, so a loader that wrote values while still
  // checking would leave some of them behind.
  const std::u16string path = write_model(R"({
    "capabilities": {"media": {"sources": ["P0"]}, "custom": {"Device_ID": 1}},
    "configuration": {"media": {"copies": 2},
                      "custom": {"Device_ID": 1, "Mirror": "x", "Stamp": null}}})");
  PM_DRC_Caps_Loader loader{HT_Smart_Pointer<HT_Error_Handler>()};
  const auto error = thrown_by([&] { loader.load(path.c_str(), *caps, *config); });
  ASSERT_NE(error, nullptr);
  // Compares the end of the text, as the path of the written file comes before it.
  EXPECT_TRUE(std::u16string(error->what_text())
                  .ends_with(u"configuration.custom.Stamp: expected an integer, a number, true, "
                             u"false or a string"));
  // The sources and the custom items start out empty in the fixture's objects, so a single entry
  // from the rejected model would show here.
  EXPECT_TRUE(caps->get_media_capabilities()->sources().empty());
  EXPECT_TRUE(caps->get_custom_capabilities()->capabilities().empty());
  EXPECT_EQ(config->get_media_configuration()->copies(), 7);
  EXPECT_TRUE(config->get_custom_configuration()->items().empty());
}

TEST_F(Caps_Loader_Test, UnreadableFilesAreReportedByTheLoader) {
  PM_DRC_Caps_Loader loader{HT_Smart_Pointer<HT_Error_Handler>()};
  const std::u16string bad = write_model("{\n  \"capabilities\": {,\n}");
  // The second path has a suffix added for which no file was written, so it covers the failure to
  // open next to the failure to parse.
  for (const std::u16string& path : {bad, bad + u".missing"}) {
    const auto error = thrown_by([&] { loader.load(path.c_str(), *caps, *config); });
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(std::u16string(error->where()), u"PM_DRC_Caps_Loader::load");
    // rfind with position 0 looks at the start of the text alone, so this is a "begins with" test.
    // Only the path and a colon are required, because what follows differs between the two
    // failures.
    EXPECT_EQ(std::u16string(error->what_text()).rfind(path + u":", 0), 0u)
        << utf8(error->what_text());
  }
  // The loop has already shown that this file raises an error, so the result is used without
  // another null check. Line and column both count from 1.
  const auto syntax = thrown_by([&] { loader.load(bad.c_str(), *caps, *config); });
  EXPECT_EQ(std::u16string(syntax->what_text()).rfind(bad + u":2:20: ", 0), 0u)
      << utf8(syntax->what_text());
}

TEST_F(Caps_Loader_Test, TextAlreadyReadLoadsAsTheFileDoes) {
  load(small_model);
  // Clones keep what the file gave, to be compared with the second load.
  HT_Smart_Pointer<HT_Plotter_Capabilities> from_file(caps->clone());
  HT_Smart_Pointer<HT_Plotter_Configuration> config_from_file(config->clone());
  // A new pair of objects, so that nothing from the file load can make the text load look
  // complete.
  HT_Smart_Pointer<HT_Plotter_Capabilities> text_caps(factory.HD_Create_Plotter_Capabilities(u"", u"", u""));
  HT_Smart_Pointer<HT_Plotter_Configuration> text_config(factory.HD_Create_Plotter_Configuration(u"", u"", u""));
  PM_DRC_Caps_Loader loader{HT_Smart_Pointer<HT_Error_Handler>()};
  // The second argument is a name, not a file to open; it takes the place of the path in error
  // messages, as the t.DRC case below shows.
  loader.load_text(small_model, u"small.DRC", *text_caps, *text_config);
  // Sizes, copies and custom items are compared as samples of the two halves; the values
  // themselves are checked by the tests above.
  EXPECT_EQ(text_caps->get_media_capabilities()->sizes().size(),
            from_file->get_media_capabilities()->sizes().size());
  EXPECT_EQ(text_config->get_media_configuration()->copies(),
            config_from_file->get_media_configuration()->copies());
  EXPECT_EQ(text_config->get_custom_configuration()->items().size(),
            config_from_file->get_custom_configuration()->items().size());
  const auto error = thrown_by([&] {
    loader.load_text(R"({"configuration": {"media": {"copies": 1.5}}})", u"t.DRC", *text_caps, *text_config);
  });
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(std::u16string(error->what_text()), u"t.DRC: configuration.media.copies: expected an integer");
}

TEST_F(Caps_Loader_Test, CloneKeepsWhatWasLoaded) {
  load(small_model);
  HT_Smart_Pointer<HT_Plotter_Capabilities> copy(caps->clone());
  ASSERT_TRUE(copy);
  // With the original released first, a part that the copy merely pointed to without holding it
  // would be gone by the time the checks read it.
  caps.reset();  // the copy must not lean on the original
  expect_small_capabilities(*copy);
  HT_Smart_Pointer<HT_Plotter_Configuration> config_copy(config->clone());
  // The same for the configuration. TearDown resets both pointers again, which does nothing on an
  // empty one.
  config.reset();
  ASSERT_TRUE(config_copy);
  EXPECT_EQ(config_copy->get_media_configuration()->size_name(), u"A1_縦");
  // Follows the copy down to the text inside a custom item, the deepest level of the model:
  // configuration, item, data, string.
  EXPECT_EQ(config_copy->get_custom_configuration()
                ->get_custom_config_item(u"UserCode")
                ->get_data()
                ->string_value(),
            u"1234");
  EXPECT_EQ(config_copy->get_phys_pen_configuration()->pen_list()->size(), 2u);
}

}  // namespace
