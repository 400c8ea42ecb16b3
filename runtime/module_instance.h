// The module instance: the handle of the driver module itself, set when the
// operating system loads the module (the application object's instance).
// The plotter definition asks it for the module's own path.
#pragma once

#include "platform/platform.h"

namespace tvk3 {

// Null until the module has been loaded (or when the code runs outside it).
platform::module_handle module_instance();
void set_module_instance(platform::module_handle instance);

}  // namespace tvk3
