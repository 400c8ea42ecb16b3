// The host's global tables that drivers read through TARVEX: the standard line
// pattern lengths (from the host's line pattern table) and the standard 8 x 8
// fill patterns. Constant data: safe from any thread.
#include "host/tarvex.h"

#include <array>

#include "line_patterns.h"

namespace {

struct fill_pattern_row {
  int code;
  const char* name;
  HT_Tarvex_Globals::fill_rows rows;  // top row first, bit 7 the leftmost pixel
};

// clang-format off
constexpr std::array<fill_pattern_row, HT_Tarvex_Globals::fill_pattern_count> fill_patterns{{
  // code name                    row 0 .. row 7
  {64, "solid",                  {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
  {65, "half tone (checker)",    {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}},
  {66, "cross-hatch",            {0xFF, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}},
  {67, "diagonal cross-hatch",   {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81}},
  {68, "horizontal lines",       {0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
  {69, "diagonal rising right",  {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}},
  {70, "diagonal falling right", {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01}},
  {71, "sparse dots",            {0x80, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00}},
  {72, "vertical lines",         {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}},
}};
// clang-format on

constexpr bool fill_codes_in_order() {
  for (std::size_t i = 0; i < fill_patterns.size(); ++i)
    if (fill_patterns[i].code != HT_Tarvex_Globals::first_fill_code + static_cast<int>(i))
      return false;
  return true;
}
static_assert(fill_codes_in_order(), "one row per fill code, 64 first");
static_assert(HT_Tarvex_Globals::line_pattern_count <= tarvex::line_patterns.size(),
              "every standard line pattern code has its pattern");

const HT_Tarvex_Globals globals;

}  // namespace

std::uint16_t HT_Tarvex_Globals::line_pattern_length(int code) const {
  if (code < 0 || code >= line_pattern_count) return 0;
  return tarvex::line_patterns[static_cast<std::size_t>(code)].length;
}

const std::uint8_t* HT_Tarvex_Globals::fill_pattern(int code) const {
  const int index = code - first_fill_code;
  if (index < 0 || index >= fill_pattern_count) return nullptr;
  return fill_patterns[static_cast<std::size_t>(index)].rows.data();
}

const HT_Tarvex_Globals& HD_Tarvex_Globals() { return globals; }
