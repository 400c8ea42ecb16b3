// PackBits: known answers, the exact worst-case bound, a round trip through a
// small decoder, and agreement with the plain two-step form (split the row
// into maximal runs, then write the chunks) over random rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "driver/rt_packbits.h"
#include "tests/support/bytes.h"

namespace {

using bytes = std::vector<unsigned char>;
using tvk3_test::readable;

bytes encode(const bytes& in) {
  bytes out(tvk3::packbits_bound(in.size()) + 16, 0xEE);
  const int n = tvk3::packbits_encode(in.data(), static_cast<int>(in.size()), out.data());
  // Nothing is written past the count returned.
  for (std::size_t i = static_cast<std::size_t>(n); i < out.size(); ++i)
    EXPECT_EQ(out[i], 0xEE) << "byte " << i << " written past the end";
  out.resize(static_cast<std::size_t>(n));
  return out;
}

// The decoder of the printer: header h >= 0 copies h + 1 bytes, h < 0 (not
// -128) repeats the next byte 1 - h times.
bytes decode(const bytes& in) {
  bytes out;
  for (std::size_t i = 0; i < in.size();) {
    const auto header = static_cast<std::int8_t>(in[i++]);
    if (header >= 0) {
      out.insert(out.end(), in.begin() + static_cast<long>(i),
                 in.begin() + static_cast<long>(i) + header + 1);
      i += static_cast<std::size_t>(header) + 1;
    } else if (header != -128) {
      out.insert(out.end(), static_cast<std::size_t>(1 - header), in[i++]);
    }
  }
  return out;
}

// The two-step form: maximal runs first, then chunks of at most 124.
bytes reference_encode(const bytes& in) {
  std::vector<int> runs;
  for (std::size_t i = 0; i < in.size();) {
    std::size_t j = i + 1;
    while (j < in.size() && in[j] == in[i]) ++j;
    runs.push_back(static_cast<int>(j - i));
    i = j;
  }
  bytes out;
  std::size_t at = 0;
  for (std::size_t r = 0; r < runs.size();) {
    int length = runs[r];
    if (length >= 2) {
      for (; length > 124; length -= 124) out.insert(out.end(), {0x85, in[at]});
      out.insert(out.end(), {static_cast<unsigned char>(1 - length), in[at]});
      at += static_cast<std::size_t>(runs[r]);
      ++r;
      continue;
    }
    int k = 0;
    while (r + static_cast<std::size_t>(k) < runs.size() &&
           runs[r + static_cast<std::size_t>(k)] == 1)
      ++k;
    r += static_cast<std::size_t>(k);
    for (; k > 124; k -= 124) {
      out.push_back(0x7B);
      out.insert(out.end(), in.begin() + static_cast<long>(at),
                 in.begin() + static_cast<long>(at) + 124);
      at += 124;
    }
    out.push_back(static_cast<unsigned char>(k - 1));
    out.insert(out.end(), in.begin() + static_cast<long>(at),
               in.begin() + static_cast<long>(at) + k);
    at += static_cast<std::size_t>(k);
  }
  return out;
}

std::string text(const bytes& b) { return readable(std::string(b.begin(), b.end())); }

bytes counting(int n, int from = 0) {
  bytes b;
  for (int i = 0; i < n; ++i) b.push_back(static_cast<unsigned char>(from + i));
  return b;
}

TEST(PackBits, KnownAnswers) {
  bytes long_literal = counting(130);
  bytes expected_literal;
  expected_literal.push_back(0x7B);
  expected_literal.insert(expected_literal.end(), long_literal.begin(), long_literal.begin() + 124);
  expected_literal.push_back(0x05);
  expected_literal.insert(expected_literal.end(), long_literal.begin() + 124, long_literal.end());
  const struct {
    const char* name;
    bytes in, expected;
  } cases[] = {
      {"empty row", {}, {}},
      {"one byte", {7}, {0x00, 7}},
      {"two equal bytes are a repeat", {0, 0}, {0xFF, 0}},
      {"300 equal bytes", bytes(300, 0x40), {0x85, 0x40, 0x85, 0x40, 0xCD, 0x40}},
      {"124 equal bytes", bytes(124, 9), {0x85, 9}},
      {"125 equal bytes leave a one-byte repeat", bytes(125, 9), {0x85, 9, 0x00, 9}},
      {"130 different bytes", long_literal, expected_literal},
      {"a repeat between literals", {1, 2, 3, 3, 4}, {0x01, 1, 2, 0xFF, 3, 0x00, 4}},
      {"a bb c", {1, 2, 2, 3}, {0x00, 1, 0xFF, 2, 0x00, 3}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text(encode(c.in)), text(c.expected)) << c.name;
    EXPECT_EQ(decode(c.expected), c.in) << c.name;
  }
  EXPECT_EQ(expected_literal.size(), 132u);
}

TEST(PackBits, NextRunGivesRepeatsNegativeAndLiteralsPositive) {
  const bytes row{5, 5, 5, 1, 2, 3, 3, 9};
  const int n = static_cast<int>(row.size());
  EXPECT_EQ(tvk3::packbits_next_run(row.data(), 0, n), -3);
  EXPECT_EQ(tvk3::packbits_next_run(row.data(), 3, n), 2);
  EXPECT_EQ(tvk3::packbits_next_run(row.data(), 5, n), -2);
  EXPECT_EQ(tvk3::packbits_next_run(row.data(), 7, n), 1);
  EXPECT_EQ(tvk3::packbits_next_run(row.data(), 8, n), 0);
  // Long stretches cross the eight-byte steps.
  bytes long_row(40, 3);
  long_row.push_back(4);
  EXPECT_EQ(tvk3::packbits_next_run(long_row.data(), 1, 41), -39);
  const bytes literal = counting(37);
  EXPECT_EQ(tvk3::packbits_next_run(literal.data(), 0, 37), 37);
}

// The bound n + ceil(n / 3) is reached, by the pattern "a bb c dd ...", and
// never passed: every row of up to 10 bytes over three values is tried.
TEST(PackBits, WorstCaseBoundIsExact) {
  for (int n = 0; n <= 10; ++n) {
    std::size_t worst = 0;
    int combinations = 1;
    for (int i = 0; i < n; ++i) combinations *= 3;
    for (int code = 0; code < combinations; ++code) {
      bytes row;
      for (int i = 0, v = code; i < n; ++i, v /= 3)
        row.push_back(static_cast<unsigned char>(v % 3));
      worst = std::max(worst, encode(row).size());
    }
    EXPECT_EQ(worst, tvk3::packbits_bound(static_cast<std::size_t>(n))) << n << " bytes";
  }
  // The worst pattern at row length.
  bytes row;
  for (int i = 0; row.size() < 60000; ++i) {
    row.push_back(static_cast<unsigned char>(2 * i));
    row.push_back(static_cast<unsigned char>(2 * i + 1));
    row.push_back(static_cast<unsigned char>(2 * i + 1));
  }
  row.push_back(1);  // 60001 bytes: 20001 single bytes
  const bytes packed = encode(row);
  EXPECT_EQ(packed.size(), tvk3::packbits_bound(row.size()));
  EXPECT_EQ(packed.size(), 80002u);
  EXPECT_EQ(decode(packed), row);
}

TEST(PackBits, RandomRowsRoundTripAndMatchTheTwoStepForm) {
  std::mt19937 random(12345);
  for (int trial = 0; trial < 400; ++trial) {
    const int length = static_cast<int>(random() % 700);
    // Few values give many runs; long runs cross the chunk size.
    const auto values = static_cast<unsigned>(1 + random() % (trial % 4 == 0 ? 256 : 3));
    bytes row;
    while (static_cast<int>(row.size()) < length) {
      const auto value = static_cast<unsigned char>(random() % values);
      const std::size_t run = trial % 5 == 0 ? 1 + random() % 300 : 1 + random() % 3;
      row.insert(row.end(), std::min(run, static_cast<std::size_t>(length) - row.size()), value);
    }
    const bytes packed = encode(row);
    ASSERT_EQ(decode(packed), row) << "trial " << trial;
    ASSERT_EQ(text(packed), text(reference_encode(row))) << "trial " << trial;
    ASSERT_LE(packed.size(), tvk3::packbits_bound(row.size()));
  }
}

// Runs and literals of every length up to past a chunk, starting at every
// offset of a scan block: each must end exactly where its bytes do.
TEST(PackBits, EveryRunAndLiteralLengthAtEveryOffset) {
  // Bytes with no two equal neighbours, none of them 0.
  const auto distinct = [](std::size_t count, unsigned first) {
    bytes b(count);
    for (std::size_t i = 0; i < count; ++i)
      b[i] = static_cast<unsigned char>(1 + (first + i) % 200);
    return b;
  };
  for (std::size_t offset = 0; offset <= 70; ++offset)
    for (std::size_t length = 1; length <= 140; ++length) {
      bytes row = distinct(offset, 0);
      row.insert(row.end(), length, 0);  // a run (one byte: a literal byte)
      const bytes literal = distinct(length, 50);
      row.insert(row.end(), literal.begin(), literal.end());
      row.insert(row.end(), 3, 0);
      const bytes packed = encode(row);
      ASSERT_EQ(decode(packed), row) << "offset " << offset << ", length " << length;
      ASSERT_EQ(text(packed), text(reference_encode(row)))
          << "offset " << offset << ", length " << length;
    }
}

}  // namespace
