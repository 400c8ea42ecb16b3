// A test module with a single translation, no strings and no entry.
#include "module_translations.h"
#include "platform/resource_records.h"

namespace {

constexpr auto one_translation =
    platform::translations_from_pairs({ONE_TRANSLATION_MODULE_TRANSLATIONS});

}  // namespace

TVK3_DEFINE_VERSION_RECORD(one_translation)

extern "C" TVK3_EXPORT_SYMBOL int one_translation_module_marker() { return 1; }
