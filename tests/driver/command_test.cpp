// The command text builder: integers and fixed decimals as printf writes
// them, and long commands that outgrow the stack buffer.
#include "driver/command.h"

#include <climits>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

namespace {

// The longest text asked for is 1e300 with one decimal, 303 characters, which fits the buffer;
// snprintf would cut a longer one.
std::string printf_text(const char* format, double value) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

// The smallest values have no positive counterpart in their own type, so writing a minus sign and
// then the negated value would overflow for LLONG_MIN.
TEST(Command, IntegersAreDecimal) {
  struct row {
    long long value;
    const char* text;
  };
  const row rows[] = {{0, "0"}, {7, "7"}, {-1, "-1"}, {1016, "1016"},
                      {INT_MAX, "2147483647"}, {INT_MIN, "-2147483648"},
                      {LLONG_MIN, "-9223372036854775808"}};
  for (const row& r : rows) {
    tvk3::command text("SP");
    text << r.value << ';';
    EXPECT_EQ(text.text(), std::string("SP") + r.text + ";") << r.value;
  }
}

TEST(Command, DecimalsMatchPrintf) {
  // Among these are signed zeros, exact ties at one decimal such as 0.25, a negative that rounds
  // to zero at six decimals, and 1e20, which exceeds a 64-bit integer.
  const double values[] = {0.0,    -0.0,   0.35,      0.05,      0.125,    12.7,
                           19.049999237060547, 0.25, 0.75, 2.5,  -2.5,      1e-7,
                           359.95, 359.949, 123456.789, -0.0000004, 1e20, 6.35};
  for (const double v : values) {
    for (const int count : {1, 6}) {
      tvk3::command text;
      text << tvk3::decimals(v, count);
      const std::string format = "%." + std::to_string(count) + "f";
      EXPECT_EQ(text.text(), printf_text(format.c_str(), v)) << v << " with " << count;
    }
  }
}

// The loop brings the text to 1946 bytes in small pieces, then 1e300 adds 303 in a single append,
// 2249 in all.
TEST(Command, LongCommandsKeepEveryByte) {
  tvk3::command text("RF1,8,64");
  std::string expected = "RF1,8,64";
  for (int i = 0; i < 512; ++i) {
    text << ',' << i;
    expected += "," + std::to_string(i);
  }
  text << tvk3::decimals(1e300, 1);
  expected += printf_text("%.1f", 1e300);
  EXPECT_EQ(text.text(), expected);
  EXPECT_EQ(text.size(), expected.size());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(text.bytes()), text.size()), expected);
}

}  // namespace
