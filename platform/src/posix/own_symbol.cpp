// Finds symbols defined by a module itself (not by its dependencies), by
// comparing the link map of the module with that of the symbol's address.
#include "own_symbol.h"

#include <dlfcn.h>
#include <link.h>

namespace platform::detail {

void* own_symbol(void* handle, const char* name) {
  if (handle == nullptr) return nullptr;
  dlerror();
  void* symbol = dlsym(handle, name);
  if (symbol == nullptr) return nullptr;
  link_map* own = nullptr;
  if (dlinfo(handle, RTLD_DI_LINKMAP, &own) != 0 || own == nullptr) return nullptr;
  Dl_info info{};
  link_map* holder = nullptr;
  if (dladdr1(symbol, &info, reinterpret_cast<void**>(&holder), RTLD_DL_LINKMAP) == 0) return nullptr;
  return holder == own ? symbol : nullptr;
}

}  // namespace platform::detail
