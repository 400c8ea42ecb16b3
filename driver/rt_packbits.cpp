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
  if constexpr (std::endian::native == std::endian::big) {
    // Little-endian lane order on every machine (a portable byte swap).
    std::uint64_t swapped = 0;
    for (int i = 0; i < 8; ++i) swapped |= ((v >> (8 * i)) & 0xFF) << (8 * (7 - i));
    v = swapped;
  }
  return v;
}

// The lowest zero byte of v, as a byte index 0 to 7, or 8 when there is none.
// (The borrow trick marks false zeros only above a true one.)
int first_zero_byte(std::uint64_t v) {
  const std::uint64_t marks = (v - ones) & ~v & highs;
  return marks == 0 ? 8 : std::countr_zero(marks) / 8;
}

// Bytes looked at a step while no run ends: a loop without an early exit
// over a fixed block, which the compiler turns into vector compares.
constexpr int scan_block = 64;

// The flags of a block of equal-byte tests gather in 16 lanes (one vector),
// which two words then test: cheaper than folding the lanes into one byte.
constexpr int lanes = 16;

static_assert(scan_block == 4 * lanes, "block_has_pair tests four lanes of each");

inline bool any_lane(const unsigned char* flags) { return (load8(flags) | load8(flags + 8)) != 0; }

// Whether any of the scan_block bytes from p differs from value.
inline bool block_has_other(const unsigned char* p, unsigned char value) {
  unsigned char other[lanes] = {};
  for (int j = 0; j < scan_block; j += lanes)
    for (int i = 0; i < lanes; ++i) other[i] |= static_cast<unsigned char>(p[j + i] != value);
  return any_lane(other);
}

// Whether any of the scan_block bytes from p equals the byte after it.
inline bool block_has_pair(const unsigned char* p) {
  unsigned char pair[lanes];
  for (int i = 0; i < lanes; ++i)
    pair[i] = static_cast<unsigned char>((p[i] == p[i + 1]) | (p[i + 16] == p[i + 17]) |
                                         (p[i + 32] == p[i + 33]) | (p[i + 48] == p[i + 49]));
  return any_lane(pair);
}

// The end of the run of bytes equal to bytes[at]: whole blocks while no byte
// differs, then eight bytes a step up to the first that does.
int run_end(const unsigned char* bytes, int at, int length) {
  const unsigned char value = bytes[at];
  const std::uint64_t pattern = ones * value;
  int i = at + 1;
  // Most runs are short: one word first, then whole blocks.
  if (i + 8 <= length) {
    const std::uint64_t diff = load8(bytes + i) ^ pattern;
    if (diff != 0) return i + std::countr_zero(diff) / 8;
    i += 8;
  }
  while (i + scan_block <= length && !block_has_other(bytes + i, value)) i += scan_block;
  while (i + 8 <= length) {
    const std::uint64_t diff = load8(bytes + i) ^ pattern;
    if (diff != 0) return i + std::countr_zero(diff) / 8;
    i += 8;
  }
  while (i < length && bytes[i] == value) ++i;
  return i;
}

// The first position k >= at with bytes[k] == bytes[k + 1], or length: whole
// blocks while no neighbours are equal, then eight pairs a step.
int next_pair(const unsigned char* bytes, int at, int length) {
  int i = at;
  if (i + 9 <= length) {
    const int k = first_zero_byte(load8(bytes + i) ^ load8(bytes + i + 1));
    if (k < 8) return i + k;
    i += 8;
  }
  while (i + scan_block + 1 <= length && !block_has_pair(bytes + i)) i += scan_block;
  while (i + 9 <= length) {
    const int k = first_zero_byte(load8(bytes + i) ^ load8(bytes + i + 1));
    if (k < 8) return i + k;
    i += 8;
  }
  for (; i + 1 < length; ++i)
    if (bytes[i] == bytes[i + 1]) return i;
  return length;
}

// Copies count (1 to packbits_max_chunk) bytes with fixed-size copies the
// compiler inlines: 16 bytes a step, the rest as one copy of the last 16
// (or 8, 4) bytes that overlaps what is already copied. Never writes past
// to + count.
inline void copy_short(const unsigned char* from, int count, unsigned char* to) {
  if (count >= 16) {
    for (int i = 0; i + 16 < count; i += 16) std::memcpy(to + i, from + i, 16);
    std::memcpy(to + count - 16, from + count - 16, 16);
  } else if (count >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + count - 8, from + count - 8, 8);
  } else if (count >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + count - 4, from + count - 4, 4);
  } else {
    for (int i = 0; i < count; ++i) to[i] = from[i];
  }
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
    copy_short(bytes + at, literal, o);
    o += literal;
    at = end;
  }
  return static_cast<int>(o - out);
}

}  // namespace tvk3
