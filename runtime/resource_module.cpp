// The resource module handle and the rule that names the resource module
// after the driver module's own file.
#include "runtime/resource_module.h"

namespace tvk3 {
namespace {
platform::module_handle g_resource_module = nullptr;
}

platform::module_handle resource_module() { return g_resource_module; }

void set_resource_module(platform::module_handle handle) { g_resource_module = handle; }

std::u16string resource_module_path(const std::u16string& module_path) {
  std::u16string path;
  const std::size_t dot = module_path.rfind(u'.');
  if (dot != std::u16string::npos) path = module_path.substr(0, dot);
  path += u"Res.dll";
  return path;
}

}  // namespace tvk3
