// A signed 128-bit integer for the exact geometric tests of the polygon
// sweep (products of two 64-bit coordinate differences and their sums).
// GCC and clang have __int128; Microsoft's compiler has none, so there the
// sweep uses portable_int128: two's complement in two 64-bit halves, with the
// few operations the sweep needs, wrapping like __int128 does.
#pragma once

#include <cstdint>

namespace tvk3_host {

class portable_int128 {
 public:
  constexpr portable_int128() = default;
  constexpr portable_int128(
      std::int64_t value)  // NOLINT(google-explicit-constructor): as an integer
      : m_high(value < 0 ? ~std::uint64_t{0} : 0), m_low(static_cast<std::uint64_t>(value)) {}

  friend constexpr portable_int128 operator+(portable_int128 a, portable_int128 b) {
    portable_int128 r;
    r.m_low = a.m_low + b.m_low;
    r.m_high = a.m_high + b.m_high + (r.m_low < a.m_low ? 1 : 0);
    return r;
  }
  friend constexpr portable_int128 operator-(portable_int128 a, portable_int128 b) {
    portable_int128 r;
    r.m_low = a.m_low - b.m_low;
    r.m_high = a.m_high - b.m_high - (a.m_low < b.m_low ? 1 : 0);
    return r;
  }
  // The low 128 bits of the product, as for __int128.
  friend constexpr portable_int128 operator*(portable_int128 a, portable_int128 b) {
    portable_int128 r;
    r.m_low = a.m_low * b.m_low;
    r.m_high = high_of_product(a.m_low, b.m_low) + a.m_high * b.m_low + a.m_low * b.m_high;
    return r;
  }
  constexpr portable_int128& operator+=(portable_int128 b) { return *this = *this + b; }
  constexpr portable_int128& operator-=(portable_int128 b) { return *this = *this - b; }

  friend constexpr bool operator==(portable_int128 a, portable_int128 b) {
    return a.m_high == b.m_high && a.m_low == b.m_low;
  }
  friend constexpr bool operator<(portable_int128 a, portable_int128 b) {
    const auto ah = static_cast<std::int64_t>(a.m_high);
    const auto bh = static_cast<std::int64_t>(b.m_high);
    return ah < bh || (ah == bh && a.m_low < b.m_low);
  }
  friend constexpr bool operator>(portable_int128 a, portable_int128 b) { return b < a; }
  friend constexpr bool operator<=(portable_int128 a, portable_int128 b) { return !(b < a); }
  friend constexpr bool operator>=(portable_int128 a, portable_int128 b) { return !(a < b); }

  explicit constexpr operator long double() const {
    const bool negative = static_cast<std::int64_t>(m_high) < 0;
    const portable_int128 magnitude = negative ? portable_int128{} - *this : *this;
    const long double value = static_cast<long double>(magnitude.m_high) * 18446744073709551616.0L +
                              static_cast<long double>(magnitude.m_low);
    return negative ? -value : value;
  }

 private:
  // The high 64 bits of the 128-bit product of two unsigned 64-bit values.
  static constexpr std::uint64_t high_of_product(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t a0 = a & 0xFFFFFFFFu, a1 = a >> 32;
    const std::uint64_t b0 = b & 0xFFFFFFFFu, b1 = b >> 32;
    const std::uint64_t low = a0 * b0;
    const std::uint64_t mid1 = a1 * b0 + (low >> 32);
    const std::uint64_t mid2 = a0 * b1 + (mid1 & 0xFFFFFFFFu);
    return a1 * b1 + (mid1 >> 32) + (mid2 >> 32);
  }

  std::uint64_t m_high = 0;
  std::uint64_t m_low = 0;
};

#if defined(__SIZEOF_INT128__)
__extension__ using wide_integer = __int128;
#else
using wide_integer = portable_int128;
#endif

}  // namespace tvk3_host
