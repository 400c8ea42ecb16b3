// The printf-style engine behind HT_String::Format, on UTF-16 text. Numbers are
// formatted by the C library's snprintf (mingw's C99-conforming one on Windows,
// see CMakeLists.txt), so "%f", "%.1f" and "%ld" give the same bytes everywhere.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/string.h"

namespace {

// One parsed % directive. HT_Format_V fills it from the UTF-16 format; numeric conversions turn it
// back into a narrow format through c_directive, while text conversions read its fields directly.
struct directive {
  std::string flags;
  int width = -1;      // -1: none
  int precision = -1;  // -1: none
  enum class length { none, hh, h, l, ll, z } size = length::none;
};

bool is_digit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Reads a decimal number starting at text[i]; advances i.
int read_number(const char16_t* text, std::size_t& i) {
  // Digits stop counting once the value has six of them but are still consumed, so 1234567 gives
  // 123456 and the result can't overflow. Without any digit the result is 0.
  long value = 0;
  while (is_digit(text[i])) {
    if (value < 100000) value = value * 10 + (text[i] - u'0');
    ++i;
  }
  return static_cast<int>(value);
}

// The caller's own length modifier is replaced by the one passed in: "%-08hd" with length "ll"
// becomes "%-08lld", matching the widened argument.
std::string c_directive(const directive& d, const char* length, char conversion) {
  std::string out = "%" + d.flags;
  if (d.width >= 0) out += std::to_string(d.width);
  if (d.precision >= 0) out += "." + std::to_string(d.precision);
  out += length;
  out += conversion;
  return out;
}

// snprintf into a string of the exact size needed.
template <class T>
std::string c_format(const std::string& format, T value) {
  char small[128];
  const int needed = std::snprintf(small, sizeof small, format.c_str(), value);
  if (needed < 0) return {};
  // snprintf's count leaves out the terminator, so a count equal to the buffer size means the text
  // was cut and needs the larger buffer.
  if (static_cast<std::size_t>(needed) < sizeof small)
    return std::string(small, static_cast<std::size_t>(needed));
  std::string big(static_cast<std::size_t>(needed) + 1, '\0');
  std::snprintf(big.data(), big.size(), format.c_str(), value);
  big.resize(static_cast<std::size_t>(needed));
  return big;
}

void append_ascii(std::u16string& out, const std::string& text) {
  // Going through unsigned char keeps a byte above 127 from being sign-extended into a 0xFFxx
  // unit.
  for (char c : text) out += static_cast<char16_t>(static_cast<unsigned char>(c));
}

// Text conversions (%s, %c): precision cuts, width pads with spaces.
void append_padded(std::u16string& out, std::u16string_view text, const directive& d) {
  // Both limits count UTF-16 units, and the cut comes before the padding: "%5.2s" with "abc" gives
  // three spaces and "ab".
  if (d.precision >= 0 && text.size() > static_cast<std::size_t>(d.precision)) {
    text = text.substr(0, static_cast<std::size_t>(d.precision));
  }
  const std::size_t width = d.width > 0 ? static_cast<std::size_t>(d.width) : 0;
  const std::size_t pad = width > text.size() ? width - text.size() : 0;
  const bool left = d.flags.find('-') != std::string::npos;
  if (!left) out.append(pad, u' ');
  out += text;
  if (left) out.append(pad, u' ');
}

// Takes one argument and, through the reference, moves the caller's list past it. Types shorter
// than int arrive promoted to int and are cut back here, so "%hhd" with 300 prints 44.
long long signed_argument(directive::length size, std::va_list& args) {
  using length = directive::length;
  switch (size) {
    case length::hh:
      return static_cast<signed char>(va_arg(args, int));
    case length::h:
      return static_cast<short>(va_arg(args, int));
    case length::l:
      return va_arg(args, long);
    case length::ll:
      return va_arg(args, long long);
    case length::z:
      return static_cast<long long>(va_arg(args, std::size_t));
    case length::none:
      break;
  }
  return va_arg(args, int);
}

// Widening from the unsigned type fills with zeros: with a 32-bit int, "%x" of -1 prints eight f
// digits, not sixteen.
unsigned long long unsigned_argument(directive::length size, std::va_list& args) {
  using length = directive::length;
  switch (size) {
    case length::hh:
      return static_cast<unsigned char>(va_arg(args, unsigned));
    case length::h:
      return static_cast<unsigned short>(va_arg(args, unsigned));
    case length::l:
      return va_arg(args, unsigned long);
    case length::ll:
      return va_arg(args, unsigned long long);
    case length::z:
      return va_arg(args, std::size_t);
    case length::none:
      break;
  }
  return va_arg(args, unsigned);
}

}  // namespace

std::u16string HT_Format_V(const char16_t* format, std::va_list args) {
  std::u16string out;
  if (format == nullptr) return out;
  // A copy that the helpers can take arguments from on every ABI (va_list may be an array).
  std::va_list ap;
  va_copy(ap, args);
  for (std::size_t i = 0; format[i] != u'\0';) {
    if (format[i] != u'%') {
      out += format[i++];
      continue;
    }
    // Remembers where the % stands, so a directive that can't be carried out can be copied whole.
    const std::size_t start = i++;
    if (format[i] == u'%') {
      out += u'%';
      ++i;
      continue;
    }
    directive d;
    // Zeros in front are taken as flags before the width is read: "%08d" has flag 0 and width 8.
    while (format[i] == u'-' || format[i] == u'+' || format[i] == u' ' || format[i] == u'#' ||
           format[i] == u'0') {
      d.flags += static_cast<char>(format[i++]);
    }
    if (format[i] == u'*') {
      ++i;
      const int width = va_arg(ap, int);
      // As in C, a negative width argument means left-aligned. INT32_MIN has no positive
      // counterpart in an int, so it becomes width 0.
      if (width < 0) {
        d.flags += '-';
        d.width = width == INT32_MIN ? 0 : -width;
      } else {
        d.width = width;
      }
    } else if (is_digit(format[i])) {
      d.width = read_number(format, i);
    }
    if (format[i] == u'.') {
      ++i;
      if (format[i] == u'*') {
        ++i;
        const int precision = va_arg(ap, int);
        // A negative precision argument counts as no precision at all, as in C.
        d.precision = precision < 0 ? -1 : precision;
      } else {
        // A point without digits means precision 0, so "%.f" prints no decimals.
        d.precision = read_number(format, i);
      }
    }
    using length = directive::length;
    if (format[i] == u'h') {
      ++i;
      d.size = length::h;
      if (format[i] == u'h') {
        ++i;
        d.size = length::hh;
      }
    } else if (format[i] == u'l') {
      ++i;
      d.size = length::l;
      if (format[i] == u'l') {
        ++i;
        d.size = length::ll;
      }
    } else if (format[i] == u'z') {
      ++i;
      d.size = length::z;
    }
    const char16_t conversion = format[i];
    if (conversion == u'\0') {
      // A cut-off directive is kept as written.
      out.append(format + start, format + i);
      // Leaves the format loop; stepping on would read past the terminator.
      break;
    }
    ++i;
    switch (conversion) {
      case u's': {
        // The argument is UTF-16 text whatever length modifier was given. The substitute for null
        // is cut and padded like other text.
        const char16_t* text = va_arg(ap, const char16_t*);
        append_padded(out, text ? std::u16string_view(text) : std::u16string_view(u"(null)"), d);
        break;
      }
      case u'c': {
        const char16_t unit = static_cast<char16_t>(va_arg(ap, int));
        directive no_precision = d;
        // Precision doesn't apply to a single character; otherwise "%.0c" would print nothing.
        no_precision.precision = -1;
        append_padded(out, std::u16string_view(&unit, 1), no_precision);
        break;
      }
      case u'd':
      case u'i':
        append_ascii(out, c_format(c_directive(d, "ll", 'd'), signed_argument(d.size, ap)));
        break;
      case u'u':
      case u'x':
      case u'X':
      case u'o':
        append_ascii(out, c_format(c_directive(d, "ll", static_cast<char>(conversion)),
                                   unsigned_argument(d.size, ap)));
        break;
      case u'f':
      case u'F':
      case u'e':
      case u'E':
      case u'g':
      case u'G':
        // A float argument arrives as a double, and a length modifier is dropped, so "%lf" equals
        // "%f".
        append_ascii(
            out, c_format(c_directive(d, "", static_cast<char>(conversion)), va_arg(ap, double)));
        break;
      default:
        // Unknown conversion: shown as written, nothing taken from the arguments.
        out.append(format + start, format + i);
        break;
    }
  }
  va_end(ap);
  return out;
}

void HT_String::Format(const char16_t* format, ...) {
  std::va_list args;
  va_start(args, format);
  // The new text is complete before the old one is replaced, so an argument may point into this
  // string's own text.
  m_text = HT_Format_V(format, args);
  va_end(args);
}
