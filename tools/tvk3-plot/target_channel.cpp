// The buffered channel between the driver and the output target.
#include "target_channel.h"

namespace tvk3_plot {

target_channel::target_channel(output_target& target) : m_target(target) {
  m_buffer.reserve(buffer_size);
}

target_channel::~target_channel() { flush(); }

void target_channel::open(const HT_Document_Info&) {
  // A failed target stays closed: the driver then reports that it could not
  // open the output, and nothing follows the failure point.
  m_open = m_target.open();
}

bool target_channel::flush() {
  if (m_buffer.empty()) return !m_target.failed();
  const bool ok = m_target.write_all(m_buffer.data(), m_buffer.size());
  m_buffer.clear();
  return ok;
}

std::size_t target_channel::write(const void* bytes, std::size_t length) {
  if (!m_open || m_target.failed()) return 0;
  if (length == 0) return 0;
  if (m_buffer.size() + length > buffer_size && !flush()) return 0;
  const auto* first = static_cast<const unsigned char*>(bytes);
  if (length >= buffer_size) {
    if (!m_target.write_all(first, length)) return 0;
  } else {
    m_buffer.insert(m_buffer.end(), first, first + length);
  }
  m_total += length;
  return length;
}

void target_channel::close() {
  if (!m_open) return;
  flush();
  m_open = false;
}

}  // namespace tvk3_plot
