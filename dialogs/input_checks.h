// The two input rules of the dialogs, free of any window: the margin value
// check (0 to 200 millimetres) and the user code rule (half-width digits).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tvk3::dialogs {

inline constexpr std::int32_t margin_min = 0;
inline constexpr std::int32_t margin_max = 200;

struct margin_result {
  std::int32_t value = 0;
  bool error = false;  // the text was replaced by "0" or "200"
};

// Checks one margin text: the leading decimal integer (white space skipped,
// an optional sign, digits up to the first other character; 0 when there is
// none) must lie in 0..200, and a 0 must be typed as exactly "0". On an
// error `text` becomes "0" or "200"; otherwise it stays as typed.
margin_result check_margin(std::u16string& text);

// The leading decimal integer of a text as the margin check reads it,
// saturated to the 32-bit range.
std::int32_t leading_integer(std::u16string_view text);

// True when every character is a half-width digit 0 to 9 (an empty code is valid).
constexpr bool user_code_is_valid(std::u16string_view code) {
  for (char16_t c : code)
    if (c < u'0' || c > u'9') return false;
  return true;
}

// The decimal text of a margin value as the dialogs show it.
std::u16string decimal_text(std::int32_t value);

}  // namespace tvk3::dialogs
