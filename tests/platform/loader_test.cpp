// Loading and freeing modules: the module's entry runs once per real load,
// a refused attach unloads the module again, and the module functions find
// modules and their file names with the Windows buffer rules.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/platform.h"
#include "test_events.h"
#include "test_modules.h"

namespace {

using platform_test::module_events;

// Loads small test modules through the platform functions and follows their entries in a text log,
// to which a run adds a piece such as ok:attach;. The tests compare the whole log, so an extra,
// missing or misplaced run shows up. The fixture empties the log first, so that runs from an
// earlier test do not count. is_loaded adds a second view, whether the module is still in the
// process. The lookup tests at the end need no log, as they compare handles and file names.
class loader_test : public ::testing::Test {
 protected:
  void SetUp() override { platform_test::set_module_events(""); }
};

TEST_F(loader_test, attach_runs_on_first_load_and_detach_on_last_free) {
  const std::u16string path = platform_test::ok_module_path();
  platform::module_handle first = platform::load_library(path);
  ASSERT_NE(first, nullptr) << platform::last_load_error();
  EXPECT_EQ(module_events(), "ok:attach;");

  platform::module_handle second = platform::load_library(path);
  EXPECT_EQ(second, first);
  EXPECT_EQ(module_events(), "ok:attach;") << "a second load must not attach again";

  // Loads are counted: two loads need two frees. This one takes the count from 2 to 1, and the
  // free of first takes it to 0 and runs the detach.
  EXPECT_TRUE(platform::free_library(second));
  EXPECT_EQ(module_events(), "ok:attach;") << "the module is still loaded once";
  EXPECT_TRUE(platform_test::is_loaded(path));

  EXPECT_TRUE(platform::free_library(first));
  EXPECT_EQ(module_events(), "ok:attach;ok:detach;");
  EXPECT_FALSE(platform_test::is_loaded(path));
}

TEST_F(loader_test, attach_receives_the_handle_that_load_returns) {
  platform::module_handle module = platform::load_library(platform_test::ok_module_path());
  ASSERT_NE(module, nullptr) << platform::last_load_error();
  void* symbol = platform::get_proc_address(module, "ok_module_attached_self");
  ASSERT_NE(symbol, nullptr);
  platform::module_handle (*attached_self)() = nullptr;
  static_assert(sizeof attached_self == sizeof symbol);
  // Copies the bytes because a cast from an object pointer to a function pointer is only
  // conditionally supported in C++; the assertion above makes sure that both have the same size.
  std::memcpy(&attached_self, &symbol, sizeof symbol);
  EXPECT_EQ(attached_self(), module);
  // An address inside a module leads back to the handle that the load returned.
  EXPECT_EQ(platform::module_containing(symbol), module);
  EXPECT_EQ(platform::get_proc_address(module, "no_such_export"), nullptr);
  EXPECT_TRUE(platform::free_library(module));
}

TEST_F(loader_test, refused_attach_fails_the_load_and_unloads_the_module) {
  const std::u16string path = platform_test::failing_module_path();
  EXPECT_EQ(platform::load_library(path), nullptr);
  // The module is unloaded again, yet the log holds no fail:detach;, since an entry that refused
  // its attach gets no detach.
  EXPECT_EQ(module_events(), "fail:attach;") << "nothing but the attach may run";
  EXPECT_FALSE(platform_test::is_loaded(path));
  EXPECT_FALSE(platform::last_load_error().empty());

  // A second try attaches afresh: the first failure left no load behind.
  EXPECT_EQ(platform::load_library(path), nullptr);
  EXPECT_EQ(module_events(), "fail:attach;fail:attach;");
}

TEST_F(loader_test, module_without_entry_loads) {
  platform::module_handle module = platform::load_library(platform_test::one_translation_module_path());
  ASSERT_NE(module, nullptr) << platform::last_load_error();
  EXPECT_NE(platform::get_proc_address(module, "one_translation_module_marker"), nullptr);
  EXPECT_TRUE(platform::free_library(module));
  // Read after the free, so it covers both ends: neither the load nor the unload logged anything.
  EXPECT_EQ(module_events(), "");
}

TEST_F(loader_test, missing_file_gives_null_and_an_error_text) {
  EXPECT_EQ(platform::load_library(platform_test::beside_test("no_such_module.dll")), nullptr);
  EXPECT_FALSE(platform::last_load_error().empty());
  // Freeing a null handle reports failure through its result.
  EXPECT_FALSE(platform::free_library(nullptr));
}

TEST(module_lookup_test, address_of_the_program_names_the_program) {
  // Static, so that its address lies in the program's own image; a local would lie on the stack,
  // which belongs to no module.
  static const int anchor = 0;
  platform::module_handle program = platform::module_containing(&anchor);
  ASSERT_NE(program, nullptr);
  char16_t by_handle[4096];
  char16_t by_null[4096];
  const std::uint32_t length = platform::get_module_file_name(program, by_handle, 4096);
  ASSERT_GT(length, 0u);
  // A null handle stands for the program itself, so both calls must give the same name.
  ASSERT_EQ(platform::get_module_file_name(nullptr, by_null, 4096), length);
  EXPECT_EQ(std::u16string(by_handle, length), std::u16string(by_null, length));
  EXPECT_EQ(platform::module_containing(nullptr), nullptr);
}

// GetModuleFileNameW's rules, with the name of a loaded module of known length.
TEST(module_lookup_test, file_name_is_cut_to_the_buffer) {
  const std::u16string path = platform_test::ok_module_path();
  platform::module_handle module = platform::load_library(path);
  ASSERT_NE(module, nullptr) << platform::last_load_error();
  // The expected lengths come from the path used for loading, so the platform must report the name
  // in exactly that spelling.
  const auto length = static_cast<std::uint32_t>(path.size());

  struct file_name_case {
    const char* name;
    std::uint32_t size;
    std::uint32_t result;
    std::u16string copied;
  };
  // A result equal to the size means the name was cut. Size 5 copies 4 units and the terminator
  // and returns 5, while size length + 1 holds the whole name and returns length, which leaves the
  // terminator uncounted.
  const std::vector<file_name_case> cases = {
      {"larger buffer", length + 10, length, path},
      {"exact fit with terminator", length + 1, length, path},
      {"one unit short: cut", length, length, path.substr(0, length - 1)},
      {"much smaller: cut", 5, 5, path.substr(0, 4)},
      {"room for the terminator only", 1, 1, u""},
  };
  for (const file_name_case& c : cases) {
    SCOPED_TRACE(c.name);
    // The extra units stay outside the size passed in; the first of them, buffer[c.size], must
    // still be # after the call. The filling also means that a terminator found later was written
    // by the call.
    std::vector<char16_t> buffer(c.size + 4, u'#');
    EXPECT_EQ(platform::get_module_file_name(module, buffer.data(), c.size), c.result);
    EXPECT_EQ(std::u16string(buffer.data()), c.copied) << "terminated where expected";
    EXPECT_EQ(buffer[c.size], u'#') << "nothing written past the buffer";
  }
  char16_t untouched = u'#';
  // With size 0 there is no room even for a terminator, so nothing is written and the result is 0.
  EXPECT_EQ(platform::get_module_file_name(module, &untouched, 0), 0u);
  EXPECT_EQ(untouched, u'#');
  EXPECT_TRUE(platform::free_library(module));
}

}  // namespace
