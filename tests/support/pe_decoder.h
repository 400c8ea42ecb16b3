// A small decoder of HP-GL/2 encoded numbers for tests: reads the digits of
// one or more numbers (7-bit or 8-bit form) and undoes the sign fold. It
// rejects any byte outside the digit ranges and a number left unfinished.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tvk3_test {

// Decodes every number in bytes; nothing when the bytes are malformed.
inline std::optional<std::vector<std::int64_t>> decode_pe_numbers(const std::string& bytes,
                                                                   bool seven_bit) {
  const unsigned base = seven_bit ? 32 : 64;
  const unsigned final_low = seven_bit ? 95 : 191;
  std::vector<std::int64_t> values;
  std::uint64_t folded = 0;
  std::uint64_t scale = 1;
  bool open = false;
  for (char c : bytes) {
    const unsigned byte = static_cast<unsigned char>(c);
    if (scale > (std::uint64_t{1} << 40)) return std::nullopt;  // far too many digits
    if (byte >= 63 && byte < 63 + base) {
      folded += (byte - 63) * scale;
      scale *= base;
      open = true;
    } else if (byte >= final_low && byte < final_low + base) {
      folded += (byte - final_low) * scale;
      const auto value = static_cast<std::int64_t>(folded);
      values.push_back((value & 1) == 0 ? value / 2 : -(value - 1) / 2);
      folded = 0;
      scale = 1;
      open = false;
    } else {
      return std::nullopt;
    }
  }
  if (open) return std::nullopt;
  return values;
}

}  // namespace tvk3_test
