// Dithering by comparison with per-cell limits (rt_dither_tables.h): one
// compare per pixel and component, no per-pixel table lookup, and the grey
// compared as its weighted sum, so without a division.
#include "driver/rt_dither.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "driver/rt_dither_tables.h"

namespace tvk3 {
namespace {

inline unsigned grey_sum(const unsigned char* p) { return 30u * p[0] + 59u * p[1] + 11u * p[2]; }

inline void put_group(unsigned bits, unsigned char*& plane) {
  *plane++ = static_cast<unsigned char>(bits >> 8);
  *plane++ = static_cast<unsigned char>(bits);
}

// Eight flags of 0 or 1 to one byte, the first flag in the top bit: the
// multiplication moves flag i to bit 63 - i without carries.
inline unsigned char pack_flags(const unsigned char* flags) {
  std::uint64_t x = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&x, flags, sizeof x);
  } else {
    for (int i = 7; i >= 0; --i) x = x << 8 | flags[i];
  }
  return static_cast<unsigned char>((x * 0x8040201008040201ull) >> 56);
}

// A whole group of 16 pixels: the flags first (independent compares), then
// two packs.
template <class Below>
inline void put_full_group(Below below, unsigned char*& plane) {
  unsigned char flags[16];
  for (std::size_t c = 0; c < 16; ++c) flags[c] = below(c) ? 1 : 0;
  *plane++ = pack_flags(flags);
  *plane++ = pack_flags(flags + 8);
}

}  // namespace

void dither_values(const unsigned char* values, std::size_t step, std::size_t n, int row,
                   unsigned char* plane) {
  const std::uint16_t* limit = dither_value_limits[static_cast<unsigned>(row) & 15].data();
  std::size_t x = 0;
  if (step == 1) {
    for (; x + 16 <= n; x += 16, values += 16)
      put_full_group([&](std::size_t c) { return values[c] < limit[c]; }, plane);
  } else if (step == 3) {
    for (; x + 16 <= n; x += 16, values += 48)
      put_full_group([&](std::size_t c) { return values[3 * c] < limit[c]; }, plane);
  } else {
    for (; x + 16 <= n; x += 16, values += 16 * step)
      put_full_group([&](std::size_t c) { return values[c * step] < limit[c]; }, plane);
  }
  if (x == n) return;
  unsigned bits = 0;
  for (std::size_t c = 0; x + c < n; ++c)
    bits |= static_cast<unsigned>(values[c * step] < limit[c]) << (15 - c);
  put_group(bits, plane);
}

void dither_grey_of_rgb(const unsigned char* rgb, std::size_t n, int row, unsigned char* plane) {
  const std::uint16_t* limit = dither_grey_sum_limits[static_cast<unsigned>(row) & 15].data();
  std::size_t x = 0;
  for (; x + 16 <= n; x += 16, rgb += 48)
    put_full_group([&](std::size_t c) { return grey_sum(rgb + 3 * c) < limit[c]; }, plane);
  if (x == n) return;
  unsigned bits = 0;
  for (std::size_t c = 0; x + c < n; ++c)
    bits |= static_cast<unsigned>(grey_sum(rgb + 3 * c) < limit[c]) << (15 - c);
  put_group(bits, plane);
}

void grey_of_rgb(const unsigned char* rgb, std::size_t n, unsigned char* grey) {
  // The sum is at most 25500: the grey never needs clamping.
  for (std::size_t x = 0; x < n; ++x, rgb += 3)
    grey[x] = static_cast<unsigned char>(grey_sum(rgb) / 100);
}

}  // namespace tvk3
