// Finding modules on Windows: GetModuleHandleExW for the module holding an
// address, GetModuleFileNameW for its file name.
#include <windows.h>

#include "platform/platform.h"
#include "wide.h"

namespace platform {

module_handle module_containing(const void* address) {
  if (address == nullptr) return nullptr;
  HMODULE module = nullptr;
  if (!GetModuleHandleExW(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          static_cast<LPCWSTR>(address), &module)) {
    return nullptr;
  }
  return module;
}

std::uint32_t get_module_file_name(module_handle module, char16_t* buffer, std::uint32_t size) {
  if (buffer == nullptr || size == 0) return 0;
  const DWORD length = GetModuleFileNameW(static_cast<HMODULE>(module), detail::wide(buffer), size);
  if (length >= size) {
    // Older systems (and some emulations) leave a cut name unterminated.
    buffer[size - 1] = u'\0';
    return size;
  }
  return length;
}

}  // namespace platform
