// Rows turned end for end by whole pixels (see row_mirroring.h).
#include "driver/row_mirroring.h"

#include <array>
#include <cstring>

namespace tvk3 {

namespace {

// Each byte with its eight bits in the opposite order.
constexpr std::array<unsigned char, 256> reversed_bits = [] {
  std::array<unsigned char, 256> table{};
  for (unsigned v = 0; v < 256; ++v) {
    unsigned r = 0;
    for (unsigned bit = 0; bit < 8; ++bit)
      if ((v & (1u << bit)) != 0) r |= 0x80u >> bit;
    table[v] = static_cast<unsigned char>(r);
  }
  return table;
}();

}  // namespace

void mirror_bit_row(const unsigned char* input, std::size_t input_bytes, std::size_t pixels,
                    unsigned char* output) {
  const std::size_t bytes = (pixels + 7) / 8;
  if (bytes == 0) return;
  // The bytes in the opposite order, each with its bits turned: bit j of
  // that row is input bit 8 * bytes - 1 - j. The row's padding (the bits past
  // the last pixel) now leads by `shift` bits, so the row moves left by them.
  const auto at = [&](std::size_t k) -> unsigned {
    const std::size_t from = bytes - 1 - k;
    return from < input_bytes ? reversed_bits[input[from]] : 0u;
  };
  const unsigned shift = static_cast<unsigned>(8 * bytes - pixels);
  unsigned current = at(0);
  for (std::size_t k = 0; k < bytes; ++k) {
    const unsigned next = k + 1 < bytes ? at(k + 1) : 0u;
    output[k] =
        static_cast<unsigned char>(shift == 0 ? current : (current << shift | next >> (8 - shift)));
    current = next;
  }
}

void mirror_byte_row(const unsigned char* input, std::size_t input_bytes, std::size_t pixels,
                     unsigned char* output) {
  for (std::size_t i = 0; i < pixels; ++i) {
    const std::size_t from = pixels - 1 - i;
    output[i] = from < input_bytes ? input[from] : 0;
  }
}

void mirror_quad_row(const unsigned char* input, std::size_t input_bytes, std::size_t pixels,
                     unsigned char* output) {
  const std::size_t held = input_bytes / 4;
  for (std::size_t i = 0; i < pixels; ++i) {
    const std::size_t from = pixels - 1 - i;
    if (from < held)
      std::memcpy(output + 4 * i, input + 4 * from, 4);
    else
      std::memset(output + 4 * i, 255, 4);
  }
}

}  // namespace tvk3
