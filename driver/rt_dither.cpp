// Dithering by comparison with per-cell limits (rt_dither_tables.h): one
// compare per pixel and component, no per-pixel table lookup, and the grey
// compared as its weighted sum, so without a division.
//
// Whole 16-pixel groups go through fixed-width loops over contiguous bytes,
// which the compiler turns into vector code: red, green, blue pixels are
// never read with a stride of three. A compare yields the pixel's bit of its
// plane byte (0x80 for the first pixel of eight) or 0; the eight bits of a
// plane byte then lie in distinct bytes of three words, and one
// multiplication adds (ORs) those bytes together.
#include "driver/rt_dither.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "driver/rt_dither_tables.h"

namespace tvk3 {
namespace {

using word = std::uint64_t;

// Bytes of one 16-pixel group of red, green, blue pixels.
constexpr std::size_t group_bytes = 48;

inline unsigned grey_sum(const unsigned char* p) { return 30u * p[0] + 59u * p[1] + 11u * p[2]; }

inline word load_word(const unsigned char* p) {
  word w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// bit when set, else 0, without a branch.
inline unsigned char bit_if(bool set, unsigned char bit) {
  return static_cast<unsigned char>(-static_cast<unsigned char>(set) & bit);
}

// The sum of the eight bytes of w; with distinct bits in each byte, their OR.
inline unsigned char or_of_bytes(word w) {
  return static_cast<unsigned char>((w * 0x0101010101010101ull) >> 56);
}

// A word with 0xFF in the bytes (in memory order) whose offset from the start
// of a pixel group, 8 * word_index + b, falls on component `component`.
constexpr word component_bytes(int word_index, int component) {
  std::array<unsigned char, 8> bytes{};
  for (int b = 0; b < 8; ++b)
    if ((8 * word_index + b) % 3 == component) bytes[static_cast<std::size_t>(b)] = 0xFF;
  return std::bit_cast<word>(bytes);
}
// [component][word]: the bytes of the three words of eight pixels.
constexpr std::array<std::array<word, 3>, 3> component_masks{{
    {{component_bytes(0, 0), component_bytes(1, 0), component_bytes(2, 0)}},
    {{component_bytes(0, 1), component_bytes(1, 1), component_bytes(2, 1)}},
    {{component_bytes(0, 2), component_bytes(1, 2), component_bytes(2, 2)}},
}};

// The bit of pixel c in its plane byte, for a group of 16 values and for a
// group of 16 red, green, blue pixels.
constexpr std::array<unsigned char, 16> make_pixel_bits() {
  std::array<unsigned char, 16> bits{};
  for (std::size_t c = 0; c < 16; ++c) bits[c] = static_cast<unsigned char>(0x80u >> (c % 8));
  return bits;
}
constexpr std::array<unsigned char, 16> pixel_bits = make_pixel_bits();

constexpr std::array<unsigned char, group_bytes> make_rgb_pixel_bits() {
  std::array<unsigned char, group_bytes> bits{};
  for (std::size_t i = 0; i < group_bytes; ++i) bits[i] = pixel_bits[i / 3];
  return bits;
}
constexpr std::array<unsigned char, group_bytes> rgb_pixel_bits = make_rgb_pixel_bits();

// Whether all 48 bytes of a group are 255: white, which sets no bit and has
// grey 255. Drawings are mostly such groups, so they skip the compares.
inline bool is_white_group(const unsigned char* rgb) {
  word all = ~word{0};
  for (std::size_t i = 0; i < group_bytes; i += 8) all &= load_word(rgb + i);
  return all == ~word{0};
}

// The grey weights 30, 59, 11 of the byte at offset i of a group and of the
// two bytes after it: weights[k][i] is the weight of byte i + k.
constexpr std::array<std::array<std::uint16_t, group_bytes>, 3> make_grey_weights() {
  std::array<std::array<std::uint16_t, group_bytes>, 3> weights{};
  constexpr std::uint16_t by_component[3] = {30, 59, 11};
  for (std::size_t k = 0; k < 3; ++k)
    for (std::size_t i = 0; i < group_bytes; ++i) weights[k][i] = by_component[(i + k) % 3];
  return weights;
}
constexpr std::array<std::array<std::uint16_t, group_bytes>, 3> grey_weights = make_grey_weights();

// sums[3 c] = 30 R + 59 G + 11 B of pixel c of the group; the entries between
// hold the same weighted sum of the three bytes from there (never above 25500
// either, as the weights of any three neighbours add up to 100). Reads the
// two bytes after the group too. The sums are made from three overlapping
// reads of the pixels, so all 48 lanes stay side by side.
inline void grey_sums_of_group(const unsigned char* rgb, std::uint16_t* sums) {
  for (std::size_t i = 0; i < group_bytes; ++i)
    sums[i] =
        static_cast<std::uint16_t>(rgb[i] * grey_weights[0][i] + rgb[i + 1] * grey_weights[1][i] +
                                   rgb[i + 2] * grey_weights[2][i]);
}

// A copy of the last group of a row with two bytes after it, so that
// grey_sums_of_group never reads past the row.
struct last_group {
  unsigned char bytes[group_bytes + 2] = {};
  explicit last_group(const unsigned char* rgb) { std::memcpy(bytes, rgb, group_bytes); }
};

// The plane bits of the last count (1 to 15) pixels of a row, one value each.
template <class Value, class Limit>
inline void put_partial_group(Value value, const Limit* limit, std::size_t count,
                              unsigned char* plane) {
  unsigned bits = 0;
  for (std::size_t c = 0; c < count; ++c)
    bits |= static_cast<unsigned>(value(c) < limit[c]) << (15 - c);
  plane[0] = static_cast<unsigned char>(bits >> 8);
  plane[1] = static_cast<unsigned char>(bits);
}

}  // namespace

void dither_values(const unsigned char* values, std::size_t step, std::size_t n, int row,
                   unsigned char* plane) {
  const unsigned r = static_cast<unsigned>(row) & 15;
  std::size_t x = 0;
  if (step == 1) {
    const std::uint8_t* limit = dither_byte_value_limits[r].data();
    for (; x + 16 <= n; x += 16, values += 16, plane += 2) {
      unsigned char bits[16];
      for (std::size_t c = 0; c < 16; ++c) bits[c] = bit_if(values[c] < limit[c], pixel_bits[c]);
      plane[0] = or_of_bytes(load_word(bits));
      plane[1] = or_of_bytes(load_word(bits + 8));
    }
  } else {
    const std::uint8_t* limit = dither_byte_value_limits[r].data();
    for (; x + 16 <= n; x += 16, values += 16 * step, plane += 2) {
      unsigned bits = 0;
      for (std::size_t c = 0; c < 16; ++c)
        bits |= static_cast<unsigned>(values[c * step] < limit[c]) << (15 - c);
      plane[0] = static_cast<unsigned char>(bits >> 8);
      plane[1] = static_cast<unsigned char>(bits);
    }
  }
  if (x == n) return;
  put_partial_group([&](std::size_t c) { return values[c * step]; },
                    dither_byte_value_limits[r].data(), n - x, plane);
}

void dither_rgb(const unsigned char* rgb, std::size_t n, int row, unsigned char* const planes[3]) {
  const unsigned r = static_cast<unsigned>(row) & 15;
  const std::uint8_t* limit = dither_rgb_value_limits[r].data();
  // Local copies of the plane pointers: stores through them cannot change them.
  unsigned char* const out[3] = {planes[0], planes[1], planes[2]};
  std::size_t x = 0;
  for (; x + 16 <= n; x += 16, rgb += group_bytes) {
    if (is_white_group(rgb)) {
      for (unsigned char* plane : out) plane[x / 8] = plane[x / 8 + 1] = 0;
      continue;
    }
    unsigned char bits[group_bytes];
    for (std::size_t i = 0; i < group_bytes; ++i)
      bits[i] = bit_if(rgb[i] < limit[i], rgb_pixel_bits[i]);
    for (std::size_t half = 0; half < 2; ++half) {
      const word w0 = load_word(bits + 24 * half);
      const word w1 = load_word(bits + 24 * half + 8);
      const word w2 = load_word(bits + 24 * half + 16);
      for (std::size_t k = 0; k < 3; ++k)
        out[k][x / 8 + half] =
            or_of_bytes((w0 & component_masks[k][0]) | (w1 & component_masks[k][1]) |
                        (w2 & component_masks[k][2]));
    }
  }
  if (x == n) return;
  for (std::size_t k = 0; k < 3; ++k)
    put_partial_group([&](std::size_t c) { return rgb[3 * c + k]; },
                      dither_byte_value_limits[r].data(), n - x, out[k] + x / 8);
}

namespace {

// The plane bytes of one group from its grey sums; only the entries 3 c have
// a limit above 0, so only they give bits.
inline void put_grey_group(const unsigned char* rgb, const std::uint16_t* limit,
                           unsigned char* plane) {
  if (is_white_group(rgb)) {
    plane[0] = plane[1] = 0;
    return;
  }
  std::uint16_t sums[group_bytes];
  grey_sums_of_group(rgb, sums);
  unsigned char bits[group_bytes];
  for (std::size_t i = 0; i < group_bytes; ++i)
    // Sums and limits stay below 32768: a signed compare decides the same.
    bits[i] = bit_if(static_cast<std::int16_t>(sums[i]) < static_cast<std::int16_t>(limit[i]),
                     rgb_pixel_bits[i]);
  for (std::size_t half = 0; half < 2; ++half)
    plane[half] = or_of_bytes(load_word(bits + 24 * half) | load_word(bits + 24 * half + 8) |
                              load_word(bits + 24 * half + 16));
}

// The 16 greys of one group. The grey of every entry is made side by side,
// then the entries 3 c are picked: on a little-endian machine three words at
// a time, each multiplication moving its (at most three) picked bytes to the
// top without carries.
inline void put_grey_values(const unsigned char* rgb, unsigned char* grey) {
  if (is_white_group(rgb)) {
    std::memset(grey, 255, 16);
    return;
  }
  std::uint16_t sums[group_bytes];
  grey_sums_of_group(rgb, sums);
  unsigned char greys[group_bytes];
  for (std::size_t i = 0; i < group_bytes; ++i)
    greys[i] = static_cast<unsigned char>(sums[i] / 100);
  if constexpr (std::endian::native == std::endian::little) {
    for (std::size_t half = 0; half < 2; ++half) {
      const unsigned char* g = greys + 24 * half;
      // Bytes 0, 3, 6 to 5, 6, 7; bytes 1, 4, 7 to 5, 6, 7; bytes 2, 5 to 6, 7.
      const word first = (load_word(g) & 0x00FF0000FF0000FFull) * 0x0000010001000100ull;
      const word second = (load_word(g + 8) & 0xFF0000FF0000FF00ull) * 0x0000000100010001ull;
      const word third = (load_word(g + 16) & 0x0000FF0000FF0000ull) * 0x0000000100010000ull;
      const word picked = first >> 40 | (second >> 40) << 24 | (third & 0xFFFF000000000000ull);
      std::memcpy(grey + 8 * half, &picked, sizeof picked);
    }
  } else {
    for (std::size_t c = 0; c < 16; ++c) grey[c] = greys[3 * c];
  }
}

}  // namespace

void dither_grey_of_rgb(const unsigned char* rgb, std::size_t n, int row, unsigned char* plane) {
  const unsigned r = static_cast<unsigned>(row) & 15;
  const std::uint16_t* limit = dither_rgb_grey_sum_limits[r].data();
  std::size_t x = 0;
  for (; x + 16 < n; x += 16, rgb += group_bytes, plane += 2) put_grey_group(rgb, limit, plane);
  if (x + 16 == n) {
    put_grey_group(last_group(rgb).bytes, limit, plane);
    return;
  }
  if (x == n) return;
  put_partial_group([&](std::size_t c) { return grey_sum(rgb + 3 * c); },
                    dither_grey_sum_limits[r].data(), n - x, plane);
}

void grey_of_rgb(const unsigned char* rgb, std::size_t n, unsigned char* grey) {
  // The sum is at most 25500: the grey never needs clamping.
  std::size_t x = 0;
  for (; x + 16 < n; x += 16, rgb += group_bytes, grey += 16) put_grey_values(rgb, grey);
  if (x + 16 == n) {
    put_grey_values(last_group(rgb).bytes, grey);
    return;
  }
  for (; x < n; ++x, rgb += 3) *grey++ = static_cast<unsigned char>(grey_sum(rgb) / 100);
}

}  // namespace tvk3
