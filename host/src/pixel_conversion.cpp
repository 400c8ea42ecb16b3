// Pixel conversions shared by the shared images and the standard image
// routines (see pixel_conversion.h).
#include "pixel_conversion.h"

namespace tarvex {
namespace {

// The 8 x 8 Bayer matrix: thresholds 0 to 63, each once.
// clang-format off
constexpr std::array<std::array<std::uint8_t, 8>, 8> bayer{{
  { 0, 32,  8, 40,  2, 34, 10, 42},
  {48, 16, 56, 24, 50, 18, 58, 26},
  {12, 44,  4, 36, 14, 46,  6, 38},
  {60, 28, 52, 20, 62, 30, 54, 22},
  { 3, 35, 11, 43,  1, 33,  9, 41},
  {51, 19, 59, 27, 49, 17, 57, 25},
  {15, 47,  7, 39, 13, 45,  5, 37},
  {63, 31, 55, 23, 61, 29, 53, 21},
}};
// clang-format on

}  // namespace

bool dithered_ink(int grey, std::int64_t x, std::int64_t y) {
  // Thresholds 2 to 254 in steps of 4: grey 0 is below all, 255 below none.
  const int threshold =
      bayer[static_cast<std::size_t>(y & 7)][static_cast<std::size_t>(x & 7)] * 4 + 2;
  return grey < threshold;
}

HT_Image_Pixel over_white(const HT_Image_Pixel& p) {
  if (p.a == 255) return p;
  const int a = p.a, paper = 255 * (255 - a);
  auto mix = [&](int c) { return static_cast<std::uint8_t>((c * a + paper + 127) / 255); };
  return {mix(p.r), mix(p.g), mix(p.b), 255};
}

namespace {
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
  const std::size_t slot = ((color * 2654435761U) >> 20) & (cache_size - 1);
  if (m_keys[slot] == color + 1) return m_values[slot];
  int best = m_first;
  long best_distance = -1;
  for (int i = m_first; i < 256; ++i) {
    const HT_RGB32& c = m_table[i];
    const long dr = c.r - r, dg = c.g - g, db = c.b - b;
    const long distance = dr * dr + dg * dg + db * db;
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
