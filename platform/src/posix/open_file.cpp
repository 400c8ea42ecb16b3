// Opening a file for reading on POSIX: the UTF-16 path as UTF-8.
#include "platform/platform.h"

namespace platform {

std::FILE* open_file_for_reading(const std::u16string& path) {
  return std::fopen(to_utf8(path).c_str(), "rb");
}

}  // namespace platform
