// Output channels: the buffered file writer that the host application uses,
// the in-memory recorder of the tests, and the maker behind
// HD_Create_Plotter_IO. Paths are UTF-8; on Windows they are opened as wide
// paths so that non-ASCII file names work.
#include "host/plotter_io.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <utility>

#include "host/renderer.h"
#include "platform/platform.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

namespace {

std::FILE* open_path(const std::string& path, bool append) {
#if defined(_WIN32)
  const std::u16string wide = platform::from_utf8(path);
  return _wfopen(reinterpret_cast<const wchar_t*>(wide.c_str()), append ? L"ab" : L"wb");
#else
  return std::fopen(path.c_str(), append ? "ab" : "wb");
#endif
}

std::string system_error_text() { return std::strerror(errno); }

HT_Plotter_IO_Maker& current_maker() {
  static HT_Plotter_IO_Maker maker;
  return maker;
}

}  // namespace

HT_Plotter_IO::~HT_Plotter_IO() = default;

// --- File writer -------------------------------------------------------------------

HT_File_Plotter_IO::~HT_File_Plotter_IO() { close(); }

void HT_File_Plotter_IO::open(const HT_Document_Info& document) {
  close();
  m_buffer.clear();
  m_buffer.reserve(buffer_size);
  m_path = document.output_path;
  if (m_path == "-") {
    m_error.clear();
#if defined(_WIN32)
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    m_file = stdout;
    m_is_stdout = true;
    return;
  }
  m_is_stdout = false;
  // The first document of a path starts the file; the following documents of
  // the same path are appended to it, so that several pictures make one job.
  // A failure of an earlier document of the job stays reported: the job is
  // incomplete whatever the later documents do.
  const bool append = !m_last_path.empty() && m_last_path == m_path;
  if (!append) m_error.clear();
  errno = 0;
  m_file = open_path(m_path, append);
  if (m_file == nullptr) {
    m_error = "cannot open \"" + m_path + "\": " + system_error_text();
    return;
  }
  m_last_path = m_path;
}

bool HT_File_Plotter_IO::flush() {
  if (m_file == nullptr || m_buffer.empty()) return true;
  errno = 0;
  const std::size_t written = std::fwrite(m_buffer.data(), 1, m_buffer.size(), m_file);
  const bool ok = written == m_buffer.size();
  m_buffer.clear();
  if (!ok) m_error = "cannot write \"" + m_path + "\": " + system_error_text();
  return ok;
}

std::size_t HT_File_Plotter_IO::write(const void* bytes, std::size_t length) {
  if (m_file == nullptr) {
    m_error = "write on a channel that is not open";
    return 0;
  }
  if (length == 0) return 0;
  if (m_buffer.size() + length > buffer_size && !flush()) return 0;
  if (length >= buffer_size) {
    errno = 0;
    if (std::fwrite(bytes, 1, length, m_file) != length) {
      m_error = "cannot write \"" + m_path + "\": " + system_error_text();
      return 0;
    }
  } else {
    const auto* first = static_cast<const unsigned char*>(bytes);
    m_buffer.insert(m_buffer.end(), first, first + length);
  }
  m_total += length;
  return length;
}

void HT_File_Plotter_IO::close() {
  if (m_file == nullptr) return;
  const bool flushed = flush();
  errno = 0;
  const bool closed = m_is_stdout ? std::fflush(m_file) == 0 : std::fclose(m_file) == 0;
  if (flushed && !closed) m_error = "cannot close \"" + m_path + "\": " + system_error_text();
  m_file = nullptr;
  m_is_stdout = false;
}

// --- Recorder ------------------------------------------------------------------------

HT_Recording_Plotter_IO::~HT_Recording_Plotter_IO() = default;

void HT_Recording_Plotter_IO::open(const HT_Document_Info&) {
  ++m_opens;
  if (m_fail_open) {
    m_open = false;
    return;
  }
  m_open = true;
  m_documents.emplace_back();
}

std::size_t HT_Recording_Plotter_IO::write(const void* bytes, std::size_t length) {
  ++m_write_calls;
  if (m_failed) ++m_writes_after_failure;
  if (!m_open) return 0;
  std::size_t stored = length;
  if (m_limited) {
    const std::size_t room = m_fail_after > m_all.size() ? m_fail_after - m_all.size() : 0;
    if (stored > room) {
      stored = room;
      m_failed = true;
    }
  }
  if (stored == 0) return 0;
  const char* text = static_cast<const char*>(bytes);
  m_all.append(text, stored);
  m_documents.back().append(text, stored);
  return stored;
}

// --- Maker ---------------------------------------------------------------------------

void HD_Set_Plotter_IO_Maker(HT_Plotter_IO_Maker maker) { current_maker() = std::move(maker); }

HT_Plotter_IO* HD_Make_Plotter_IO(const HT_Smart_Pointer<HT_Error_Handler>& handler) {
  const HT_Plotter_IO_Maker& maker = current_maker();
  if (maker) return maker(handler);
  return new (std::nothrow) HT_File_Plotter_IO;
}
