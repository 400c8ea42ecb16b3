// Encoded numbers of PE: known answers in both forms, and a round trip of
// many values (the 32-bit extremes included) through the test decoder.
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/hpgl2_driver.h"
#include "host/smart_pointer.h"
#include "tests/support/bytes.h"
#include "tests/support/pe_decoder.h"

namespace {

using tvk3_test::readable;

// The digits as a byte string; checks the count and the zero byte after them.
std::string encode(HPGL2_Driver& driver, std::int32_t value, bool seven_bit) {
  std::array<unsigned char, 8> buffer;
  // Filled with a value other than zero, so the zero byte checked below must have been written by
  // the encoder. Eight bytes hold the longest form, seven digits, and that zero.
  buffer.fill(0xEE);
  const int count = seven_bit ? driver.encode_pe_7bit(value, buffer.data())
                              : driver.encode_pe_8bit(value, buffer.data());
  EXPECT_GE(count, 1) << value;
  EXPECT_LE(count, seven_bit ? 7 : 6) << value;
  // EXPECT does not stop the function, so a count out of range leaves here before it is used as an
  // index.
  if (count < 1 || count > 7) return {};
  EXPECT_EQ(buffer[static_cast<std::size_t>(count)], 0) << value << ": zero byte after the digits";
  return std::string(buffer.begin(), buffer.begin() + count);
}

// Takes ints because last digits such as 191 are above 127, which a signed char cannot hold in a
// braced list without a narrowing error.
std::string bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out += static_cast<char>(v);
  return out;
}

struct known_answer {
  std::int32_t value;
  std::string eight_bit;
  std::string seven_bit;
};

// A value is folded to 2v, or to 2|v| + 1 when negative, and sent lowest digit first in base 64 or
// 32. Digits start at 63; the last starts at 191 (8-bit) or 95 (7-bit). For 100, folded 200 = 8 +
// 3 * 64 gives 71, 194, and 8 + 6 * 32 gives 71, 101.
TEST(DriverEncodedNumber, KnownAnswers) {
  const known_answer cases[] = {
      {0, bytes({191}), bytes({95})},
      {-1, bytes({194}), bytes({98})},
      {1, bytes({193}), bytes({97})},
      {100, bytes({71, 194}), bytes({71, 101})},
      {1016, bytes({111, 222}), bytes({79, 94, 96})},
      {-5000, bytes({80, 91, 193}), bytes({80, 87, 104})},
      // Folded 2^32 - 2 and 2^32 + 1: the longest forms.
      {std::numeric_limits<std::int32_t>::max(), bytes({125, 126, 126, 126, 126, 194}),
       bytes({93, 94, 94, 94, 94, 94, 98})},
      {std::numeric_limits<std::int32_t>::min(), bytes({64, 63, 63, 63, 63, 195}),
       bytes({64, 63, 63, 63, 63, 63, 99})},
  };
  HT_Smart_Pointer<HPGL2_Driver> driver(tvk3_create_driver());
  for (const known_answer& c : cases) {
    const std::string eight = encode(*driver, c.value, false);
    const std::string seven = encode(*driver, c.value, true);
    EXPECT_EQ(eight, c.eight_bit) << c.value << " 8-bit\n  expected " << readable(c.eight_bit)
                                  << "\n  actual   " << readable(eight);
    EXPECT_EQ(seven, c.seven_bit) << c.value << " 7-bit\n  expected " << readable(c.seven_bit)
                                  << "\n  actual   " << readable(seven);
  }
}

TEST(DriverEncodedNumber, RoundTripThroughTheDecoder) {
  std::vector<std::int32_t> values = {std::numeric_limits<std::int32_t>::min(),
                                      std::numeric_limits<std::int32_t>::min() + 1,
                                      std::numeric_limits<std::int32_t>::max(),
                                      std::numeric_limits<std::int32_t>::max() - 1};
  // Around every change of digit count in both bases.
  for (std::int64_t edge = 16; edge <= (std::int64_t{1} << 31); edge *= 2) {
    for (std::int64_t d = -2; d <= 2; ++d) {
      for (std::int64_t v : {edge + d, -(edge + d)}) {
        // The edges run in 64 bits up to 2^31 + 2, so values outside 32 bits are dropped before
        // the cast.
        if (v >= std::numeric_limits<std::int32_t>::min() &&
            v <= std::numeric_limits<std::int32_t>::max())
          values.push_back(static_cast<std::int32_t>(v));
      }
    }
  }
  // Covers the step from two to three digits in both bases: at 512 in base 32 and at 2048 in base
  // 64.
  for (std::int32_t v = -3000; v <= 3000; ++v) values.push_back(v);
  std::uint32_t state = 12345;  // a fixed pseudo-random sequence across the whole range
  for (int i = 0; i < 20000; ++i) {
    // Unsigned arithmetic wraps modulo 2^32 by definition, so every run tests the same values.
    state = state * 1664525u + 1013904223u;
    values.push_back(static_cast<std::int32_t>(state));
  }

  HT_Smart_Pointer<HPGL2_Driver> driver(tvk3_create_driver());
  for (bool seven_bit : {false, true}) {
    std::string stream;
    // The numbers are joined without separators; only the higher range of each last digit marks
    // where one ends.
    for (std::int32_t v : values) stream += encode(*driver, v, seven_bit);
    const auto decoded = tvk3_test::decode_pe_numbers(stream, seven_bit);
    ASSERT_TRUE(decoded.has_value()) << (seven_bit ? "7-bit" : "8-bit") << ": malformed digits";
    // Sizes are compared first, so the loop below cannot read past the decoded numbers.
    ASSERT_EQ(decoded->size(), values.size()) << (seven_bit ? "7-bit" : "8-bit");
    for (std::size_t i = 0; i < values.size(); ++i)
      ASSERT_EQ((*decoded)[i], values[i]) << (seven_bit ? "7-bit" : "8-bit");
  }
}

}  // namespace
