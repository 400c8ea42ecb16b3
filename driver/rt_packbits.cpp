// PackBits encoding in one pass over the row. Runs are found eight bytes at
// a time: a repeat ends at the first byte that differs from its first byte,
// a literal at the first pair of equal neighbours. The chunks written are
// exactly those of splitting the row into maximal runs first.
#include "driver/rt_packbits.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace tvk3 {
namespace {

constexpr std::uint64_t ones = 0x0101010101010101ull;
constexpr std::uint64_t highs = 0x8080808080808080ull;

std::uint64_t load8(const unsigned char* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  return v;
}

// The lowest zero byte of v, as a byte index 0 to 7, or 8 when there is none.
// (The borrow trick marks false zeros only above a true one.)
int first_zero_byte(std::uint64_t v) {
  const std::uint64_t marks = (v - ones) & ~v & highs;
  return marks == 0 ? 8 : std::countr_zero(marks) / 8;
}

// The end of the run of bytes equal to bytes[at].
int run_end(const unsigned char* bytes, int at, int length) {
  const unsigned char value = bytes[at];
  const std::uint64_t pattern = ones * value;
  int i = at + 1;
  while (i + 8 <= length) {
    const std::uint64_t diff = load8(bytes + i) ^ pattern;
    if (diff != 0) return i + std::countr_zero(diff) / 8;
    i += 8;
  }
  while (i < length && bytes[i] == value) ++i;
  return i;
}

// The first position k >= at with bytes[k] == bytes[k + 1], or length.
int next_pair(const unsigned char* bytes, int at, int length) {
  int i = at;
  while (i + 9 <= length) {
    const int k = first_zero_byte(load8(bytes + i) ^ load8(bytes + i + 1));
    if (k < 8) return i + k;
    i += 8;
  }
  for (; i + 1 < length; ++i)
    if (bytes[i] == bytes[i + 1]) return i;
  return length;
}

}  // namespace

int packbits_next_run(const unsigned char* bytes, int at, int length) {
  if (at >= length) return 0;
  if (at + 1 < length && bytes[at] == bytes[at + 1]) return at - run_end(bytes, at, length);
  return next_pair(bytes, at, length) - at;
}

int packbits_encode(const unsigned char* bytes, int length, unsigned char* out) {
  unsigned char* o = out;
  int at = 0;
  while (at < length) {
    if (at + 1 < length && bytes[at] == bytes[at + 1]) {
      const unsigned char value = bytes[at];
      const int end = run_end(bytes, at, length);
      int run = end - at;
      for (; run > packbits_max_chunk; run -= packbits_max_chunk) {
        *o++ = packbits_full_repeat;
        *o++ = value;
      }
      *o++ = static_cast<unsigned char>(1 - run);  // 0 when one byte is left
      *o++ = value;
      at = end;
      continue;
    }
    const int end = next_pair(bytes, at, length);
    int literal = end - at;
    for (; literal > packbits_max_chunk; literal -= packbits_max_chunk) {
      *o++ = packbits_full_literal;
      std::memcpy(o, bytes + at, packbits_max_chunk);
      o += packbits_max_chunk;
      at += packbits_max_chunk;
    }
    *o++ = static_cast<unsigned char>(literal - 1);
    std::memcpy(o, bytes + at, static_cast<std::size_t>(literal));
    o += literal;
    at = end;
  }
  return static_cast<int>(o - out);
}

}  // namespace tvk3
