// PackBits (the TIFF scheme) for raster rows, with chunks of at most 124
// bytes: a repeat is a header 1 - L (L from 2 to 124) and the byte; a literal
// a header k - 1 (k from 1 to 124) and k bytes. Every maximal run of two or
// more equal bytes becomes repeats; the bytes between them literals.
// Pure functions over caller buffers; safe from any thread.
#pragma once

#include <cstddef>

namespace tvk3 {

// The longest chunk, and the headers of a full repeat and a full literal.
inline constexpr int packbits_max_chunk = 124;
inline constexpr unsigned char packbits_full_repeat = 0x85;   // -123: 124 copies
inline constexpr unsigned char packbits_full_literal = 0x7B;  // 123: 124 bytes

// The most bytes packbits_encode writes for n input bytes: n + ceil(n / 3).
// Only literals cost more than their bytes (one header each), repeats of two
// or more bytes never do, and literals lie between repeats: the worst row is
// one byte, two equal bytes, one byte, ... ("a bb c dd e"), one header for
// every three bytes.
constexpr std::size_t packbits_bound(std::size_t n) { return n + (n + 2) / 3; }

// The chunk that starts at byte `at` of a row of `length` bytes: the repeat
// length as a negative number when bytes at and at + 1 are equal, otherwise
// the number of bytes up to the next repeat (or the end); 0 at the end.
int packbits_next_run(const unsigned char* bytes, int at, int length);

// Encodes length bytes into out (at least packbits_bound(length) bytes);
// returns the number of bytes written.
int packbits_encode(const unsigned char* bytes, int length, unsigned char* out);

}  // namespace tvk3
