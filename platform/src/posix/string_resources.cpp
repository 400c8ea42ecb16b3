// String resources on POSIX: the module's exported string table (see
// resource_records.h) read with LoadStringW's copy and terminator rules.
#include <algorithm>
#include <string_view>

#include "own_symbol.h"
#include "platform/platform.h"

namespace platform {

int load_string(module_handle module, unsigned id, char16_t* buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  buffer[0] = u'\0';
  const auto* table =
      static_cast<const platform_string_table*>(detail::own_symbol(module, TVK3_STRING_TABLE_SYMBOL));
  if (table == nullptr) return 0;
  for (unsigned i = 0; i < table->count; ++i) {
    const platform_string_entry& entry = table->entries[i];
    if (entry.id != id || entry.text == nullptr) continue;
    const std::u16string_view text(entry.text);
    const std::size_t copied = std::min(text.size(), static_cast<std::size_t>(size - 1));
    text.copy(buffer, copied);
    buffer[copied] = u'\0';
    return static_cast<int>(copied);
  }
  return 0;
}

}  // namespace platform
