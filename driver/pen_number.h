// Pen numbers as the plot configuration writes them ("1", "12", ...): the
// pen palette, the monochrome pen and the configured pen widths read them.
#pragma once

#include <limits>
#include <string>

#include "host/string.h"

namespace tvk3 {

// Decimal digits after optional blanks and a sign; 0 when there are no
// digits, so that such a pen counts as unnumbered. Large values saturate.
inline int parse_pen_number(const HT_String& text) {
  const std::u16string& s = text.str();
  std::size_t i = 0;
  while (i < s.size() && (s[i] == u' ' || s[i] == u'\t')) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';
  long long value = 0;
  for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) {
    value = value * 10 + (s[i] - u'0');
    if (value > std::numeric_limits<int>::max()) value = std::numeric_limits<int>::max();
  }
  return static_cast<int>(negative ? -value : value);
}

}  // namespace tvk3
