// The host application's plot progress monitor: a progress line on standard
// error when it is a terminal, and the record of cancellation and failure
// that decides the exit status.
#pragma once

#include <chrono>

#include "host/progress.h"

namespace tvk3_plot {

class progress_display : public HT_Plot_Progress_Monitor {
 public:
  explicit progress_display(bool show);
  ~progress_display() override;
  void progress(int picture, long actions_done, long actions_total,
                std::uint64_t bytes_written) override;
  // Progress inside a long action: band `band` of `bands` of a shared image.
  void band_progress(int picture, long actions_done, long actions_total, int band, int bands,
                     std::uint64_t bytes_written);
  // Ends the progress line.
  void finish();

 private:
  bool m_show;
  bool m_line_open = false;
  std::chrono::steady_clock::time_point m_last_shown{};
};

// True when standard error is a terminal.
bool stderr_is_terminal();

}  // namespace tvk3_plot
