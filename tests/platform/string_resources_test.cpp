// String resources: the test module's strings, written once in a .def file,
// read with LoadStringW's copy, cut and terminator rules on both platforms.
#include <gtest/gtest.h>

#include <vector>

#include "platform/platform.h"
#include "test_modules.h"

namespace {

// Loads the test module anew for each fixture test, reads strings through platform::load_string
// and frees the module again. The last test does the same by hand with a module that has no string
// table. The result counts characters without the terminator, and an absent string gives 0 and an
// empty text.
class string_resources_test : public ::testing::Test {
 protected:
  void SetUp() override {
    module = platform::load_library(platform_test::ok_module_path());
    ASSERT_NE(module, nullptr) << platform::last_load_error();
  }
  void TearDown() override {
    // GoogleTest runs TearDown even when the assertion in SetUp has failed, so the handle can be
    // null here.
    if (module != nullptr) platform::free_library(module);
  }
  platform::module_handle module = nullptr;
};

TEST_F(string_resources_test, strings_are_copied_cut_and_terminated) {
  struct string_case {
    const char* name;
    unsigned id;
    int size;
    int result;
    std::u16string text;
  };
  // The size includes the terminator: 9 just holds the 8 characters of " - by %s", 4 leaves room
  // for 3, and 1 gives result 0, the same as a missing id.
  const std::vector<string_case> cases = {
      {"present", 7, 4096, 8, u" - by %s"},
      {"Japanese text", 100, 4096, 12, u"リソースＤＬＬが不明です"},
      {"escape in the text", 101, 64, 9, u"two\nlines"},
      {"exact fit", 7, 9, 8, u" - by %s"},
      {"buffer too small: cut", 7, 4, 3, u" - "},
      {"room for the terminator only", 7, 1, 0, u""},
      {"missing id", 42, 64, 0, u""},
      {"missing id next to present ones", 8, 64, 0, u""},
  };
  for (const string_case& c : cases) {
    SCOPED_TRACE(c.name);
    // The four extra units are a guard zone. The one at index size is the first that load_string
    // may not touch.
    std::vector<char16_t> buffer(static_cast<std::size_t>(c.size) + 4, u'#');
    EXPECT_EQ(platform::load_string(module, c.id, buffer.data(), c.size), c.result);
    EXPECT_EQ(std::u16string(buffer.data()), c.text);
    EXPECT_EQ(buffer[static_cast<std::size_t>(c.size)], u'#') << "nothing written past the buffer";
  }
}

TEST(string_resources_without_table_test, module_without_strings_gives_empty_text) {
  platform::module_handle module = platform::load_library(platform_test::one_translation_module_path());
  ASSERT_NE(module, nullptr) << platform::last_load_error();
  // A non-zero start proves that the call itself writes the terminator.
  char16_t buffer[16] = {u'#'};
  EXPECT_EQ(platform::load_string(module, 7, buffer, 16), 0);
  EXPECT_EQ(buffer[0], u'\0');
  platform::free_library(module);
}

}  // namespace
