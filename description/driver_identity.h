// The pieces of the module's identity that the plotter definition reports:
// the module's own path, the model file beside it, the by-line and the
// locale text of the module's version resource.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/version.h"

namespace tvk3 {

inline constexpr char16_t driver_version[] = u"" TVK3_FILE_VERSION_TEXT;
inline constexpr char16_t brand_word[] = u"BRELLAMOND";

// The by-line: the format's "%s" replaced by the brand word; every other
// character is copied as it stands (the format is never run through printf).
std::u16string by_line_from_format(std::u16string_view format);

// The model file of a module: drive, folder and base name of the path with
// the extension ".DRC"; folder and name are each cut at 255 characters.
std::u16string model_file_path(const std::u16string& module_path);

// "%X" of the first translation entry, then ",%X" of each further one.
std::u16string locale_text(const std::vector<std::uint32_t>& translations);

// The version translations of a file as a locale text; nothing when the
// file has no version information or it holds no translation value.
std::optional<std::u16string> file_locale(const std::u16string& path);

}  // namespace tvk3
