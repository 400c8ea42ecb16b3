// Version information of a file: size, block and translation entries, from a
// module's version resource (Windows) or exported record (POSIX), without
// starting the module.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "platform/platform.h"
#include "test_events.h"
#include "test_modules.h"

namespace {

struct translations_case {
  const char* name;
  std::u16string path;
  std::vector<std::uint32_t> expected;
};

TEST(version_info_test, translations_of_modules) {
  const std::vector<translations_case> cases = {
      {"two entries in order", platform_test::ok_module_path(), {0x04B00411u, 0x04E40409u}},
      {"one entry", platform_test::one_translation_module_path(), {0x04E40409u}},
  };
  for (const translations_case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::uint32_t size = platform::file_version_info_size(c.path);
    EXPECT_GT(size, 0u);
    std::vector<std::uint8_t> block;
    ASSERT_TRUE(platform::file_version_info(c.path, block));
    EXPECT_EQ(block.size(), size);
    std::vector<std::uint32_t> translations;
    ASSERT_TRUE(platform::query_translations(block, translations));
    EXPECT_EQ(translations, c.expected);
  }
}

TEST(version_info_test, files_without_version_information) {
  const std::u16string text_file = platform_test::beside_test("platform_test_not_a_module.txt");
  std::ofstream(platform::to_utf8(text_file)) << "plain text, no module\n";
  const std::vector<std::u16string> paths = {
      platform_test::failing_module_path(),              // a module without version data
      platform_test::beside_test("no_such_module.dll"),  // no file at all
      text_file,                                         // a file that is no module
  };
  for (const std::u16string& path : paths) {
    SCOPED_TRACE(platform::to_utf8(path));
    EXPECT_EQ(platform::file_version_info_size(path), 0u);
    std::vector<std::uint8_t> block = {1, 2, 3};
    EXPECT_FALSE(platform::file_version_info(path, block));
    std::vector<std::uint32_t> translations;
    EXPECT_FALSE(platform::query_translations(block, translations));
  }
}

TEST(version_info_test, reading_does_not_start_the_module) {
  platform_test::set_module_events("");
  EXPECT_GT(platform::file_version_info_size(platform_test::ok_module_path()), 0u);
  EXPECT_EQ(platform_test::module_events(), "");
  EXPECT_FALSE(platform_test::is_loaded(platform_test::ok_module_path()));
}

#if !defined(_WIN32)
// The POSIX block is our own format; what does not parse has no translations.
// (VerQueryValueW trusts its block, so there is nothing to check on Windows.)
TEST(version_info_test, broken_blocks_have_no_translations) {
  const std::vector<std::vector<std::uint8_t>> blocks = {
      {},
      {0x54, 0x4B},
      std::vector<std::uint8_t>(64, 0xFF),
  };
  for (const auto& block : blocks) {
    std::vector<std::uint32_t> translations = {1};
    EXPECT_FALSE(platform::query_translations(block, translations));
    EXPECT_TRUE(translations.empty());
  }
}
#endif

}  // namespace
