// The progress of a host standard routine through one large action (a
// polygon of a million points), told to the plot progress monitor of the
// device it draws for, and the cancellation asked at the same time.
#pragma once

#include <cstddef>

#include "host/progress.h"
#include "host/renderer.h"
#include "polygon_bands.h"

namespace tarvex {

class routine_progress final : public work_watch {
 public:
  // The monitor of d's plotter definition; without one (not a plotter
  // device, no shoebox) the routine runs on untold and cannot be stopped.
  explicit routine_progress(const HT_Renderer_Data* d);

  // Tells the monitor how far the routine has got and asks whether the plot
  // is cancelled; true (and from then on) when it is.
  bool stop(std::size_t done, std::size_t total) override;
  // The same once the work is done and its results go out: the whole work
  // reported done.
  bool stop_after_work() { return stop(m_total, m_total); }
  bool cancelled() const { return m_cancelled; }

 private:
  HT_Plot_Progress_Monitor* m_monitor = nullptr;
  bool m_cancelled = false;
  std::size_t m_total = 0;  // of the last report
};

}  // namespace tarvex
