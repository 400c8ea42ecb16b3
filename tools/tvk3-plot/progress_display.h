// The host application's plot progress monitor: a progress line on standard
// error when it is a terminal, and the record of cancellation and failure
// that decides the exit status. A SIGINT or SIGTERM is the user's cancel: the
// driver's next cancellation query is answered yes.
#pragma once

#include <chrono>

#include "host/progress.h"

namespace tvk3_plot {

class progress_display : public HT_Plot_Progress_Monitor {
 public:
  explicit progress_display(bool show);
  ~progress_display() override;
  int report_status(int status) override;
  void progress(int picture, long actions_done, long actions_total,
                std::uint64_t bytes_written) override;
  // The host's standard routine on one large action: how far it has got.
  void routine_progress(long done, long total) override;
  // Progress inside a long action: band `band` of `bands` of a shared image.
  void band_progress(int picture, long actions_done, long actions_total, int band, int bands,
                     std::uint64_t bytes_written);
  // True when the progress line is shown (on a terminal, without --quiet).
  bool shown() const { return m_show; }
  // Ends the progress line.
  void finish();
  // True once the driver was told to cancel because of a signal.
  bool interrupted() const { return m_interrupted; }

 private:
  bool m_show;
  bool m_line_open = false;
  bool m_interrupted = false;
  bool m_routine_shown = false;
  // The last picture progress, which the routine's progress adds to.
  int m_picture = 0;
  long m_actions_done = 0, m_actions_total = 0;
  std::uint64_t m_bytes_written = 0;
  std::chrono::steady_clock::time_point m_last_shown{};
};

// True when standard error is a terminal.
bool stderr_is_terminal();

}  // namespace tvk3_plot
