// Library loading on Windows: LoadLibraryW already runs the module's DllMain
// (see module_entry.h), FreeLibrary its detach. The last failure is kept per
// thread as text for messages.
#include <windows.h>

#include <cstring>

#include "platform/platform.h"
#include "wide.h"

namespace platform {
namespace {

thread_local std::string last_error;

// FormatMessageW allocates the buffer itself and writes its address into message, hence the cast
// of a pointer to the pointer. The result starts with the number, so a code the system has no text
// for still reads as, say, "error 126".
std::string describe_error(DWORD code) {
  wchar_t* message = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
  std::string text = "error " + std::to_string(code);
  if (length > 0 && message != nullptr) {
    std::u16string description(reinterpret_cast<const char16_t*>(message), length);
    // System messages end in CR LF; both are stripped so the text can stand inside a longer line.
    while (!description.empty() && (description.back() == u'\n' || description.back() == u'\r')) {
      description.pop_back();
    }
    text += ": " + to_utf8(description);
  }
  // A buffer obtained through FORMAT_MESSAGE_ALLOCATE_BUFFER must go back through LocalFree. The
  // description holds its own copy by then.
  if (message != nullptr) LocalFree(message);
  return text;
}

}  // namespace

module_handle load_library(const std::u16string& path) {
  HMODULE module = LoadLibraryW(detail::wide(path));
  // Written only on failure: a later successful load on the same thread leaves the earlier text in
  // place.
  if (module == nullptr) last_error = to_utf8(path) + ": " + describe_error(GetLastError());
  return module;
}

bool free_library(module_handle module) {
  if (module == nullptr) return false;
  return FreeLibrary(static_cast<HMODULE>(module)) != FALSE;
}

void* get_proc_address(module_handle module, const char* name) {
  if (module == nullptr || name == nullptr) return nullptr;
  FARPROC procedure = GetProcAddress(static_cast<HMODULE>(module), name);
  void* address = nullptr;
  // A function pointer is copied bytewise into an object pointer, which is only valid while both
  // have the same size.
  static_assert(sizeof address == sizeof procedure);
  std::memcpy(&address, &procedure, sizeof address);
  return address;
}

std::string last_load_error() { return last_error; }

}  // namespace platform
