// The module instance handle.
#include "runtime/module_instance.h"

namespace tvk3 {
namespace {
platform::module_handle g_instance = nullptr;
}

platform::module_handle module_instance() { return g_instance; }

void set_module_instance(platform::module_handle instance) { g_instance = instance; }

}  // namespace tvk3
