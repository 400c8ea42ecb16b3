// Version information on POSIX: the module's exported version record (see
// resource_records.h) serialised into a block, so that callers use the
// size / read / query steps of the Windows version API. The file is opened
// without running its entry: it is only read, not started.
//
// Block layout (native byte order): magic "TKVR", entry count, the entries.
#include <dlfcn.h>

#include <cstring>

#include "own_symbol.h"
#include "platform/platform.h"

namespace platform {
namespace {

constexpr std::uint32_t block_magic = 0x52564B54;  // "TKVR" in memory
constexpr std::size_t header_size = 2 * sizeof(std::uint32_t);

std::vector<std::uint8_t> read_block(const std::u16string& path) {
  const std::string file = to_utf8(path);
  void* handle = dlopen(file.c_str(), RTLD_LAZY | RTLD_LOCAL | RTLD_NOLOAD);
  if (handle == nullptr) handle = dlopen(file.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (handle == nullptr) return {};
  std::vector<std::uint8_t> block;
  const auto* record = static_cast<const platform_version_record*>(
      detail::own_symbol(handle, TVK3_VERSION_RECORD_SYMBOL));
  if (record != nullptr) {
    const std::uint32_t count = record->translations != nullptr ? record->count : 0;
    block.resize(header_size + count * sizeof(std::uint32_t));
    std::memcpy(block.data(), &block_magic, sizeof block_magic);
    std::memcpy(block.data() + sizeof block_magic, &count, sizeof count);
    if (count > 0) {
      std::memcpy(block.data() + header_size, record->translations, count * sizeof(std::uint32_t));
    }
  }
  dlclose(handle);
  return block;
}

}  // namespace

std::uint32_t file_version_info_size(const std::u16string& path) {
  return static_cast<std::uint32_t>(read_block(path).size());
}

bool file_version_info(const std::u16string& path, std::vector<std::uint8_t>& block) {
  block = read_block(path);
  return !block.empty();
}

bool query_translations(const std::vector<std::uint8_t>& block,
                        std::vector<std::uint32_t>& translations) {
  translations.clear();
  if (block.size() < header_size) return false;
  std::uint32_t magic = 0, count = 0;
  std::memcpy(&magic, block.data(), sizeof magic);
  std::memcpy(&count, block.data() + sizeof magic, sizeof count);
  if (magic != block_magic || count == 0 ||
      block.size() != header_size + std::size_t{count} * sizeof(std::uint32_t)) {
    return false;
  }
  translations.resize(count);
  std::memcpy(translations.data(), block.data() + header_size, count * sizeof(std::uint32_t));
  return true;
}

}  // namespace platform
