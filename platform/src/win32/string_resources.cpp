// String resources on Windows: LoadStringW on the module's STRINGTABLE. The
// buffer is emptied first, so that a missing string always reads as "".
#include <windows.h>

#include "platform/platform.h"
#include "wide.h"

namespace platform {

int load_string(module_handle module, unsigned id, char16_t* buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  buffer[0] = u'\0';
  return LoadStringW(static_cast<HINSTANCE>(module), id, detail::wide(buffer), size);
}

}  // namespace platform
