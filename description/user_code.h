// The user code rule: what of a UserCode value the job carries. The driver
// keeps at most 15 characters of it (a NUL ends it, as in the driver's
// buffer); a kept code holding a double quote or a control character (below
// 0x20, or 0x7F) would end the PJL string or line, so it is sent empty.
#pragma once

#include <cstddef>
#include <string_view>

namespace tvk3 {

// The driver's user code buffer: 15 characters and the terminator.
inline constexpr std::size_t user_code_capacity = 16;
inline constexpr std::size_t user_code_max_length = user_code_capacity - 1;

// The part of a user code value that the driver keeps.
constexpr std::u16string_view user_code_kept(std::u16string_view value) {
  value = value.substr(0, user_code_max_length);
  return value.substr(0, value.find(u'\0'));
}

// True when the code can stand between the quotes of a PJL string.
constexpr bool user_code_is_safe(std::u16string_view code) {
  for (char16_t c : code)
    if (c == u'"' || c < 0x20 || c == 0x7F) return false;
  return true;
}

// What the job sends between the quotes of USERCODE="...": the kept code,
// or nothing when the kept code is unsafe.
constexpr std::u16string_view user_code_sent(std::u16string_view value) {
  const std::u16string_view kept = user_code_kept(value);
  return user_code_is_safe(kept) ? kept : std::u16string_view();
}

}  // namespace tvk3
