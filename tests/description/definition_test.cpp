// The module's plotter definition: identity from the model file beside the
// module, the parts from the module's class factory, its errors and its
// answers about the module's user interface.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "description/custom_properties_editor.h"
#include "description/custom_properties.h"
#include "description/driver_identity.h"
#include "description/hpgl2_class_factory.h"
#include "description/hpgl2plcaps.h"
#include "description/hpgl2plcfg.h"
#include "description/hpgl2pldef.h"
#include "runtime/module_instance.h"
#include "platform/platform.h"
#include "tests/support/module_identity.h"

namespace {

namespace fs = std::filesystem;

#if defined(_WIN32)
constexpr char identity_file[] = "tvk3_test_identity.dll";
#else
// Only the extension differs between platforms. The stem stays the same, so checks for
// "tvk3_test_identity" and the model file name derived from it hold on both.
constexpr char identity_file[] = "tvk3_test_identity.so";
#endif

HT_Smart_Pointer<HT_Error_Handler> handler() { return HT_Smart_Pointer<HT_Error_Handler>(new HT_Error_Handler()); }

// Pins that the format is not handed to a printf-style function: each "%s" is replaced, even when
// it occurs twice, while "%d", "%n", "%x" and a lone "%" at the end come through unchanged.
TEST(DriverIdentity, ByLineReplacesOnlyTheBrandPlaceholder) {
  const struct {
    std::u16string format, by_line;
  } cases[] = {
      {u" - by %s", u" - by BRELLAMOND"},
      {u"%s and %s", u"BRELLAMOND and BRELLAMOND"},
      {u"100% %d %n %x", u"100% %d %n %x"},
      {u"", u""},
      {u"ends with %", u"ends with %"},
  };
  for (const auto& c : cases) EXPECT_EQ(tvk3::by_line_from_format(c.format), c.by_line);
}

// The extension is swapped whatever it was. The last case guards against cutting at a dot in a
// folder name: "C:\a.b\module" has no extension of its own, so ".DRC" is appended instead of
// replacing everything after "a".
TEST(DriverIdentity, ModelFileSitsBesideTheModuleUnderItsBaseName) {
  const struct {
    std::u16string module, model;
  } cases[] = {
      {u"D:\\drivers\\m.dll", u"D:\\drivers\\m.DRC"},
      {u"D:\\drivers\\m.xyz", u"D:\\drivers\\m.DRC"},
      {u"/opt/tvk3/TVK3_11_x64_10.so", u"/opt/tvk3/TVK3_11_x64_10.DRC"},
      {u"C:\\a.b\\module", u"C:\\a.b\\module.DRC"},
  };
  for (const auto& c : cases) EXPECT_EQ(tvk3::model_file_path(c.module), c.model);
}

// The hex digits carry no leading zeros: 0x04B00411 gives "4B00411" and 0x000A0001 gives "A0001".
// Several translations are joined by a comma without a space, and none give an empty text.
TEST(DriverIdentity, LocaleListsTranslationsInUpperCaseHex) {
  EXPECT_EQ(tvk3::locale_text({0x04B00411}), u"4B00411");
  EXPECT_EQ(tvk3::locale_text({0x04B00411, 0x04E40409}), u"4B00411,4E40409");
  EXPECT_EQ(tvk3::locale_text({0x000A0001}), u"A0001");
  EXPECT_EQ(tvk3::locale_text({}), u"");
}

class DefinitionTest : public ::testing::Test {
 protected:
  // Runs before each test of this fixture. ModelFileProblem overrides it and has to call it first,
  // because it saves the instance it finds afterwards.
  void SetUp() override { tvk3_test::use_module_identity(); }
};

TEST_F(DefinitionTest, ReadsItsIdentityFromTheModelFile) {
  HT_Smart_Pointer<HT_HPGL2_Plotter_Definition> def(new HT_HPGL2_Plotter_Definition(handler()));
  HT_Smart_Pointer<HT_Meta_Capabilities> meta = def->get_meta_capabilities();
  ASSERT_TRUE(meta);
  EXPECT_EQ(meta->driver_version(), u"1.17");
  EXPECT_EQ(meta->by_line(), u" - by BRELLAMOND");
  // Compared by substring, since the folder and the extension depend on the platform and the
  // build.
  EXPECT_NE(meta->driver_path_name().str().find(u"tvk3_test_identity"), std::u16string::npos);
  ASSERT_TRUE(meta->get_family());
  ASSERT_TRUE(meta->get_model());
  EXPECT_EQ(meta->get_family()->texts().size(), 2u);
  EXPECT_EQ(meta->get_model()->texts().size(), 2u);
  EXPECT_EQ(meta->get_family()->name(), u"BRELLAMOND");
  EXPECT_EQ(meta->get_model()->locale(), u"4B00411");
  const auto& pairs = meta->get_model()->pairs();
  // Stops the test on a wrong count, because the checks below index up to pairs[3].
  ASSERT_EQ(pairs.size(), 4u);
  EXPECT_EQ(pairs[0], std::make_pair(5, 3));
  EXPECT_EQ(pairs[3], std::make_pair(5, 8));
  // The class factory is the module's own.
  EXPECT_NE(dynamic_cast<HT_HPGL2_Plotter_Class_Factory*>(def->get_class_factory().get()), nullptr);
  EXPECT_NE(dynamic_cast<HT_HPGL2_Plotter_Capabilities*>(def->get_plotter_capabilities().get()), nullptr);
  EXPECT_EQ(def->get_shoebox()->get_app_shoebox()->path(), u"c:\\");
}

TEST_F(DefinitionTest, DefaultConfigurationCarriesTheThreeItemsWithHostDefaults) {
  HT_Smart_Pointer<HT_HPGL2_Plotter_Definition> def(new HT_HPGL2_Plotter_Definition(handler()));
  HT_Smart_Pointer<HT_Custom_Configurations> items =
      def->get_plotter_configuration()->get_custom_configuration();
  const struct {
    std::u16string_view name;
    HT_Custom_Data_Type type;
  } expected[] = {{tvk3::property::Merge_Control, HT_Custom_Data_Type::Boolean},
                  {tvk3::property::Print_Quality, HT_Custom_Data_Type::Long},
                  {tvk3::property::Gamma_Correction, HT_Custom_Data_Type::Double}};
  for (const auto& e : expected) {
    HT_Smart_Pointer<HT_Custom_Config_Item> item = items->get_custom_config_item(e.name);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->get_data()->type(), e.type);
    // The same zero is expected through long_value for the Boolean and the Double item too, so an
    // item with a preset value of its own would fail here.
    EXPECT_EQ(item->get_data()->long_value(), 0);
    EXPECT_EQ(item->flags(), 0);
    EXPECT_EQ(item->context(), nullptr);
  }
}

TEST_F(DefinitionTest, AnswersAboutTheUserInterface) {
  HT_Smart_Pointer<HT_HPGL2_Plotter_Definition> def(new HT_HPGL2_Plotter_Definition(handler()));
  EXPECT_TRUE(def->Custom_Config_UI_Available());
  EXPECT_TRUE(def->Longplot_UI_Available());
  HT_String file, topic;
  EXPECT_TRUE(def->get_driver_hints_helpfile(file, topic));
  EXPECT_EQ(file, u"drvtvk3.chm");
  EXPECT_EQ(topic, u"ＫＶＸドライバについて");
}

// An editor that records the call and answers as told.
struct recording_editor : tvk3::custom_properties_editor {
  bool answer = false;
  // Mutable because edit is const in the interface, yet has to note what it was called with.
  mutable HT_Plotter_Definition* seen_definition = nullptr;
  mutable HT_Window_Handle seen_parent = nullptr;
  bool edit(HT_Plotter_Definition& definition, HT_Window_Handle parent) const override {
    seen_definition = &definition;
    seen_parent = parent;
    return answer;
  }
};

TEST_F(DefinitionTest, CustomConfigureOpensTheInstalledEditorOnly) {
  HT_Smart_Pointer<HT_HPGL2_Plotter_Definition> def(new HT_HPGL2_Plotter_Definition(handler()));
  int host_window = 0;
  // The address of a local variable serves as a distinct, non-null handle. It is only compared,
  // never used as a window.
  HT_Window_Handle const window = &host_window;
  ASSERT_EQ(tvk3::installed_custom_properties_editor(), nullptr);
  EXPECT_FALSE(def->CustomConfigure(window));  // no dialogs: nothing shown, nothing confirmed

  // Both answers are tried, so a CustomConfigure that ignored the editor's result would fail one
  // of the rounds.
  for (const bool confirmed : {true, false}) {
    recording_editor editor;
    editor.answer = confirmed;
    tvk3::install_custom_properties_editor(&editor);
    EXPECT_EQ(def->CustomConfigure(window), confirmed);
    // The editor is installed by plain pointer and dies at the end of each round, so it is removed
    // before then. Doing it ahead of the checks also leaves nothing installed for later tests.
    tvk3::install_custom_properties_editor(nullptr);
    EXPECT_EQ(editor.seen_definition, def.get());
    EXPECT_EQ(editor.seen_parent, window);
  }
}

// A module identity in a folder of its own, with the model file a test writes.
class ModelFileProblem : public DefinitionTest {
 protected:
  void SetUp() override {
    DefinitionTest::SetUp();
    // Saved after the base set-up, so that TearDown can put back the instance the other tests use.
    m_default = tvk3::module_instance();
    m_folder = fs::temp_directory_path() /
               ("tvk3-def-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // The folder is named after the running test, for example "tvk3-def-MissingModelFile".
    // Anything an interrupted earlier run left there is removed, since a stale model file would
    // spoil the missing-file test.
    fs::remove_all(m_folder);
    fs::create_directories(m_folder);
    // Only the library is copied. The folder has no model file until a test calls write_model.
    fs::copy_file(tvk3_test::binary_folder() / identity_file, m_folder / identity_file);
  }
  void TearDown() override {
    // The order matters: the instance is switched back before the copy is unloaded, so it never
    // names a freed module, and the copy is unloaded before its folder is deleted, because Windows
    // refuses to delete a loaded library.
    tvk3::set_module_instance(m_default);
    if (m_copy) platform::free_library(m_copy);
    std::error_code ignored;
    fs::remove_all(m_folder, ignored);
  }
  void write_model(const std::string& text) {
    // The name is the library's stem plus ".DRC", the file the definition looks for beside its
    // module. The stream is a temporary, so the file is closed when the statement ends and can be
    // read at once. A second call replaces the earlier text.
    std::ofstream(m_folder / (fs::path(identity_file).stem().string() + ".DRC"), std::ios::binary) << text;
  }
  // Makes the copied library the module instance, so that the definition looks for its model file
  // in this test's folder and not beside the default identity.
  void use_copy() {
    m_copy = platform::load_library((m_folder / identity_file).u16string());
    ASSERT_NE(m_copy, nullptr);
    tvk3::set_module_instance(m_copy);
  }
  // The definition's construction error.
  HT_Exception construction_error() {
    // Errors arrive in two forms: the module throws by value, the host by pointer. Both are turned
    // into a value, so the tests need not care which it was.
    try {
      HT_Smart_Pointer<HT_HPGL2_Plotter_Definition> def(new HT_HPGL2_Plotter_Definition(handler()));
    } catch (const HT_Exception& e) {
      return e;
    } catch (HT_Exception* e) {
      HT_Exception copy(*e);
      // Whoever catches an exception thrown by pointer owns it, so it is freed once copied.
      delete e;
      return copy;
    }
    // Records a failure but does not stop: the caller receives a default exception and its own
    // checks still run.
    ADD_FAILURE() << "the definition was built";
    return HT_Exception();
  }

  platform::module_handle m_default = nullptr;
  platform::module_handle m_copy = nullptr;
  fs::path m_folder;
};

// No model file is written, so the definition must fail on the file itself, with the driver
// initialization error 103.
TEST_F(ModelFileProblem, MissingModelFile) {
  use_copy();
  const HT_Exception e = construction_error();
  EXPECT_EQ(e.code(), 103);
  EXPECT_EQ(std::u16string(e.where()), u"HT_HPGL2_Plotter_Definition::initMetaCaps");
  EXPECT_EQ(std::u16string(e.what_text()), u"DRC File");
}

struct model_case {
  const char* name;
  const char* text;
  // The what text the error is expected to carry, naming the item that could not be read.
  const char16_t* what;
};

// Each text is valid JSON with a "DPIA_directory" whose content is unusable. The directory's first
// child must be a node, and its descriptor and info must each contain a "|". An info without one
// is also reported as "descriptor", so that text alone does not tell which of the two was wrong.
TEST_F(ModelFileProblem, BrokenDirectoryEntries) {
  const model_case cases[] = {
      {"no child node", R"({"DPIA_directory": {}})", u"node_name"},
      {"first child is a property", R"({"DPIA_directory": {"name": "x"}})", u"node_name"},
      {"descriptor without separator",
       R"({"DPIA_directory": {"P": {"descriptor": "BRELLAMOND TVK3", "info": "a|b"}}})", u"descriptor"},
      {"info without separator",
       R"({"DPIA_directory": {"P": {"descriptor": "a|b", "info": "nothing"}}})", u"descriptor"},
      {"no descriptor", R"({"DPIA_directory": {"P": {"info": "a|b"}}})", u"descriptor"},
  };
  use_copy();
  for (const model_case& c : cases) {
    // The library stays loaded for all cases; only the model file changes, and each new definition
    // reads it afresh.
    write_model(c.text);
    const HT_Exception e = construction_error();
    EXPECT_EQ(e.code(), 103) << c.name;
    EXPECT_EQ(std::u16string(e.what_text()), c.what) << c.name;
  }
}

// A missing directory is told apart from a broken one: the error is 100 with "pIter", where
// unusable directory entries give 103.
TEST_F(ModelFileProblem, NoDirectoryIsAnIteratorFailure) {
  use_copy();
  write_model(R"({"other": {}})");
  const HT_Exception e = construction_error();
  EXPECT_EQ(e.code(), 100);
  EXPECT_EQ(std::u16string(e.where()), u".\\hpgl2pldef");
  EXPECT_EQ(std::u16string(e.what_text()), u"pIter");
}

TEST_F(ModelFileProblem, LoadFailurePassesTheHostExceptionOnWithTheDefinitionsTraceEntry) {
  use_copy();
  // The stray word oops stands on the third line of the text, which is why ":3" is looked for in
  // the message below.
  write_model("{\n  \"DPIA_directory\": {\n    oops\n}\n");
  try {
    HT_Smart_Pointer<HT_HPGL2_Plotter_Definition> def(new HT_HPGL2_Plotter_Definition(handler()));
    FAIL() << "the definition was built";
  } catch (HT_Exception* e) {
    // Must hold before the next line, which reads the last trace entry at trace_count - 1. The
    // definition adds its name after any entries already there, so it is looked for at the end.
    ASSERT_GE(e->trace_count(), 1);
    EXPECT_EQ(std::u16string(e->trace(e->trace_count() - 1)), u"HT_HPGL2_Plotter_Definition::initMetaCaps");
    const std::u16string what = e->what_text();
    EXPECT_NE(what.find(u".DRC"), std::u16string::npos) << "the message names the file";
    EXPECT_NE(what.find(u":3"), std::u16string::npos) << "and the line";
    delete e;
  }
}

TEST(PlotterParts, EachMissingPartIsNamed) {
  // The n-th allocation of the construction fails: 0 is the object itself,
  // 1 the temporary factory, then the parts in order.
  const struct {
    int allocation;
    const char16_t* caps_name;
    // Null where only the capabilities are tested; the configuration half of the loop is then
    // skipped. At allocation 2 both classes fail on their media part, but under different names:
    // "pMediaCaps" and "pMediaCfg".
    const char16_t* config_name;
  } cases[] = {
      {1, u"pCF", u"pCF"},
      {2, u"pMediaCaps", u"pMediaCfg"},
      {3, u"pIOCaps", nullptr},
      {5, u"pRasterCaps", nullptr},
      {9, u"pCustomCaps", nullptr},
  };
  for (const auto& c : cases) {
    // Baseline for the leak check. The constructor throws before the smart pointer receives the
    // object, so only the constructor's own unwinding can release the parts already made.
    const long before = HD_Live_Allocations();
    HD_Fail_Allocation_After(c.allocation);
    try {
      HT_Smart_Pointer<HT_HPGL2_Plotter_Capabilities> caps(new HT_HPGL2_Plotter_Capabilities());
      HD_Fail_Allocation_After(-1);
      ADD_FAILURE() << "built without failure " << c.allocation;
    } catch (const HT_Error& e) {
      // Failure injection is switched off on both paths before anything else is done, so that it
      // cannot strike in the checks or in the next construction.
      HD_Fail_Allocation_After(-1);
      EXPECT_EQ(e.code(), 100);
      EXPECT_EQ(std::u16string(e.where()), u"HT_HPGL2_Plotter_Capabilities::HT_HPGL2_Plotter_Capabilities");
      EXPECT_EQ(std::u16string(e.what_text()), c.caps_name);
    }
    EXPECT_EQ(HD_Live_Allocations(), before) << "parts made before the failure are released";
    if (!c.config_name) continue;
    HD_Fail_Allocation_After(c.allocation);
    try {
      HT_Smart_Pointer<HT_HPGL2_Plotter_Configuration> config(new HT_HPGL2_Plotter_Configuration());
      HD_Fail_Allocation_After(-1);
      ADD_FAILURE() << "built without failure " << c.allocation;
    } catch (const HT_Error& e) {
      HD_Fail_Allocation_After(-1);
      EXPECT_EQ(std::u16string(e.what_text()), c.config_name);
    }
    EXPECT_EQ(HD_Live_Allocations(), before);
  }
}

struct colour_case {
  const char* name;
  std::vector<std::pair<int, int>> entries;  // kind, colour value
  // Whether the four inks are expected; false means black alone.
  bool colour;
};

// Kind 3 entries do not count, even with a nonzero colour value, and they do not end the search:
// in the third case the colour entry comes last and is still found. An empty list is treated as
// monochrome.
TEST(TrueDeviceColours, ColourModelsReportFourInksMonochromeBlack) {
  const colour_case cases[] = {
      {"colour entry", {{4, 1}}, true},
      {"only kind 3 entries", {{3, 1}, {3, 2}}, false},
      {"kind 3 skipped, then colour", {{3, 0}, {1, 0}, {4, 2}}, true},
      {"monochrome entries", {{1, 0}, {2, 0}}, false},
      {"no entries", {}, false},
  };
  for (const colour_case& c : cases) {
    HT_Smart_Pointer<HT_Std_Plotter_Capabilities> caps(new HT_Std_Plotter_Capabilities());
    HT_Smart_Pointer<HT_ResColorMem_Capabilities> rcm(new HT_ResColorMem_Capabilities());
    for (const auto& [kind, colour] : c.entries) {
      HT_ResColorMem entry;
      entry.kind = kind;
      entry.color = colour;
      rcm->entries().push_back(entry);
    }
    caps->set_res_color_mem_capabilities(rcm.get());
    HT_Smart_Pointer<HT_Palette> palette(new HT_Palette());
    // A marker just past the four ink slots 0 to 3, checked at the end of the round to show that
    // the fill does not reach further.
    palette->set_entry(4, HT_RGB32::rgb(9, 9, 9));
    // True for monochrome models as well: the result says that the palette was filled, not that
    // the device has colour.
    ASSERT_TRUE(tvk3::fill_true_device_colors(caps.get(), palette.get())) << c.name;
    if (c.colour) {
      // The inks have fixed places: cyan, magenta, yellow and black in entries 0 to 3.
      EXPECT_EQ(palette->entry(0).color, HT_RGB32::rgb(0, 255, 255)) << c.name;
      EXPECT_EQ(palette->entry(1).color, HT_RGB32::rgb(255, 0, 255)) << c.name;
      EXPECT_EQ(palette->entry(2).color, HT_RGB32::rgb(255, 255, 0)) << c.name;
      EXPECT_EQ(palette->entry(3).color, HT_RGB32::rgb(0, 0, 0)) << c.name;
      EXPECT_EQ(palette->entry(3).use_count, 1);
    } else {
      // In the monochrome case black moves to entry 0, and entry 1 must stay unused, so it is not
      // the colour list with three inks left blank.
      EXPECT_EQ(palette->entry(0).color, HT_RGB32::rgb(0, 0, 0)) << c.name;
      EXPECT_EQ(palette->entry(0).use_count, 1);
      EXPECT_FALSE(palette->in_use(1)) << c.name;
    }
    EXPECT_EQ(palette->entry(4).color, HT_RGB32::rgb(9, 9, 9)) << "other entries are left alone";
  }
}

TEST(TrueDeviceColours, WithoutPaletteOrCapabilitiesNothingIsTouched) {
  HT_Smart_Pointer<HT_Palette> palette(new HT_Palette());
  EXPECT_FALSE(tvk3::fill_true_device_colors(nullptr, palette.get()));
  // These capabilities exist but never received a resolution and colour list, which is refused in
  // the same way as null capabilities.
  HT_Smart_Pointer<HT_Std_Plotter_Capabilities> no_rcm(new HT_Std_Plotter_Capabilities());
  EXPECT_FALSE(tvk3::fill_true_device_colors(no_rcm.get(), palette.get()));
  // Checked after both refused calls that were given this palette, so neither may have set an ink
  // before giving up.
  EXPECT_FALSE(palette->in_use(0));
  EXPECT_FALSE(tvk3::fill_true_device_colors(no_rcm.get(), nullptr));
}

}  // namespace
