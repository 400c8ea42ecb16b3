// The code page 1252 encoder of print jobs, the same on every platform: one
// byte per UTF-16 unit, '?' for what the code page lacks, no best-fit mapping,
// so both builds write the same bytes for the same text.
#include <array>
#include <cstdint>

#include "platform/platform.h"

namespace platform {
namespace {

// The characters of bytes 0x80 to 0x9F; 0 where the code page has none.
inline constexpr std::array<char16_t, 32> cp1252_high_controls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80-0x87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       // 0x88-0x8F
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90-0x97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,  // 0x98-0x9F
};
static_assert(cp1252_high_controls.size() == 0xA0 - 0x80);

char encode_unit(char16_t unit) {
  if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) return static_cast<char>(unit);
  if (unit >= 0x80 && unit < 0xA0) return '?';  // control units: not in the code page
  for (std::size_t i = 0; i < cp1252_high_controls.size(); ++i) {
    if (cp1252_high_controls[i] == unit) return static_cast<char>(0x80 + i);
  }
  return '?';
}

}  // namespace

void encode_cp1252(const char16_t* text, std::size_t length, unsigned char* out) {
  for (std::size_t i = 0; i < length; ++i) {
    const char16_t unit = text[i];
    out[i] = static_cast<unsigned char>(unit < 0x80 ? static_cast<char>(unit) : encode_unit(unit));
  }
}

std::string to_cp1252(const std::u16string& text) {
  std::string out(text.size(), '\0');
  encode_cp1252(text.data(), text.size(), reinterpret_cast<unsigned char*>(out.data()));
  return out;
}

}  // namespace platform
