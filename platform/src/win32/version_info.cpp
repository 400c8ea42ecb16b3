// Version information on Windows: GetFileVersionInfoSizeW, GetFileVersionInfoW
// and VerQueryValueW on "\VarFileInfo\Translation".
#include <windows.h>

#include <cstring>

#include "platform/platform.h"
#include "wide.h"

namespace platform {

// Zero means failure: the file cannot be read or carries no version resource. file_version_info
// relies on this to stop early.
std::uint32_t file_version_info_size(const std::u16string& path) {
  DWORD ignored = 0;
  return GetFileVersionInfoSizeW(detail::wide(path), &ignored);
}

bool file_version_info(const std::u16string& path, std::vector<std::uint8_t>& block) {
  block.clear();
  const std::uint32_t size = file_version_info_size(path);
  if (size == 0) return false;
  block.resize(size);
  if (!GetFileVersionInfoW(detail::wide(path), 0, size, block.data())) {
    // A failed read leaves the block empty, not full of zeros, and query_translations rejects an
    // empty block.
    block.clear();
    return false;
  }
  return true;
}

bool query_translations(const std::vector<std::uint8_t>& block,
                        std::vector<std::uint32_t>& translations) {
  translations.clear();
  if (block.empty()) return false;
  // VerQueryValueW takes a writable block; work on a copy of the caller's.
  std::vector<std::uint8_t> copy = block;
  void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(copy.data(), L"\\VarFileInfo\\Translation", &value, &length) ||
      value == nullptr || length < sizeof(std::uint32_t)) {
    return false;
  }
  // The length is in bytes, so 8 bytes give two translations. The value points into the local copy
  // of the block and must be copied out before returning. Each entry keeps the language in its low
  // word and the code page in its high word, as in 0x04B00411.
  translations.resize(length / sizeof(std::uint32_t));
  std::memcpy(translations.data(), value, translations.size() * sizeof(std::uint32_t));
  return true;
}

}  // namespace platform
