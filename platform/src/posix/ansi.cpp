// The ANSI code page on POSIX is code page 1252.
#include "platform/platform.h"

namespace platform {

std::string to_ansi(const std::u16string& text) { return to_cp1252(text); }

}  // namespace platform
