// The system's ANSI code page on Windows: WideCharToMultiByte(CP_ACP) with
// '?' for what the code page lacks and no best-fit mapping.
#include <windows.h>

#include "platform/platform.h"
#include "wide.h"

namespace platform {

std::string to_ansi(const std::u16string& text) {
  if (text.empty()) return {};
  const int units = static_cast<int>(text.size());
  const int size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, detail::wide(text), units,
                                       nullptr, 0, "?", nullptr);
  if (size <= 0) return {};
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, detail::wide(text), units, out.data(), size,
                      "?", nullptr);
  return out;
}

}  // namespace platform
