// A large output buffer in front of a FILE*: the listing writes millions of
// short lines, so it formats into 1 MiB of memory (numbers with to_chars or
// a digit loop) and hands the stream big blocks with fwrite.
#pragma once

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

namespace tvk3::inspect {

class output_buffer {
 public:
  explicit output_buffer(std::FILE* out)
      : m_out(out), m_data(new char[capacity]), m_end(m_data.get()), m_limit(m_data.get() + capacity) {}
  ~output_buffer() { flush(); }
  output_buffer(const output_buffer&) = delete;
  output_buffer& operator=(const output_buffer&) = delete;

  void put(std::string_view s) {
    if (s.size() > room()) {
      flush();
      if (s.size() > capacity) {
        std::fwrite(s.data(), 1, s.size(), m_out);
        return;
      }
    }
    std::memcpy(m_end, s.data(), s.size());
    m_end += s.size();
  }
  // Exactly N bytes: a copy of a size known when compiling, with no call.
  template <std::size_t N>
  void put_exact(const char* s) {
    if (N > room()) flush();
    std::memcpy(m_end, s, N);
    m_end += N;
  }
  void put(char c) {
    if (m_end == m_limit) flush();
    *m_end++ = c;
  }
  // A number as HP-GL/2 writes it: integers without a point, others in their shortest form.
  void number(double v) {
    reserve(max_number);
    if (v > -1e15 && v < 1e15 && v == static_cast<double>(static_cast<long long>(v))) {
      const long long i = static_cast<long long>(v);
      if (i < 0) {
        *m_end++ = '-';
        m_end = write_digits(m_end, static_cast<std::uint64_t>(-i), digit_count(static_cast<std::uint64_t>(-i)));
      } else {
        m_end = write_digits(m_end, static_cast<std::uint64_t>(i), digit_count(static_cast<std::uint64_t>(i)));
      }
    } else {
      m_end = std::to_chars(m_end, m_end + max_number, v).ptr;
    }
  }
  // An unsigned number right-aligned in width columns (width at most 24).
  void padded(std::uint64_t v, int width) {
    reserve(max_number);
    const int n = digit_count(v);
    int spaces = width > 24 ? 24 - n : width - n;
    if (spaces < 0) spaces = 0;
    std::memcpy(m_end, "                        ", 24);  // then overwritten by the digits
    m_end = write_digits(m_end + spaces, v, n);
  }
  void flush() {
    if (m_end != m_data.get()) std::fwrite(m_data.get(), 1, static_cast<std::size_t>(m_end - m_data.get()), m_out);
    m_end = m_data.get();
  }

 private:
  static constexpr std::size_t capacity = 1 << 20;
  static constexpr std::size_t max_number = 48;  // the longest number or padded field written

  std::size_t room() const { return static_cast<std::size_t>(m_limit - m_end); }
  void reserve(std::size_t n) {
    if (room() < n) flush();
  }
  // Decimal digits of v: t = floor(bit length * log10(2)) (1233 / 4096) is
  // the count or one less; one comparison tells which (v | 1 counts 0 as a digit).
  static int digit_count(std::uint64_t v) {
    const int t = static_cast<int>((std::bit_width(v | 1) * 1233) >> 12);
    return t + ((v | 1) >= powers_of_ten[static_cast<std::size_t>(t)] ? 1 : 0);
  }
  // Writes the n decimal digits of v at out, two at a time; returns the end.
  static char* write_digits(char* out, std::uint64_t v, int n) {
    char* p = out + n;
    if (v <= 0xFFFFFFFFu) {
      // Most numbers: 32-bit division by 100 is a shorter multiplication.
      auto w = static_cast<std::uint32_t>(v);
      while (w >= 100) {
        const auto pair = static_cast<std::size_t>(w % 100) * 2;
        w /= 100;
        *--p = digit_pairs[pair + 1];
        *--p = digit_pairs[pair];
      }
      v = w;
    }
    while (v >= 100) {
      const auto pair = static_cast<std::size_t>(v % 100) * 2;
      v /= 100;
      *--p = digit_pairs[pair + 1];
      *--p = digit_pairs[pair];
    }
    if (v >= 10) {
      const auto pair = static_cast<std::size_t>(v) * 2;
      *--p = digit_pairs[pair + 1];
      *--p = digit_pairs[pair];
    } else {
      *--p = static_cast<char>('0' + v);
    }
    return out + n;
  }

  static constexpr std::uint64_t powers_of_ten[20] = {1ull,
                                                       10ull,
                                                       100ull,
                                                       1000ull,
                                                       10000ull,
                                                       100000ull,
                                                       1000000ull,
                                                       10000000ull,
                                                       100000000ull,
                                                       1000000000ull,
                                                       10000000000ull,
                                                       100000000000ull,
                                                       1000000000000ull,
                                                       10000000000000ull,
                                                       100000000000000ull,
                                                       1000000000000000ull,
                                                       10000000000000000ull,
                                                       100000000000000000ull,
                                                       1000000000000000000ull,
                                                       10000000000000000000ull};
  static constexpr char digit_pairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";

  std::FILE* m_out;
  std::unique_ptr<char[]> m_data;
  char* m_end;
  char* m_limit;
};

}  // namespace tvk3::inspect
