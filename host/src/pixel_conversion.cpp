// Pixel conversions shared by the shared images and the standard image
// routines (see pixel_conversion.h).
#include "pixel_conversion.h"

namespace tarvex {
namespace {
// Reads and writes single pixels of one-bit rows, with bit_of turning a pixel's place within its
// byte into a mask for either bit order, and finds the nearest table colour through a cache of
// earlier answers.
unsigned char bit_of(const bitonal_format& f, std::int64_t x) {
  const int shift = static_cast<int>(x & 7);
  return static_cast<unsigned char>(f.most_significant_first ? 0x80 >> shift : 1 << shift);
}
}  // namespace

bool bitonal_ink(const bitonal_format& f, const unsigned char* row, std::int64_t x) {
  const bool set = (row[x >> 3] & bit_of(f, x)) != 0;
  return set == f.set_bit_is_ink;
}

void set_bitonal_ink(const bitonal_format& f, unsigned char* row, std::int64_t x) {
  unsigned char& byte = row[x >> 3];
  if (f.set_bit_is_ink)
    byte = static_cast<unsigned char>(byte | bit_of(f, x));
  else
    byte = static_cast<unsigned char>(byte & ~bit_of(f, x));
}

int nearest_color::index_of(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  const std::uint32_t color = (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
  // The product wraps at 32 bits and its top 12 bits pick one of the 4096 slots.
  const std::size_t slot = ((color * 2654435761U) >> 20) & (cache_size - 1);
  // The added 1 keeps black, colour 0, from matching an empty slot.
  if (m_keys[slot] == color + 1) return m_values[slot];
  int best = m_first;
  long best_distance = -1;
  for (int i = m_first; i < 256; ++i) {
    const HT_RGB32& c = m_table[i];
    const long dr = c.r - r, dg = c.g - g, db = c.b - b;
    const long distance = dr * dr + dg * dg + db * db;
    // Strictly less, so the lowest index wins a tie.
    if (best_distance < 0 || distance < best_distance) {
      best = i;
      best_distance = distance;
      if (distance == 0) break;
    }
  }
  m_keys[slot] = color + 1;
  m_values[slot] = static_cast<std::uint8_t>(best);
  return best;
}

}  // namespace tarvex
