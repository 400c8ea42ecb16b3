// A standard routine's progress and cancellation through the plot progress
// monitor that the device's plotter definition reaches by its shoebox.
#include "routine_progress.h"

#include <limits>

namespace tarvex {

namespace {
// Status of the plain "has the user cancelled?" query.
constexpr int status_cancel_query = 0;

long as_long(std::size_t n) {
  constexpr auto most = static_cast<std::size_t>(std::numeric_limits<long>::max());
  return static_cast<long>(n < most ? n : most);
}
}  // namespace

routine_progress::routine_progress(const HT_Renderer_Data* d) {
  if (const auto* device = dynamic_cast<const HT_Plotter_Device_Data*>(d))
    m_monitor = device->plot_progress_monitor();
}

bool routine_progress::stop(std::size_t done, std::size_t total) {
  if (m_cancelled) return true;
  if (m_monitor == nullptr) return false;
  m_total = total;
  m_monitor->routine_progress(as_long(done), as_long(total));
  m_cancelled = m_monitor->report_status(status_cancel_query) != 0;
  return m_cancelled;
}

}  // namespace tarvex
