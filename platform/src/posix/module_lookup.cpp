// Finding modules on POSIX: the module that holds an address (dladdr) and the
// full file name of a module (its link map; /proc/self/exe for the program).
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "platform/platform.h"

namespace platform {
namespace {

std::string program_file_name() {
  std::string name(PATH_MAX, '\0');
  const ssize_t length = readlink("/proc/self/exe", name.data(), name.size());
  if (length <= 0) return {};
  name.resize(static_cast<std::size_t>(length));
  return name;
}

std::string absolute(const std::string& name) {
  if (name.empty() || name.front() == '/') return name;
  char resolved[PATH_MAX];
  return realpath(name.c_str(), resolved) != nullptr ? std::string(resolved) : name;
}

std::string module_file_name(module_handle module) {
  if (module == nullptr) return program_file_name();
  link_map* map = nullptr;
  if (dlinfo(module, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr) return {};
  if (map->l_name == nullptr || map->l_name[0] == '\0') return program_file_name();
  return absolute(map->l_name);
}

}  // namespace

module_handle module_containing(const void* address) {
  Dl_info info{};
  link_map* map = nullptr;
  if (address == nullptr ||
      dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0 ||
      map == nullptr) {
    return nullptr;
  }
  const bool is_program = map->l_name == nullptr || map->l_name[0] == '\0';
  // RTLD_NOLOAD only finds the loaded module; the reference it adds is given
  // back at once, the module stays loaded because the address lies in it.
  void* handle = is_program ? dlopen(nullptr, RTLD_LAZY) : dlopen(map->l_name, RTLD_LAZY | RTLD_NOLOAD);
  if (handle != nullptr && !is_program) dlclose(handle);
  return handle;
}

std::uint32_t get_module_file_name(module_handle module, char16_t* buffer, std::uint32_t size) {
  if (buffer == nullptr || size == 0) return 0;
  const std::u16string name = from_utf8(module_file_name(module));
  if (name.empty()) {
    buffer[0] = u'\0';
    return 0;
  }
  if (name.size() < size) {
    name.copy(buffer, name.size());
    buffer[name.size()] = u'\0';
    return static_cast<std::uint32_t>(name.size());
  }
  name.copy(buffer, size - 1);
  buffer[size - 1] = u'\0';
  return size;
}

}  // namespace platform
