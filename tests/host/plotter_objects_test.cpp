// Plotter capabilities, configuration, meta capabilities and definition: what
// the standard factory gives, and clones that can be changed without touching
// the original.
#include "host/plotter_objects.h"

#include <gtest/gtest.h>

#include "host/caps_loader.h"

#include "host/class_factory.h"
#include "test_text.h"

namespace {

class Plotter_Objects_Test : public Host_Leak_Check {
 protected:
  // Each test gets its own factory, since the fixture is built anew for every test.
  HT_Std_Plotter_Class_Factory factory;
};

// A directly constructed object has null handles for its parts, so code using one must check
// before dereferencing. Only the factory fills them in.
TEST_F(Plotter_Objects_Test, NewObjectsHaveNoParts) {
  const HT_Std_Plotter_Capabilities caps;
  EXPECT_TRUE(caps.get_media_capabilities().is_null());
  EXPECT_TRUE(caps.get_custom_capabilities().is_null());
  const HT_Std_Plotter_Configuration config;
  EXPECT_TRUE(config.get_media_configuration().is_null());
  EXPECT_TRUE(config.get_custom_configuration().is_null());
}

TEST_F(Plotter_Objects_Test, FactoryMadeObjectsHaveEveryPart) {
  HT_Smart_Pointer<HT_Plotter_Capabilities> caps(
      factory.HD_Create_Plotter_Capabilities(u"", u"", u""));
  // This has to stop the test on failure, because the lines below dereference the handle.
  ASSERT_FALSE(caps.is_null());
  EXPECT_FALSE(caps->get_media_capabilities().is_null());
  EXPECT_FALSE(caps->get_io_capabilities().is_null());
  EXPECT_FALSE(caps->get_phys_pen_capabilities().is_null());
  EXPECT_FALSE(caps->get_raster_capabilities().is_null());
  EXPECT_FALSE(caps->get_linetype_capabilities().is_null());
  EXPECT_FALSE(caps->get_res_color_mem_capabilities().is_null());
  EXPECT_FALSE(caps->get_init_term_capabilities().is_null());
  EXPECT_FALSE(caps->get_custom_capabilities().is_null());

  HT_Smart_Pointer<HT_Plotter_Configuration> config(
      factory.HD_Create_Plotter_Configuration(u"", u"", u""));
  ASSERT_FALSE(config.is_null());
  EXPECT_FALSE(config->get_media_configuration().is_null());
  // Settings sit one level deeper than the other parts, inside the media configuration, and must
  // be there too.
  EXPECT_FALSE(config->get_media_configuration()->get_settings().is_null());
  EXPECT_FALSE(config->get_io_configuration().is_null());
  EXPECT_FALSE(config->get_res_color_mem_configuration().is_null());
  EXPECT_FALSE(config->get_init_term_configuration().is_null());
  EXPECT_FALSE(config->get_phys_pen_configuration().is_null());
  EXPECT_FALSE(config->get_custom_configuration().is_null());
}

TEST_F(Plotter_Objects_Test, KindOnlyObjectsAreNamedAfterTheirCreator) {
  HT_Smart_Pointer<HT_Plot_Config_Object> baud(factory.HD_Create_Baud_Rate());
  HT_Smart_Pointer<HT_Plot_Config_Object> list(factory.HD_Create_Caps_Name_List());
  // The kind is the creator's name without its HD_Create_ prefix, which is how objects sharing one
  // class are told apart.
  EXPECT_EQ(utf8(baud->kind().str()), "Baud_Rate");
  EXPECT_EQ(utf8(list->kind().str()), "Caps_Name_List");
  // An empty error handler is accepted: the loader is still created.
  HT_Smart_Pointer<PM_DRC_Caps_Loader> loader(factory.HD_Create_Caps_Loader({}));
  EXPECT_TRUE(loader);
}

TEST_F(Plotter_Objects_Test, ConfigurationCloneIsIndependent) {
  HT_Smart_Pointer<HT_Plotter_Configuration> original(
      factory.HD_Create_Plotter_Configuration(u"", u"", u""));
  original->get_media_configuration()->set_size_name(HT_String(u"ISO A0"));
  original->get_media_configuration()->set_media_area({0, 841, 0, 1189});
  original->get_res_color_mem_configuration()->set_entry_name(HT_String(u"255_Virtual_Pens"));
  // The item and its data are passed on as raw pointers, and the test keeps no handle to them.
  // Name and value are set before the add.
  auto* item = factory.HD_Create_Custom_Config_Item();
  item->set_name(HT_String(u"Device_ID"));
  item->set_data(new HT_Std_Long_Custom_Data(4));
  original->get_custom_configuration()->add(item);
  // Removing one part makes the clone deal with a null handle as well as with filled ones.
  original->set_io_configuration(nullptr);

  HT_Smart_Pointer<HT_Plotter_Configuration> copy(original->clone());
  // The call goes through the base type, so this checks that clone() reproduces the concrete class
  // and not just the base part.
  ASSERT_NE(dynamic_cast<HT_Std_Plotter_Configuration*>(copy.get()), nullptr);
  EXPECT_TRUE(copy->get_io_configuration().is_null()) << "an absent part stays absent";
  EXPECT_EQ(utf8(copy->get_media_configuration()->size_name().str()), "ISO A0");
  // The area was given as {0, 841, 0, 1189}, so the second number is the upper x bound.
  EXPECT_EQ(copy->get_media_configuration()->media_area().x_max, 841.0f);

  // The equal values above would also hold if the copy shared its parts. Changing the copy at
  // several depths and then reading the original is what proves the parts were duplicated.
  copy->get_media_configuration()->set_size_name(HT_String(u"ISO A1"));
  // The settings are reached through a second handle, so a clone that copied only the media
  // configuration itself would change the original here.
  copy->get_media_configuration()->get_settings()->set_flag(false);
  copy->get_res_color_mem_configuration()->set_entry_name(HT_String(u"other"));
  // The cast is valid because the data was created as this type and the clone must keep it. The
  // value is changed in place, so shared data would make the original read 11 instead of 4.
  static_cast<HT_Std_Long_Custom_Data*>(
      copy->get_custom_configuration()->get_custom_config_item(u"Device_ID")->get_data().get())
      ->set_value(11);

  EXPECT_EQ(utf8(original->get_media_configuration()->size_name().str()), "ISO A0");
  // The flag was never set on the original, so this relies on new settings starting out as true.
  EXPECT_TRUE(original->get_media_configuration()->get_settings()->flag());
  EXPECT_EQ(utf8(original->get_res_color_mem_configuration()->entry_name().str()),
            "255_Virtual_Pens");
  EXPECT_EQ(original->get_custom_configuration()
                ->get_custom_config_item(u"Device_ID")
                ->get_data()
                ->long_value(),
            4);
}

TEST_F(Plotter_Objects_Test, CapabilitiesCloneIsIndependent) {
  HT_Smart_Pointer<HT_Plotter_Capabilities> original(
      factory.HD_Create_Plotter_Capabilities(u"", u"", u""));
  original->get_phys_pen_capabilities()->set_physical_pen_count(8);
  // sizes() gives access to the stored list itself, so the push here and the clear() on the copy
  // act directly on each object.
  original->get_media_capabilities()->sizes().push_back({HT_String(u"ISO A0"), {841, 1189}, false});
  auto* cap = factory.HD_Create_Custom_Capability();
  cap->set_name(HT_String(u"CanDoOutTray"));
  cap->set_value(new HT_Std_Long_Custom_Data(1));
  original->get_custom_capabilities()->add(cap);

  HT_Smart_Pointer<HT_Plotter_Capabilities> copy(original->clone());
  // The count is written through a setter but read back through query() with a selector.
  EXPECT_EQ(copy->get_phys_pen_capabilities()->query(HT_Pen_Capabilities::query_pen_count), 8);
  ASSERT_NE(copy->get_media_capabilities()->get_media_size(u"ISO A0"), nullptr);
  copy->get_phys_pen_capabilities()->set_physical_pen_count(0);
  copy->get_media_capabilities()->sizes().clear();
  // Here the copy's data object is replaced, not altered. The original still reads 1 only if the
  // capability holding the data was duplicated too.
  copy->get_custom_capabilities()
      ->get_custom_capability(u"CanDoOutTray")
      ->set_value(new HT_Std_Long_Custom_Data(0));

  EXPECT_EQ(original->get_phys_pen_capabilities()->query(HT_Pen_Capabilities::query_pen_count), 8);
  EXPECT_NE(original->get_media_capabilities()->get_media_size(u"ISO A0"), nullptr);
  EXPECT_EQ(original->get_custom_capabilities()
                ->get_custom_capability(u"CanDoOutTray")
                ->get_value()
                ->long_value(),
            1);
}

TEST_F(Plotter_Objects_Test, LookupsByExactName) {
  HT_Media_Capabilities media;
  media.sizes().push_back({HT_String(u"ISO A0"), {841, 1189}, false});
  media.sources().push_back(HT_String(u"Roll 1"));
  media.types().push_back(HT_String(u"Plain"));
  // Dimensions keep the order they were given in, so index 1 is 1189.
  EXPECT_EQ(media.get_media_size(u"ISO A0")->dimensions[1], 1189);
  // A prefix of a stored name is no match, and a failed lookup gives null. The result must be
  // checked before use when the name may be absent.
  EXPECT_EQ(media.get_media_size(u"ISO A"), nullptr);
  EXPECT_TRUE(media.has_source(u"Roll 1"));
  EXPECT_FALSE(media.has_source(u"Roll 2"));
  EXPECT_TRUE(media.has_type(u"Plain"));
  // The comparison is case-sensitive.
  EXPECT_FALSE(media.has_type(u"plain"));

  HT_ResColorMem_Capabilities rcm;
  // The two numbers differ on purpose: kind must come back as 1, so mixing it up with the 2 beside
  // it would show.
  rcm.entries().push_back({HT_String(u"600dpi"), 1, 2, {600, 600}, {}});
  rcm.color_descriptions().push_back({HT_String(u"RGB"), 24, true});
  EXPECT_EQ(rcm.find_entry(u"600dpi")->kind, 1);
  EXPECT_EQ(rcm.find_entry(u"300dpi"), nullptr);
  EXPECT_EQ(rcm.find_color_description(u"RGB")->format_code, 24);
  EXPECT_EQ(rcm.find_color_description(u"CMYK"), nullptr);
}

TEST_F(Plotter_Objects_Test, MetaCapabilitiesCopySharesFamilyAndModel) {
  HT_Meta_Capabilities meta;
  meta.set_driver_version(HT_String(u"1.17"));
  meta.set_family(new HT_Family);
  meta.set_model(new HT_Model);
  // Only the handles to family and model are copied, unlike the deep clones above, so a change to
  // either object is seen through both. The source lives on the stack and must not be put in a
  // handle, whose last release would delete it.
  HT_Smart_Pointer<HT_Meta_Capabilities> copy(new HT_Meta_Capabilities(meta));
  EXPECT_EQ(copy->get_family().get(), meta.get_family().get());
  EXPECT_EQ(copy->get_model().get(), meta.get_model().get());
  EXPECT_EQ(utf8(copy->driver_version().str()), "1.17");
}

TEST_F(Plotter_Objects_Test, DefinitionHoldsHandlerAndFactory) {
  HT_Smart_Pointer<HT_Error_Handler> handler(new HT_Error_Handler);
  HT_Smart_Pointer<HT_Plotter_Definition> definition(factory.HD_Create_Plotter_Definition(handler));
  ASSERT_FALSE(definition.is_null());
  // The definition holds the very handler it was given, not a copy.
  EXPECT_EQ(definition->get_error_handler().get(), handler.get());
  // Only the type of the factory is checked, not whether it is the one that made the definition.
  EXPECT_NE(dynamic_cast<HT_Std_Plotter_Class_Factory*>(definition->get_class_factory().get()),
            nullptr);
  // A new definition has no capabilities yet, so callers must expect a null handle until some are
  // set.
  EXPECT_TRUE(definition->get_plotter_capabilities().is_null());
}

}  // namespace
