// Progress on the terminal: one line, rewritten in place.
#include "progress_display.h"

#include <cstdio>

#if defined(_WIN32)
#  include <io.h>
#else
#  include <unistd.h>
#endif

namespace tvk3_plot {

bool stderr_is_terminal() {
#if defined(_WIN32)
  return _isatty(_fileno(stderr)) != 0;
#else
  return isatty(fileno(stderr)) != 0;
#endif
}

progress_display::progress_display(bool show) : m_show(show) {}

progress_display::~progress_display() = default;

void progress_display::progress(int picture, long actions_done, long actions_total,
                                std::uint64_t bytes_written) {
  if (!m_show) return;
  // A few updates a second are enough for the eye and cost the plot nothing.
  const auto now = std::chrono::steady_clock::now();
  if (actions_done != actions_total && now - m_last_shown < std::chrono::milliseconds(100)) return;
  m_last_shown = now;
  // While a picture is read its number of actions is not known yet (a total below 0).
  if (actions_total < 0)
    std::fprintf(stderr, "\rpicture %d: %ld actions, %llu bytes written", picture, actions_done,
                 static_cast<unsigned long long>(bytes_written));
  else
    std::fprintf(stderr, "\rpicture %d: %ld of %ld actions, %llu bytes written", picture,
                 actions_done, actions_total, static_cast<unsigned long long>(bytes_written));
  std::fflush(stderr);
  m_line_open = true;
}

void progress_display::finish() {
  if (m_line_open) std::fputc('\n', stderr);
  m_line_open = false;
}

}  // namespace tvk3_plot
