// Pixel conversions shared by the shared images and the standard image
// routines: grey, ordered dithering to one bit, bits of the bitonal formats,
// alpha over white, and the nearest entry of a 256-colour table.
#pragma once

#include <array>
#include <cstdint>

#include "host/bitonal_formats.h"
#include "host/image_sources.h"
#include "host/types.h"

namespace tarvex {

// The grey rule: (R x 30 + G x 59 + B x 11) / 100 in integers.
inline int grey_of(int r, int g, int b) { return (r * 30 + g * 59 + b * 11) / 100; }
inline int grey_of(const HT_Image_Pixel& p) { return grey_of(p.r, p.g, p.b); }

// Ordered dithering to one bit: a pixel of device column x and row y is ink
// when its grey is below the threshold there. Grey 0 is always ink, grey 255
// never; a two-level image comes out as it is.
bool dithered_ink(int grey, std::int64_t x, std::int64_t y);

// Alpha laid over white paper.
HT_Image_Pixel over_white(const HT_Image_Pixel& p);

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
