// Reading a picture file in chunks for the streaming JSON readers.
#include "byte_stream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/platform.h"
#include "usage_error.h"

namespace tvk3_plot {
namespace {

// Large enough that the system calls do not show, small enough to stay in the cache.
constexpr std::size_t chunk_size = 1 << 16;
// How much of the chunk before is kept in front of the current one: enough
// for any number a picture file writes.
constexpr std::size_t kept_size = 256;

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

bool is_number_byte(char c) {
  return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

}  // namespace

byte_stream::~byte_stream() = default;

byte_stream byte_stream::open_file(const std::string& path) {
  byte_stream s;
  s.m_name = path;
  s.m_path = path;
  const std::u16string name = platform::from_utf8(path);
  errno = 0;
  s.m_file.reset(platform::open_file_for_reading(name));
  if (!s.m_file) throw cannot_read(path, errno);
  // A pipe or a device gives its bytes once.
  std::error_code error;
  s.m_rereadable = std::filesystem::is_regular_file(std::filesystem::path(name), error);
  s.start();
  return s;
}

byte_stream byte_stream::over_text(std::string_view text, const std::string& name) {
  byte_stream s;
  s.m_name = name;
  s.m_text = text;
  s.m_rereadable = true;
  s.start();
  return s;
}

void byte_stream::start() {
  m_buffer.resize(kept_size + chunk_size + 1);
  m_data = m_buffer.data() + kept_size;
  m_kept = m_next = m_limit = m_data;
  *m_data = 0;
  m_base = 0;
  m_text_given = 0;
  m_exhausted = false;
  m_reader = nullptr;
  next_chunk();
}

void byte_stream::rewind() {
  if (m_file) {
    errno = 0;
    if (std::fseek(m_file.get(), 0, SEEK_SET) != 0) throw cannot_read(m_path, errno);
    std::clearerr(m_file.get());
  }
  start();
}

void byte_stream::next_chunk() {
  if (m_exhausted) return;
  // Keep the end of this chunk in front of the next one.
  const auto length = static_cast<std::size_t>(m_limit - m_data);
  const std::size_t keep = std::min(length, kept_size);
  std::memmove(m_data - keep, m_limit - keep, keep);
  m_kept = m_data - keep;
  m_base += length;
  std::size_t n = 0;
  if (m_file) {
    errno = 0;
    n = std::fread(m_data, 1, chunk_size, m_file.get());
    if (n == 0 && std::ferror(m_file.get())) throw cannot_read(m_path, errno);
  } else {
    n = std::min(chunk_size, m_text.size() - m_text_given);
    std::memcpy(m_data, m_text.data() + m_text_given, n);
    m_text_given += n;
  }
  if (n == 0) m_exhausted = true;
  m_next = m_data;
  m_limit = m_data + n;
  m_data[n] = 0;
}

void byte_stream::skip_bom() {
  static constexpr unsigned char bom[3] = {0xEF, 0xBB, 0xBF};
  if (m_base != 0 || m_next != m_data || m_limit - m_next < 3 || std::memcmp(m_next, bom, 3) != 0)
    return;
  m_next += 3;
  if (m_next == m_limit) next_chunk();
}

bool byte_stream::number_before(std::string& text) const {
  const char* begin = m_next;
  while (begin > m_kept && is_number_byte(begin[-1])) --begin;
  const std::uint64_t kept_from = m_base - static_cast<std::uint64_t>(m_data - m_kept);
  if (begin == m_kept && kept_from > 0) return false;
  text.assign(begin, m_next);
  return true;
}

std::char_traits<char>::int_type byte_stream::next_window(input& in) {
  if (m_reader == &in) m_next = in.m_next;
  m_reader = &in;
  if (m_next == m_limit) next_chunk();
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
