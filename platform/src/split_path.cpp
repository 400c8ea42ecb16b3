// Splits a path into drive, directory, base name and extension as the
// run-time library's _wsplitpath does; '\\' and '/' both separate folders.
#include "platform/platform.h"

namespace platform {
namespace {

bool is_drive_letter(char16_t unit) {
  return (unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z');
}

}  // namespace

split_path_parts split_path(const std::u16string& path) {
  split_path_parts parts;
  std::size_t start = 0;
  if (path.size() >= 2 && is_drive_letter(path[0]) && path[1] == u':') {
    parts.drive = path.substr(0, 2);
    start = 2;
  }
  const std::size_t last_separator = path.find_last_of(u"\\/");
  std::size_t name_start = start;
  if (last_separator != std::u16string::npos && last_separator >= start) {
    parts.directory = path.substr(start, last_separator + 1 - start);
    name_start = last_separator + 1;
  }
  const std::u16string file = path.substr(name_start);
  const std::size_t dot = file.rfind(u'.');
  if (dot == std::u16string::npos) {
    parts.name = file;
  } else {
    parts.name = file.substr(0, dot);
    parts.extension = file.substr(dot);
  }
  return parts;
}

}  // namespace platform
