// The driver module's string table and version record for POSIX builds; on
// Windows the same texts and values come from module.rc.
#include "platform/resource_records.h"
#include "runtime/version.h"

namespace {
constexpr platform_string_entry module_strings[] = {
#define STRING_ENTRY(id, text) {id, u"" text},
#include "module/module_strings.def"
#include "module/shared_strings.def"
#undef STRING_ENTRY
};
constexpr std::uint32_t module_translations[] = {
    (static_cast<std::uint32_t>(TVK3_TRANSLATION_CODEPAGE) << 16) | TVK3_TRANSLATION_LANGUAGE};
}  // namespace

TVK3_DEFINE_STRING_TABLE(module_strings)
TVK3_DEFINE_VERSION_RECORD(module_translations)
