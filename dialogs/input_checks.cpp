// The margin value check and the decimal texts of the margin boxes.
#include "dialogs/input_checks.h"

#include <limits>

namespace tvk3::dialogs {
namespace {

// White space as the C library's isspace sees it in the "C" locale.
constexpr bool is_space(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }
constexpr bool is_digit(char16_t c) { return c >= u'0' && c <= u'9'; }

}  // namespace

std::int32_t leading_integer(std::u16string_view text) {
  std::size_t i = 0;
  while (i < text.size() && is_space(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  // Summed as a negative number so that the lowest value fits too.
  constexpr std::int64_t lowest = std::numeric_limits<std::int32_t>::min();
  std::int64_t magnitude = 0;
  for (; i < text.size() && is_digit(text[i]); ++i) {
    magnitude = magnitude * 10 + (text[i] - u'0');
    if (magnitude > -lowest) magnitude = -lowest;
  }
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value > std::numeric_limits<std::int32_t>::max())
    return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(value);
}

margin_result check_margin(std::u16string& text) {
  const std::int32_t v = leading_integer(text);
  if (v < margin_min) {
    text = u"0";
    return {margin_min, true};
  }
  if (v > margin_max) {
    text = u"200";
    return {margin_max, true};
  }
  if (v == 0 && text != u"0") {
    text = u"0";
    return {0, true};
  }
  return {v, false};
}

std::u16string decimal_text(std::int32_t value) {
  const std::string narrow = std::to_string(value);
  return {narrow.begin(), narrow.end()};
}

}  // namespace tvk3::dialogs
