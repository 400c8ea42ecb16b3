// A test module whose load succeeds: its entry logs attach and detach, it
// keeps the handle its attach received, and its strings and translations come
// from the files its .rc shares.
#include "../test_events.h"
#include "module_translations.h"
#include "platform/module_entry.h"
#include "platform/resource_records.h"

namespace {

#define STRING_ENTRY(id, text) TVK3_STRING_ENTRY(id, text)
constexpr platform_string_entry ok_module_strings[] = {
#include "ok_module_strings.def"
};
#undef STRING_ENTRY

constexpr auto ok_module_translations = platform::translations_from_pairs({OK_MODULE_TRANSLATIONS});

platform::module_handle attached_self = nullptr;

bool attach(platform::module_handle self) {
  attached_self = self;
  platform_test::record_module_event("ok:attach");
  return true;
}

void detach(platform::module_handle) { platform_test::record_module_event("ok:detach"); }

}  // namespace

TVK3_DEFINE_STRING_TABLE(ok_module_strings)
TVK3_DEFINE_VERSION_RECORD(ok_module_translations)
TVK3_DEFINE_MODULE_ENTRY(attach, detach)

extern "C" TVK3_EXPORT_SYMBOL platform::module_handle ok_module_attached_self() { return attached_self; }
