// The resource module's string table for POSIX builds: the by-line format and
// the error texts. On Windows the same texts come from resource_module.rc.
#include "platform/resource_records.h"

namespace {
constexpr platform_string_entry resource_strings[] = {
#define STRING_ENTRY(id, text) {id, u"" text},
#include "module/shared_strings.def"
#undef STRING_ENTRY
};
}  // namespace

TVK3_DEFINE_STRING_TABLE(resource_strings)
