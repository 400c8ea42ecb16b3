// Buffered forward reading of a job file, or reading from memory.
#include "byte_source.h"

namespace tvk3::inspect {

// Hands out bytes through a window [m_pos, m_end): a file source starts with an empty one, so the
// first read goes to refill, while a memory source has its whole span as the window and no file to
// refill from.
byte_source byte_source::open_file(const std::string& path, std::size_t buffer_size) {
  byte_source s;
  s.m_file = std::fopen(path.c_str(), "rb");
  s.m_ok = s.m_file != nullptr;
  if (s.m_ok) s.m_buffer.resize(buffer_size == 0 ? 1 : buffer_size);
  return s;
}

byte_source byte_source::from_memory(std::span<const std::uint8_t> bytes) {
  byte_source s;
  s.m_pos = bytes.data();
  s.m_end = bytes.data() + bytes.size();
  s.m_ok = true;
  return s;
}

// Moving the vector keeps its storage, so the copied m_pos and m_end still point into it.
byte_source::byte_source(byte_source&& other) noexcept
    : m_file(other.m_file),
      m_buffer(std::move(other.m_buffer)),
      m_pos(other.m_pos),
      m_end(other.m_end),
      m_offset(other.m_offset),
      m_ok(other.m_ok),
      m_read_failed(other.m_read_failed) {
  // Otherwise both destructors would close the same handle.
  other.m_file = nullptr;
}

byte_source::~byte_source() {
  if (m_file != nullptr) std::fclose(m_file);
}

bool byte_source::refill() {
  if (m_file == nullptr) return false;
  const std::size_t got = std::fread(m_buffer.data(), 1, m_buffer.size(), m_file);
  if (got == 0) {
    if (std::ferror(m_file)) m_read_failed = true;
    return false;
  }
  m_pos = m_buffer.data();
  m_end = m_pos + got;
  return true;
}

}  // namespace tvk3::inspect
