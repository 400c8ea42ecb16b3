// The host's global tables that drivers read: the standard line pattern
// lengths (one 16-bit length in hundredths of an inch per line pattern code
// 0..16) and the standard 8 x 8 fill patterns (eight row bytes per fill code
// 64..72, top row first, bit 7 the leftmost pixel). Reach them as
// TARVEX.line_pattern_length(code) and TARVEX.fill_pattern(code).
//
// Fill codes: 64 solid, 65 half tone (checker), 66 cross-hatch, 67 diagonal
// cross-hatch, 68 horizontal lines, 69 diagonal rising to the right, 70
// diagonal falling to the right, 71 sparse dots, 72 vertical lines.
// Line pattern 0 is solid (length 0); 1..16 repeat every 25 to 150 hundredths
// of an inch (host/src/line_patterns.h has the dashes of every code).
#pragma once

#include <array>
#include <cstdint>

class HT_Tarvex_Globals {
 public:
  static constexpr int line_pattern_count = 17;
  static constexpr int first_fill_code = 64;
  static constexpr int fill_pattern_count = 9;
  using fill_rows = std::array<std::uint8_t, 8>;

  // Length of one repetition of the pattern, hundredths of an inch; 0 outside 0..16.
  std::uint16_t line_pattern_length(int code) const;
  // The pattern's eight row bytes, or null outside 64..72.
  const std::uint8_t* fill_pattern(int code) const;
};

// The host's globals (a function, so that the DLL's data is reached the same
// way on every platform).
const HT_Tarvex_Globals& HD_Tarvex_Globals();
#define TARVEX (HD_Tarvex_Globals())
