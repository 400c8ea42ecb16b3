// The single write path of the driver, cancellation and abort (also when
// memory runs out inside a picture). The driver
// keeps no output buffer: each command goes to the output channel when it is
// built, so a short write or an abort drops exactly the later bytes.
#include <array>
#include <vector>

#include "driver/hpgl2_driver.h"
#include "platform/platform.h"

namespace {
// Status that tells the plot progress monitor that the picture failed: a
// write did not go through, memory ran out, or a number was beyond what the
// printer takes.
constexpr int progress_status_write_failed = 2;
// Status of the plain "has the user cancelled?" query.
constexpr int progress_status_query = 0;
}  // namespace

int HPGL2_Driver::write_output(const unsigned char* bytes, int length) {
  if (m_aborted) return 0;
  const std::size_t wanted = length > 0 ? static_cast<std::size_t>(length) : 0;
  if (m_plotter_io && m_plotter_io->write(bytes, wanted) == wanted) return 0;
  if (m_progress) m_progress->report_status(progress_status_write_failed);
  m_aborted = true;
  return 1;
}

void HPGL2_Driver::write_text(const char16_t* text, std::size_t length) {
  if (m_aborted || length == 0) return;
  // Commands are short; a stack buffer keeps the common case free of allocation.
  std::array<unsigned char, 512> small;
  std::vector<unsigned char> large;
  unsigned char* bytes = small.data();
  if (length > small.size()) {
    large.resize(length);
    bytes = large.data();
  }
  platform::encode_cp1252(text, length, bytes);
  write_output(bytes, static_cast<int>(length));
}

void HPGL2_Driver::refuse_number() {
  m_number_refused = true;
  if (m_progress) m_progress->report_status(progress_status_write_failed);
}

void HPGL2_Driver::refuse_image() {
  refuse_number();
  m_number_refused = false;
}

bool HPGL2_Driver::cancel_requested() {
  return m_progress && m_progress->report_status(progress_status_query) != 0;
}

void HPGL2_Driver::abort_picture() {
  // A picture given up inside a raster block (memory ran out for a row)
  // leaves RTL first, so that the trailer is read as HP-GL/2 and PJL again.
  if (m_raster.in_block) end_raster();
  end_picture();
  m_aborted = true;
}

void HPGL2_Driver::end_on_exhausted_memory(bool write_trailer) {
  // end_picture clears the monitor; the report comes after the picture ended.
  HT_Plot_Progress_Monitor* monitor = m_progress;
  if (write_trailer && !m_aborted) {
    abort_picture();  // end_picture keeps exhausted memory inside itself
  } else {
    if (m_plotter_io) m_plotter_io->close();
    m_progress = nullptr;
    m_attribute_cache.reset();
  }
  m_aborted = true;
  if (monitor) monitor->report_status(progress_status_write_failed);
}

int HPGL2_Driver::emulation() const { return m_props.Emulation; }
