// The resource module beside the driver module: its name rule, the load that
// fails without it, and the error texts it serves.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "host/exception.h"
#include "host/renderer.h"
#include "runtime/resource_module.h"
#include "platform/platform.h"
#include "tests/support/module_identity.h"

namespace {

// Checks the resource module from several sides: the path rule on plain strings, real loads of the
// driver module from the binary folder, and the names the driver exports. With the resource module
// beside it, the driver loads without a message and its errors can be turned into text. Copied
// alone into a temporary folder, its load returns null and leaves one message box. The fixture has
// message boxes recorded only, so the tests can read them as data.
struct name_case {
  const char* name;
  std::u16string module_path;
  std::u16string resource_path;
};

TEST(ResourceModuleName, CutsBeforeTheLastDotAndAppendsResDll) {
  // The cut falls at the last dot of the whole path, not of the file name: C:\v1.2\module loses
  // everything from .2 on and becomes C:\v1Res.dll. With no dot, nothing of the path is kept and
  // the result is just Res.dll.
  const name_case cases[] = {
      {"module in a folder", u"C:\\drv\\TVK3_11_x64_10.dll", u"C:\\drv\\TVK3_11_x64_10Res.dll"},
      {"posix module", u"/opt/drv/TVK3_11_x64_10.so", u"/opt/drv/TVK3_11_x64_10Res.dll"},
      {"other extension", u"D:\\x\\TVK3_11_x64_10.drv", u"D:\\x\\TVK3_11_x64_10Res.dll"},
      {"last dot in a folder name", u"C:\\v1.2\\module", u"C:\\v1Res.dll"},
      {"no dot at all", u"C:\\drivers\\module", u"Res.dll"},
      {"two extensions", u"C:\\d\\m.x.dll", u"C:\\d\\m.xRes.dll"},
  };
  for (const name_case& c : cases)
    EXPECT_EQ(tvk3::resource_module_path(c.module_path), c.resource_path) << c.name;
}

using tvk3_test::binary_folder;

#if defined(_WIN32)
constexpr char module_file[] = "TVK3_11_x64_10.dll";
#else
constexpr char module_file[] = "TVK3_11_x64_10.so";
#endif

class DriverModuleLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::set_message_box_recording_only(true);
    // Boxes recorded earlier would otherwise be counted in this test.
    platform::clear_recorded_message_boxes();
  }
  void TearDown() override { platform::set_message_box_recording_only(false); }
};

TEST_F(DriverModuleLoad, LoadsWithItsResourceModuleAndServesTheErrorTexts) {
  const std::filesystem::path path = binary_folder() / module_file;
  platform::module_handle module = platform::load_library(path.u16string());
  ASSERT_NE(module, nullptr) << platform::last_load_error();
  EXPECT_TRUE(platform::recorded_message_boxes().empty());

  // An error raised inside the module carries the resource module, whose
  // string table gives the message.
  using create_fn = HT_Plotter_Device_Data* (*)();
  // The lookup gives an untyped address, so nothing checks create_fn against the real function;
  // the two must be kept in step by hand.
  auto create = reinterpret_cast<create_fn>(platform::get_proc_address(module, "HD_Create_Plotter_Device"));
  ASSERT_NE(create, nullptr);
  {
    // The inner block releases the device before free_library below, while the module's code is
    // still there to run its destructor.
    HT_Smart_Pointer<HT_Plotter_Device_Data> device(create());
    ASSERT_TRUE(device);
    HT_Document_Info document;
    try {
      device->begin_picture_all(document);  // no error handler: no output channel
      FAIL() << "no error raised";
    } catch (const HT_Error& e) {
      EXPECT_EQ(e.code(), 104);
      EXPECT_NE(e.module(), nullptr);
      EXPECT_EQ(HT_Error_Message(e).str(), u"Error opening output stream.");
    }
  }
  EXPECT_TRUE(platform::free_library(module));
}

struct missing_case {
  const char* name;
  const char* copied_name;
};

TEST_F(DriverModuleLoad, WithoutResourceModuleTheLoadFailsWithAMessage) {
  const missing_case cases[] = {
      {"the module's own name", module_file},
      {"another name", "renamed_driver.bin"},
  };
  for (const missing_case& c : cases) {
    // Each case gets its own folder, named after the copy, and only the driver goes into it, so no
    // resource module lies beside it.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tvk3-no-res-" + std::string(c.copied_name));
    std::filesystem::create_directories(folder);
    const std::filesystem::path copy = folder / c.copied_name;
    // A copy left behind by an interrupted run is replaced; without this option copy_file would
    // throw.
    std::filesystem::copy_file(binary_folder() / module_file, copy,
                               std::filesystem::copy_options::overwrite_existing);
    // Cleared for each case, so that the count of one below belongs to this load alone.
    platform::clear_recorded_message_boxes();

    platform::module_handle module = platform::load_library(copy.u16string());
    EXPECT_EQ(module, nullptr) << c.name;
    // The check above does not stop the test, so a load that succeeds after all is undone before
    // the folder is removed.
    if (module) platform::free_library(module);

    const auto boxes = platform::recorded_message_boxes();
    ASSERT_EQ(boxes.size(), 1u) << c.name;
    // The file name in the text is fixed: for renamed_driver.bin the path rule would give
    // renamed_driverRes.dll, yet the box still names TVK3_11_x64_10Res.dll.
    EXPECT_EQ(boxes[0].text, u"リソースＤＬＬが不明です: TVK3_11_x64_10Res.dll") << c.name;
    EXPECT_EQ(boxes[0].owner, nullptr);
    EXPECT_FALSE(boxes[0].has_caption);
    EXPECT_EQ(boxes[0].type, platform::mb_ok);
    std::error_code ignored;
    // With an error code passed in, a failed cleanup is reported there instead of thrown.
    std::filesystem::remove_all(folder, ignored);
  }
}

TEST(DriverModuleExports, ExportsTheDeviceFunctionAndTheClassFactory) {
  const std::filesystem::path path = binary_folder() / module_file;
  platform::module_handle module = platform::load_library(path.u16string());
  ASSERT_NE(module, nullptr);
  // The class members are looked up by their Itanium C++ ABI names, which encode the parameter
  // types: PKDs is a const char16_t*, C1 a constructor and D1 a destructor. Changing a parameter
  // type therefore changes the export and fails this test.
  const char* names[] = {
      "HD_Create_Plotter_Device",
      "_ZN30HT_HPGL2_Plotter_Class_FactoryC1Ev",
      "_ZN30HT_HPGL2_Plotter_Class_FactoryD1Ev",
      "_ZN30HT_HPGL2_Plotter_Class_Factory21HD_Create_Caps_LoaderERK16HT_Smart_PointerI16HT_Error_HandlerE",
      "_ZN30HT_HPGL2_Plotter_Class_Factory30HD_Create_Plotter_CapabilitiesEPKDsS1_S1_",
      "_ZN30HT_HPGL2_Plotter_Class_Factory31HD_Create_Plotter_ConfigurationEPKDsS1_S1_",
      "_ZN30HT_HPGL2_Plotter_Class_Factory28HD_Create_Plotter_DefinitionERK16HT_Smart_PointerI16HT_Error_HandlerE",
  };
  for (const char* name : names)
    EXPECT_NE(platform::get_proc_address(module, name), nullptr) << name;
  platform::free_library(module);
}

}  // namespace
