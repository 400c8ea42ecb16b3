// A module with a string table only, for reading error messages by code the
// way the host reads them from a driver's resource module.
#include "platform/resource_records.h"

namespace {

#define STRING_ENTRY(id, text) TVK3_STRING_ENTRY(id, text)
constexpr platform_string_entry message_strings[] = {
#include "message_strings.def"
};
#undef STRING_ENTRY

}  // namespace

TVK3_DEFINE_STRING_TABLE(message_strings)
