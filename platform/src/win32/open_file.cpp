// Opening a file for reading on Windows: _wfopen with the UTF-16 path.
#include <cstdio>

#include "platform/platform.h"
#include "wide.h"

namespace platform {

std::FILE* open_file_for_reading(const std::u16string& path) {
  return _wfopen(detail::wide(path), L"rb");
}

}  // namespace platform
