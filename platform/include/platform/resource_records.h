// Lets a module define the string table and version record that stand in for
// its Windows resources on POSIX, from the same data its .rc file uses, so that
// every text and translation is written once. On Windows the macros only check
// the data; the .rc file provides the real resources.
//
// How to use it (one X-macro file shared by the .rc file and a .cpp file):
//
//   module_strings.def  - one line per string, no include guard:
//       STRING_ENTRY(7, " - by %s")
//       STRING_ENTRY(100, "リソースＤＬＬが不明です")
//     Texts are plain C string literals without a u/L prefix. Keep to the
//     escapes both compilers read alike (\n, \t, \\) and do not use '"'
//     inside a text. Save the file as UTF-8.
//
//   module_version.h    - the translations as (language, code page) pairs:
//       #define MODULE_TRANSLATIONS 0x0411, 0x04B0, 0x0409, 0x04E4
//
//   module.rc           - windres runs the C preprocessor over it. The texts
//     stay narrow literals: windres turns them into UTF-16 by the code page
//     pragma, whereas an L"..." literal would keep every UTF-8 byte as a unit:
//       #pragma code_page(65001)
//       #include "module_version.h"
//       STRINGTABLE
//       BEGIN
//       #define STRING_ENTRY(id, text) id, text
//       #include "module_strings.def"
//       #undef STRING_ENTRY
//       END
//       1 VERSIONINFO FILEVERSION 1,17,0,0 PRODUCTVERSION 1,17,0,0
//       BEGIN
//         BLOCK "VarFileInfo"
//         BEGIN
//           VALUE "Translation", MODULE_TRANSLATIONS
//         END
//       END
//
//   module_resources.cpp - built into the module on every platform:
//       #include "platform/resource_records.h"
//       #include "module_version.h"
//       namespace {
//       #define STRING_ENTRY(id, text) TVK3_STRING_ENTRY(id, text)
//       constexpr platform_string_entry module_strings[] = {
//       #include "module_strings.def"
//       };
//       #undef STRING_ENTRY
//       constexpr auto module_translations =
//           platform::translations_from_pairs({MODULE_TRANSLATIONS});
//       }  // namespace
//       TVK3_DEFINE_STRING_TABLE(module_strings)
//       TVK3_DEFINE_VERSION_RECORD(module_translations)
//
// The macros are used once per module, at namespace scope. The arrays must
// have static storage (namespace-scope constexpr, as above).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "platform/platform.h"

// One string of a table: TVK3_STRING_ENTRY(7, " - by %s") gives {7, u" - by %s"}.
#define TVK3_STRING_ENTRY(id, text) platform_string_entry{id, u"" text},

namespace platform {

// Packs (language, code page) pairs into the 32-bit translation entries of a
// version record: low word language, high word code page, in the order given.
template <std::size_t N>
constexpr std::array<std::uint32_t, N / 2> translations_from_pairs(const unsigned (&pairs)[N]) {
  static_assert(N % 2 == 0 && N > 0, "translations come as (language, code page) pairs");
  std::array<std::uint32_t, N / 2> entries{};
  for (std::size_t i = 0; i < N / 2; ++i) {
    entries[i] = (static_cast<std::uint32_t>(pairs[2 * i + 1] & 0xFFFFu) << 16) |
                 static_cast<std::uint32_t>(pairs[2 * i] & 0xFFFFu);
  }
  return entries;
}

}  // namespace platform

#if defined(_WIN32)
// The .rc file holds the resources; the arrays are only checked.
#  define TVK3_DEFINE_STRING_TABLE(array_name) \
    static_assert(std::size(array_name) > 0, "a string table needs strings");
#  define TVK3_DEFINE_VERSION_RECORD(array_name) \
    static_assert(std::size(array_name) > 0, "a version record needs a translation");
#else
// The exported records that platform::load_string and the version functions
// read (names TVK3_STRING_TABLE_SYMBOL and TVK3_VERSION_RECORD_SYMBOL).
#  define TVK3_DEFINE_STRING_TABLE(array_name)                                      \
    static_assert(std::size(array_name) > 0, "a string table needs strings");       \
    extern "C" TVK3_EXPORT_SYMBOL const platform_string_table tvk3_string_table = { \
        std::data(array_name), static_cast<unsigned>(std::size(array_name))};
#  define TVK3_DEFINE_VERSION_RECORD(array_name)                                        \
    static_assert(std::size(array_name) > 0, "a version record needs a translation");   \
    extern "C" TVK3_EXPORT_SYMBOL const platform_version_record tvk3_version_record = { \
        std::data(array_name), static_cast<unsigned>(std::size(array_name))};
#endif
