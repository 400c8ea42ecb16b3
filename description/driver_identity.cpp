// The module's identity texts.
#include "description/driver_identity.h"

#include <cstdio>

#include "platform/platform.h"

namespace tvk3 {

// Builds the texts that the plotter definition reports about the module, without keeping any state
// between calls. Most of it is plain string work; file_locale alone reads a file's version
// resource, stops with nullopt at the first step that fails, and passes the translation values it
// found to locale_text.
std::u16string by_line_from_format(std::u16string_view format) {
  std::u16string out;
  for (std::size_t i = 0; i < format.size(); ++i) {
    // Only "%s" is special: a "%" at the very end or before another character, as in "100%" or
    // "%d", is copied.
    if (format[i] == u'%' && i + 1 < format.size() && format[i + 1] == u's') {
      out += brand_word;
      ++i;
    } else {
      out += format[i];
    }
  }
  return out;
}

std::u16string model_file_path(const std::u16string& module_path) {
  constexpr std::size_t part_limit = 255;
  const platform::split_path_parts parts = platform::split_path(module_path);
  // The pieces are joined without adding separators, so drive and directory must bring their own.
  return parts.drive + parts.directory.substr(0, part_limit) + parts.name.substr(0, part_limit) +
         u".DRC";
}

std::u16string locale_text(const std::vector<std::uint32_t>& translations) {
  std::u16string out;
  for (std::size_t i = 0; i < translations.size(); ++i) {
    // The longest entry is a comma, eight digits and the terminator, 10 bytes. Digits are not
    // padded: 0x409 and 0x4E4 give "409,4E4".
    char hex[16];
    std::snprintf(hex, sizeof hex, i == 0 ? "%X" : ",%X", static_cast<unsigned>(translations[i]));
    for (const char* c = hex; *c; ++c) out += static_cast<char16_t>(*c);
  }
  return out;
}

std::optional<std::u16string> file_locale(const std::u16string& path) {
  if (platform::file_version_info_size(path) == 0) return std::nullopt;
  std::vector<std::uint8_t> block;
  if (!platform::file_version_info(path, block)) return std::nullopt;
  std::vector<std::uint32_t> translations;
  if (!platform::query_translations(block, translations)) return std::nullopt;
  return locale_text(translations);
}

}  // namespace tvk3
