// Library loading on POSIX: dlopen and dlclose, with the operating system's
// part that Windows plays in LoadLibrary and FreeLibrary: the module's entry
// runs with "attach" on its first load and with "detach" on its last free.
// One recursive lock stands for the Windows loader lock: loads and frees are
// serialised, and a module's entry may itself load and free libraries.
#include <dlfcn.h>

#include <cstring>
#include <map>
#include <mutex>

#include "own_symbol.h"
#include "platform/platform.h"

namespace platform {
namespace {

constexpr int reason_detach = 0;
constexpr int reason_attach = 1;

std::recursive_mutex loader_lock;
// Loads through load_library not yet freed, per handle (dlopen returns the
// same handle for a library that is already loaded).
std::map<void*, unsigned> load_counts;

thread_local std::string last_error;

void set_last_load_error(std::string text) { last_error = std::move(text); }

platform_module_entry_fn module_entry(void* handle) {
  void* symbol = detail::own_symbol(handle, TVK3_MODULE_ENTRY_SYMBOL);
  platform_module_entry_fn entry = nullptr;
  static_assert(sizeof entry == sizeof symbol);
  std::memcpy(&entry, &symbol, sizeof entry);
  return entry;
}

}  // namespace

module_handle load_library(const std::u16string& path) {
  const std::string file = to_utf8(path);
  std::lock_guard lock(loader_lock);
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* error = dlerror();
    set_last_load_error(error != nullptr ? error : "cannot load " + file);
    return nullptr;
  }
  unsigned& count = load_counts[handle];
  if (++count > 1) return handle;
  platform_module_entry_fn entry = module_entry(handle);
  if (entry != nullptr && entry(handle, reason_attach) == 0) {
    // The module refused its load: nothing else of it runs.
    load_counts.erase(handle);
    dlclose(handle);
    set_last_load_error(file + ": the module's initialisation failed");
    return nullptr;
  }
  return handle;
}

bool free_library(module_handle module) {
  if (module == nullptr) return false;
  std::lock_guard lock(loader_lock);
  auto found = load_counts.find(module);
  if (found != load_counts.end() && --found->second == 0) {
    load_counts.erase(found);
    if (platform_module_entry_fn entry = module_entry(module)) entry(module, reason_detach);
  }
  return dlclose(module) == 0;
}

void* get_proc_address(module_handle module, const char* name) {
  if (module == nullptr || name == nullptr) return nullptr;
  return dlsym(module, name);
}

std::string last_load_error() { return last_error; }

}  // namespace platform
