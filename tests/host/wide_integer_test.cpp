// The portable 128-bit integer that stands in for __int128 where the compiler
// has none (Microsoft's): every operation the polygon sweep uses gives what
// __int128 gives, on the products of coordinate differences at the ends of
// the 64-bit range and on random values.
#include "../../host/src/wide_integer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>

#if defined(__SIZEOF_INT128__)

namespace {

using tvk3_host::portable_int128;
__extension__ using native = __int128;

struct pair_case {
  std::int64_t a, b, c, d;
};

// a * b - c * d and a * b + c * d in both forms, compared by every relation
// and through long double.
void expect_same(const pair_case& k) {
  const portable_int128 p = portable_int128{k.a} * k.b - portable_int128{k.c} * k.d;
  const native n = native{k.a} * k.b - native{k.c} * k.d;
  const portable_int128 q = portable_int128{k.a} * k.b + portable_int128{k.c} * k.d;
  const native m = native{k.a} * k.b + native{k.c} * k.d;
  const portable_int128 zero{0};
  EXPECT_EQ(p < zero, n < 0);
  EXPECT_EQ(p > zero, n > 0);
  EXPECT_EQ(p == zero, n == 0);
  EXPECT_EQ(p < q, n < m);
  EXPECT_EQ(p <= q, n <= m);
  EXPECT_EQ(p == q, n == m);
  EXPECT_EQ(static_cast<long double>(p), static_cast<long double>(n));
  portable_int128 sum = 0;
  sum += p;
  sum -= q;
  EXPECT_EQ(static_cast<long double>(sum), static_cast<long double>(n - m));
}

TEST(PortableInt128, MatchesInt128AtTheEndsOfTheRange) {
  constexpr std::int64_t lo = std::numeric_limits<std::int64_t>::min();
  constexpr std::int64_t hi = std::numeric_limits<std::int64_t>::max();
  const pair_case cases[] = {
      {0, 0, 0, 0},
      {1, 1, 1, 1},
      {-1, 1, 1, -1},
      {hi, hi, lo, lo},
      {lo, lo, hi, hi},
      {hi, lo, lo, hi},
      {lo, 1, 1, lo},
      {lo, -1, 0, 0},
      {hi, -hi, 1, 1},
      {1LL << 32, 1LL << 32, (1LL << 32) - 1, (1LL << 32) + 1},
      {0xFFFFFFFFLL, 0xFFFFFFFFLL, -0xFFFFFFFFLL, 0xFFFFFFFFLL},
      {3037000499LL, 3037000499LL, 3037000500LL, 3037000498LL},
  };
  for (const pair_case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.a << " " << k.b << " " << k.c << " " << k.d);
    expect_same(k);
  }
}

TEST(PortableInt128, MatchesInt128OnRandomProducts) {
  std::mt19937_64 random(20261219);
  for (int i = 0; i < 20000; ++i) {
    // Mixed magnitudes: full 64-bit values and coordinate-sized ones.
    const int shift = static_cast<int>(random() % 63);
    auto draw = [&] { return static_cast<std::int64_t>(random()) >> shift; };
    const pair_case k{draw(), draw(), draw(), draw()};
    SCOPED_TRACE(testing::Message() << k.a << " " << k.b << " " << k.c << " " << k.d);
    expect_same(k);
    if (HasFailure()) return;
  }
}

}  // namespace

#endif
