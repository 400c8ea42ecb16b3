// Where the test modules are: beside the test executable, found through the
// executable's own file name as a module would find its companions.
#pragma once

#include <string>

#include "platform/platform.h"

#if defined(_WIN32)
#  include <windows.h>
#else
#  include <dlfcn.h>
#endif

namespace platform_test {

inline std::u16string test_executable_path() {
  static const int anchor = 0;
  char16_t buffer[4096];
  const std::uint32_t length =
      platform::get_module_file_name(platform::module_containing(&anchor), buffer, 4096);
  return std::u16string(buffer, length);
}

// The full path of a file beside the test executable.
inline std::u16string beside_test(const char* file_name) {
  const std::u16string own = test_executable_path();
  const std::size_t separator = own.find_last_of(u"\\/");
  return own.substr(0, separator + 1) + platform::from_utf8(file_name);
}

inline std::u16string ok_module_path() { return beside_test(TEST_OK_MODULE_FILE); }
inline std::u16string failing_module_path() { return beside_test(TEST_FAILING_MODULE_FILE); }
inline std::u16string one_translation_module_path() {
  return beside_test(TEST_ONE_TRANSLATION_MODULE_FILE);
}

// Asks the operating system directly whether the module is loaded.
inline bool is_loaded(const std::u16string& path) {
#if defined(_WIN32)
  return GetModuleHandleW(reinterpret_cast<const wchar_t*>(path.c_str())) != nullptr;
#else
  void* handle = dlopen(platform::to_utf8(path).c_str(), RTLD_LAZY | RTLD_NOLOAD);
  if (handle != nullptr) dlclose(handle);
  return handle != nullptr;
#endif
}

}  // namespace platform_test
