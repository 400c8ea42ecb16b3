// The bytes of a job, read forward once: from a file through a fixed buffer,
// or from memory. Memory stays flat whatever the job's size. Not thread-safe;
// one reader owns one source.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

namespace tvk3::inspect {

class byte_source {
 public:
  static constexpr std::size_t default_buffer = 1 << 20;

  // Reads the file at path through a buffer of buffer_size bytes (tests use
  // tiny ones to put every boundary inside a command); ok() is false when it
  // cannot be opened.
  static byte_source open_file(const std::string& path, std::size_t buffer_size = default_buffer);
  // Reads bytes the caller keeps alive for the source's lifetime.
  static byte_source from_memory(std::span<const std::uint8_t> bytes);

  byte_source(byte_source&& other) noexcept;
  byte_source& operator=(byte_source&&) = delete;
  byte_source(const byte_source&) = delete;
  ~byte_source();

  bool ok() const { return m_ok; }
  // True when a read failed after opening (an I/O error, not the end).
  bool read_failed() const { return m_read_failed; }

  // The next byte without taking it, or -1 at the end.
  int peek() {
    if (m_pos == m_end && !refill()) return -1;
    return *m_pos;
  }
  // Takes the next byte, or returns -1 at the end.
  int get() {
    if (m_pos == m_end && !refill()) return -1;
    ++m_offset;
    return *m_pos++;
  }
  // Bytes available now without another read (at least 1 unless at the end).
  std::span<const std::uint8_t> window() {
    if (m_pos == m_end) refill();
    return {m_pos, static_cast<std::size_t>(m_end - m_pos)};
  }
  // Takes n bytes of the current window (n <= window().size()).
  void advance(std::size_t n) {
    m_pos += n;
    m_offset += n;
  }
  std::uint64_t offset() const { return m_offset; }

  // Scanning in place: the reader walks [cursor(), limit()) with a pointer of
  // its own and hands back where it stopped with move_to(). more() refills an
  // exhausted window and is false only at the end.
  const std::uint8_t* cursor() const { return m_pos; }
  const std::uint8_t* limit() const { return m_end; }
  void move_to(const std::uint8_t* p) {
    m_offset += static_cast<std::uint64_t>(p - m_pos);
    m_pos = p;
  }
  bool more() { return m_pos != m_end || refill(); }

 private:
  byte_source() = default;
  bool refill();

  std::FILE* m_file = nullptr;
  std::vector<std::uint8_t> m_buffer;
  const std::uint8_t* m_pos = nullptr;
  const std::uint8_t* m_end = nullptr;
  std::uint64_t m_offset = 0;
  bool m_ok = false;
  bool m_read_failed = false;
};

}  // namespace tvk3::inspect
