// Building and throwing the module's HT_Error.
#include "runtime/errors.h"

#include "runtime/resource_module.h"

namespace tvk3 {

void raise_error(int code, const char16_t* where, const char16_t* what, const char16_t* data) {
  throw HT_Error(resource_module(), code, where, what, data);
}

}  // namespace tvk3
