// Loading the test identity library and the resource module.
#include "tests/support/module_identity.h"

#include <stdexcept>

#include "runtime/module_instance.h"
#include "runtime/resource_module.h"
#include "platform/platform.h"

namespace tvk3_test {

// The null handle asks for the running program's own path. n bounds the string, and parent_path
// drops the file name, so /t/bin/sweep gives /t/bin.
std::filesystem::path binary_folder() {
  char16_t buffer[4096] = {};
  const std::uint32_t n = platform::get_module_file_name(nullptr, buffer, 4096);
  return std::filesystem::path(std::u16string(buffer, n)).parent_path();
}

void use_module_identity() {
  // The instance is set only after a successful load, so a throw leaves the next call free to try
  // again.
  if (tvk3::module_instance()) return;
#if defined(_WIN32)
  const char* identity = "tvk3_test_identity.dll";
#else
  const char* identity = "tvk3_test_identity.so";
#endif
  const std::filesystem::path folder = binary_folder();
  platform::module_handle instance = platform::load_library((folder / identity).u16string());
  if (!instance) throw std::runtime_error("cannot load the test identity library");
  tvk3::set_module_instance(instance);
  // A resource module that is already set stays in place.
  if (!tvk3::resource_module())
    tvk3::set_resource_module(platform::load_library((folder / "TVK3_11_x64_10Res.dll").u16string()));
}

}  // namespace tvk3_test
