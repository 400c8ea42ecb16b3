// Progress on the terminal: one line, rewritten in place.
#include "progress_display.h"

#include <cstdio>
#include <string>

#include "interrupt.h"

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace tvk3_plot {

bool stderr_is_terminal() {
#if defined(_WIN32)
  return _isatty(_fileno(stderr)) != 0;
#else
  return isatty(fileno(stderr)) != 0;
#endif
}

namespace {
// "N of T actions"; a picture file that could not be counted ahead (read
// from a pipe) has no total until the picture ends (a total below 0).
std::string actions_text(long done, long total) {
  if (total < 0) return std::to_string(done) + " actions";
  return std::to_string(done) + " of " + std::to_string(total) + " actions";
}
}  // namespace

progress_display::progress_display(bool show) : m_show(show) {}

progress_display::~progress_display() = default;

int progress_display::report_status(int status) {
  constexpr int cancel_query = 0;
  if (status == cancel_query && interrupt_signal() != 0) {
    m_interrupted = true;
    return 1;
  }
  return HT_Plot_Progress_Monitor::report_status(status);
}

void progress_display::progress(int picture, long actions_done, long actions_total,
                                std::uint64_t bytes_written) {
  m_picture = picture;
  m_actions_done = actions_done;
  m_actions_total = actions_total;
  m_bytes_written = bytes_written;
  if (!m_show) return;
  // A few updates a second are enough for the eye and cost the plot nothing.
  const auto now = std::chrono::steady_clock::now();
  if (actions_done != actions_total && now - m_last_shown < std::chrono::milliseconds(100)) return;
  m_last_shown = now;
  std::fprintf(stderr, "\rpicture %d: %s, %llu bytes written", picture,
               actions_text(actions_done, actions_total).c_str(),
               static_cast<unsigned long long>(bytes_written));
  // Blanks what a routine's progress added to the line.
  if (m_routine_shown) std::fprintf(stderr, "%*s", 21, "");
  m_routine_shown = false;
  std::fflush(stderr);
  m_line_open = true;
}

void progress_display::routine_progress(long done, long total) {
  if (!m_show || total <= 0) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - m_last_shown < std::chrono::milliseconds(100)) return;
  m_last_shown = now;
  const long percent =
      static_cast<long>(100.0 * static_cast<double>(done) / static_cast<double>(total));
  std::fprintf(stderr, "\rpicture %d: %s, %llu bytes written, the next %ld%% done ", m_picture,
               actions_text(m_actions_done, m_actions_total).c_str(),
               static_cast<unsigned long long>(m_bytes_written), percent);
  std::fflush(stderr);
  m_line_open = true;
  m_routine_shown = true;
}

void progress_display::band_progress(int picture, long actions_done, long actions_total, int band,
                                     int bands, std::uint64_t bytes_written) {
  if (!m_show) return;
  const auto now = std::chrono::steady_clock::now();
  if (band != bands && now - m_last_shown < std::chrono::milliseconds(100)) return;
  m_last_shown = now;
  std::fprintf(stderr, "\rpicture %d: %s, image band %d of %d, %llu bytes written", picture,
               actions_text(actions_done, actions_total).c_str(), band, bands,
               static_cast<unsigned long long>(bytes_written));
  std::fflush(stderr);
  m_line_open = true;
}

void progress_display::finish() {
  if (m_line_open) std::fputc('\n', stderr);
  m_line_open = false;
}

}  // namespace tvk3_plot
