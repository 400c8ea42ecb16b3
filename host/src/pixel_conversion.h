// Pixel conversions shared by the shared images and the standard image
// routines: grey, ordered dithering to one bit, bits of the bitonal formats,
// alpha over white (a pixel, or a whole row in place), and the nearest entry
// of a 256-colour table. Small and inline: they run for every pixel.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "host/bitonal_formats.h"
#include "host/image_sources.h"
#include "host/types.h"

namespace tarvex {

// The grey rule: (R x 30 + G x 59 + B x 11) / 100 in integers.
inline int grey_of(int r, int g, int b) { return (r * 30 + g * 59 + b * 11) / 100; }
inline int grey_of(const HT_Image_Pixel& p) { return grey_of(p.r, p.g, p.b); }

// The 8 x 8 Bayer matrix: thresholds 0 to 63, each once.
// clang-format off
inline constexpr std::array<std::array<std::uint8_t, 8>, 8> bayer_matrix{{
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

// Ordered dithering to one bit: a pixel of device column x and row y is ink
// when its grey is below the threshold there. Grey 0 is always ink, grey 255
// never; a two-level image comes out as it is.
inline bool dithered_ink(int grey, std::int64_t x, std::int64_t y) {
  // Thresholds 2 to 254 in steps of 4: grey 0 is below all, 255 below none.
  const int threshold =
      bayer_matrix[static_cast<std::size_t>(y & 7)][static_cast<std::size_t>(x & 7)] * 4 + 2;
  return grey < threshold;
}

// Alpha laid over white paper.
inline HT_Image_Pixel over_white(const HT_Image_Pixel& p) {
  if (p.a == 255) return p;
  const int a = p.a, paper = 255 * (255 - a);
  auto mix = [&](int c) { return static_cast<std::uint8_t>((c * a + paper + 127) / 255); };
  return {mix(p.r), mix(p.g), mix(p.b), 255};
}

// The n pixels of a row laid over white in place. Rows are mostly opaque:
// a run of pixels is first tested whole (its bytes ANDed together eight
// pixels a step) and only a run with alpha is mixed pixel by pixel.
inline void over_white_row(HT_Image_Pixel* row, std::size_t n) {
  static_assert(sizeof(HT_Image_Pixel) == 4, "a pixel is four bytes");
  constexpr std::size_t run = 64;  // pixels tested together
  for (std::size_t from = 0; from < n; from += run) {
    const std::size_t to = n - from < run ? n : from + run;
    std::uint64_t all[4] = {~std::uint64_t{0}, ~std::uint64_t{0}, ~std::uint64_t{0},
                            ~std::uint64_t{0}};
    std::size_t k = from;
    for (; k + 8 <= to; k += 8) {
      std::uint64_t v[4];
      std::memcpy(v, row + k, sizeof v);
      for (int w = 0; w < 4; ++w) all[w] &= v[w];
    }
    bool opaque = true;
    for (; k < to; ++k) opaque = opaque && row[k].a == 255;
    const std::uint64_t both = all[0] & all[1] & all[2] & all[3];
    unsigned char bytes[sizeof both];
    std::memcpy(bytes, &both, sizeof both);
    constexpr std::size_t alpha = offsetof(HT_Image_Pixel, a);
    if (opaque && bytes[alpha] == 255 && bytes[alpha + 4] == 255) continue;
    for (k = from; k < to; ++k)
      if (row[k].a != 255) row[k] = over_white(row[k]);
  }
}

using bitonal_format = HT_Bitonal_Format;
inline const bitonal_format* find_bitonal_format(int code) { return HD_Find_Bitonal_Format(code); }

// Ink of pixel x of a bitonal row in that format.
bool bitonal_ink(const bitonal_format& f, const unsigned char* row, std::int64_t x);
// Sets pixel x of a bitonal row (cleared to paper before) to ink.
void set_bitonal_ink(const bitonal_format& f, unsigned char* row, std::int64_t x);
// The byte of a row in that format that holds paper only.
inline unsigned char bitonal_paper_byte(const bitonal_format& f) {
  return f.set_bit_is_ink ? 0x00 : 0xFF;
}

// The nearest entry of a table of 256 colours by squared RGB distance (the
// lowest index on a tie), searched from first_index; remembers recent
// answers so that a run of equal colours costs one search.
class nearest_color {
 public:
  nearest_color(const HT_RGB32* table, int first_index) : m_table(table), m_first(first_index) {}
  int index_of(std::uint8_t r, std::uint8_t g, std::uint8_t b);

 private:
  static constexpr std::size_t cache_size = 4096;
  const HT_RGB32* m_table;
  int m_first;
  std::array<std::uint32_t, cache_size> m_keys{};  // colour + 1, 0 when empty
  std::array<std::uint8_t, cache_size> m_values{};
};

}  // namespace tarvex
