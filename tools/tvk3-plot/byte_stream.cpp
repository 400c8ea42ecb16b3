// Reading a picture file in chunks for the streaming JSON reader.
#include "byte_stream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/platform.h"
#include "usage_error.h"

namespace tvk3_plot {
namespace {

// Large enough that the system calls do not show, small enough to stay in the cache.
constexpr std::size_t chunk_size = 1 << 16;

usage_error cannot_read(const std::string& path, int error) {
  return usage_error{"cannot read " + path +
                     (error != 0 ? ": " + std::string(std::strerror(error)) : "")};
}

// Counts lines and columns over a run of bytes.
struct line_counter {
  std::uint64_t line = 1;
  std::uint64_t column = 1;
  void over(const char* data, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      if (data[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
  }
};

}  // namespace

byte_stream::~byte_stream() = default;

byte_stream byte_stream::open_file(const std::string& path) {
  byte_stream s;
  s.m_name = path;
  s.m_path = path;
  errno = 0;
  s.m_file.reset(platform::open_file_for_reading(platform::from_utf8(path)));
  if (!s.m_file) throw cannot_read(path, errno);
  s.m_chunk.resize(chunk_size);
  s.m_data = s.m_next = s.m_limit = s.m_chunk.data();
  return s;
}

byte_stream byte_stream::over_text(std::string_view text, const std::string& name) {
  byte_stream s;
  s.m_name = name;
  s.m_text = text;
  s.m_data = s.m_next = text.data();
  s.m_limit = text.data() + text.size();
  return s;
}

std::char_traits<char>::int_type byte_stream::next_window(input& in) {
  if (m_reader == &in) m_next = in.m_next;
  m_reader = &in;
  if (m_next == m_limit && m_file) {
    m_base += static_cast<std::uint64_t>(m_limit - m_data);
    errno = 0;
    const std::size_t n = std::fread(m_chunk.data(), 1, m_chunk.size(), m_file.get());
    if (n == 0 && std::ferror(m_file.get())) throw cannot_read(m_path, errno);
    m_next = m_data;
    m_limit = m_data + n;
  }
  in.m_next = m_next;
  in.m_limit = m_limit;
  if (m_next == m_limit) return std::char_traits<char>::eof();
  return std::char_traits<char>::to_int_type(*in.m_next++);
}

std::string byte_stream::place(std::uint64_t offset) const {
  line_counter count;
  if (m_path.empty()) {
    count.over(m_text.data(),
               static_cast<std::size_t>(std::min<std::uint64_t>(offset, m_text.size())));
  } else {
    // A second handle: the first stays where the parser is.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> again(
        platform::open_file_for_reading(platform::from_utf8(m_path)), &std::fclose);
    if (!again) return m_name + ": at byte " + std::to_string(offset + 1);
    std::vector<char> chunk(chunk_size);
    std::uint64_t left = offset;
    while (left > 0) {
      const std::size_t n = std::fread(
          chunk.data(), 1, static_cast<std::size_t>(std::min<std::uint64_t>(left, chunk.size())),
          again.get());
      if (n == 0) break;
      count.over(chunk.data(), n);
      left -= n;
    }
  }
  return m_name + ":" + std::to_string(count.line) + ":" + std::to_string(count.column);
}

}  // namespace tvk3_plot
