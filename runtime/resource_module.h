// The resource module: the companion library beside the driver module whose
// string table holds the error texts (100 to 104) and the by-line format (7).
// One module-wide handle, set by the application object while the module is
// loaded; the accessor only reads it.
#pragma once

#include <string>

#include "platform/platform.h"

namespace tvk3 {

// The resource module handle, null until it has been loaded and after it has been freed.
platform::module_handle resource_module();
void set_resource_module(platform::module_handle handle);

// The library name for a module path: cut before the last '.', or drop the
// whole path when it has none, then append "Res.dll".
std::u16string resource_module_path(const std::u16string& module_path);

}  // namespace tvk3
