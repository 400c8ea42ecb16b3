// A large output buffer in front of a FILE*: the listing writes millions of
// short lines, so it formats into memory and hands the stream big blocks.
#pragma once

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

namespace tvk3::inspect {

class output_buffer {
 public:
  explicit output_buffer(std::FILE* out) : m_out(out) { m_data.reserve(capacity); }
  ~output_buffer() { flush(); }
  output_buffer(const output_buffer&) = delete;
  output_buffer& operator=(const output_buffer&) = delete;

  void put(std::string_view s) {
    if (m_data.size() + s.size() > capacity) flush();
    m_data.insert(m_data.end(), s.begin(), s.end());
  }
  void put(char c) {
    if (m_data.size() + 1 > capacity) flush();
    m_data.push_back(c);
  }
  // A number as HP-GL/2 writes it: integers without a point, others in their shortest form.
  void number(double v) {
    char digits[40];
    std::to_chars_result r;
    if (v > -1e15 && v < 1e15 && v == static_cast<double>(static_cast<long long>(v))) {
      r = std::to_chars(digits, digits + sizeof digits, static_cast<long long>(v));
    } else {
      r = std::to_chars(digits, digits + sizeof digits, v);
    }
    put(std::string_view(digits, static_cast<std::size_t>(r.ptr - digits)));
  }
  // An unsigned number right-aligned in width columns.
  void padded(unsigned long long v, int width) {
    char digits[24];
    const auto r = std::to_chars(digits, digits + sizeof digits, v);
    for (int n = static_cast<int>(r.ptr - digits); n < width; ++n) put(' ');
    put(std::string_view(digits, static_cast<std::size_t>(r.ptr - digits)));
  }
  void flush() {
    if (!m_data.empty()) std::fwrite(m_data.data(), 1, m_data.size(), m_out);
    m_data.clear();
  }

 private:
  static constexpr std::size_t capacity = 1 << 18;
  std::FILE* m_out;
  std::vector<char> m_data;
};

}  // namespace tvk3::inspect
