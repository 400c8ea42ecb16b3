// The host's bitonal pixel-buffer formats: which bit of a byte holds the
// leftmost pixel and which bit value is ink. A bitonal image action carries
// its format code; the standard routines convert between the formats.
#pragma once

#include <array>

struct HT_Bitonal_Format {
  int code;
  bool most_significant_first;
  bool set_bit_is_ink;
};

// clang-format off
inline constexpr std::array<HT_Bitonal_Format, 4> HT_Bitonal_Formats{{
  // code  most significant bit first  a set bit is ink
  {0,      true,                       false},
  {1,      false,                      true},
  {2,      true,                       true},
  {3,      false,                      false},
}};
// clang-format on

// The format of that code, or null when the host has none.
constexpr const HT_Bitonal_Format* HD_Find_Bitonal_Format(int code) {
  for (const HT_Bitonal_Format& f : HT_Bitonal_Formats)
    if (f.code == code) return &f;
  return nullptr;
}
