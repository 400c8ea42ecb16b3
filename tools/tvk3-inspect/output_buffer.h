// A large output buffer in front of a FILE*: the listing writes millions of
// short lines, so it formats into 1 MiB of memory (numbers with to_chars or
// a digit loop) and hands the stream big blocks with fwrite.
#pragma once

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

namespace tvk3::inspect {

class output_buffer {
 public:
  explicit output_buffer(std::FILE* out) : m_out(out), m_data(new char[capacity]), m_end(m_data.get()) {}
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
  void put(char c) {
    if (room() == 0) flush();
    *m_end++ = c;
  }
  // A number as HP-GL/2 writes it: integers without a point, others in their shortest form.
  void number(double v) {
    reserve(max_number);
    if (v > -1e15 && v < 1e15 && v == static_cast<double>(static_cast<long long>(v))) {
      const long long i = static_cast<long long>(v);
      if (i < 0) {
        *m_end++ = '-';
        put_digits(static_cast<unsigned long long>(-i));
      } else {
        put_digits(static_cast<unsigned long long>(i));
      }
    } else {
      m_end = std::to_chars(m_end, m_end + max_number, v).ptr;
    }
  }
  // An unsigned number right-aligned in width columns (width at most 24).
  void padded(unsigned long long v, int width) {
    reserve(max_number);
    char digits[24];
    char* const end = digits + sizeof digits;
    char* p = end;
    do {
      *--p = static_cast<char>('0' + v % 10);
      v /= 10;
    } while (v != 0);
    for (long n = end - p; n < width; ++n) *m_end++ = ' ';
    std::memcpy(m_end, p, static_cast<std::size_t>(end - p));
    m_end += end - p;
  }
  void flush() {
    if (m_end != m_data.get()) std::fwrite(m_data.get(), 1, static_cast<std::size_t>(m_end - m_data.get()), m_out);
    m_end = m_data.get();
  }

 private:
  static constexpr std::size_t capacity = 1 << 20;
  static constexpr std::size_t max_number = 48;  // the longest number or padded field written

  std::size_t room() const { return capacity - static_cast<std::size_t>(m_end - m_data.get()); }
  void reserve(std::size_t n) {
    if (room() < n) flush();
  }
  void put_digits(unsigned long long v) {
    char digits[24];
    char* const end = digits + sizeof digits;
    char* p = end;
    do {
      *--p = static_cast<char>('0' + v % 10);
      v /= 10;
    } while (v != 0);
    std::memcpy(m_end, p, static_cast<std::size_t>(end - p));
    m_end += end - p;
  }

  std::FILE* m_out;
  std::unique_ptr<char[]> m_data;
  char* m_end;
};

}  // namespace tvk3::inspect
