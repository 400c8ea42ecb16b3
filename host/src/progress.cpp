// The plot progress monitor and the shoeboxes through which a driver reaches
// it. The monitor records every status it is given; cancellation is answered
// on request, so that tests can cancel a plot at a chosen query.
#include "host/progress.h"

namespace {

constexpr int status_cancel_query = 0;
constexpr int status_write_failed = 2;

}  // namespace

HT_Plot_Progress_Monitor::~HT_Plot_Progress_Monitor() = default;

int HT_Plot_Progress_Monitor::report_status(int status) {
  m_statuses.push_back(status);
  if (status == status_write_failed) {
    m_failure_reported = true;
    return 0;
  }
  if (status != status_cancel_query) return 0;
  ++m_cancel_queries;
  // Once cancelled, every later query answers yes as well.
  if (m_cancelled) return 1;
  if (m_cancel_countdown > 0 && --m_cancel_countdown == 0) {
    m_cancelled = true;
    return 1;
  }
  return 0;
}

void HT_Plot_Progress_Monitor::progress(int, long, long, std::uint64_t) {}

void HT_Plot_Progress_Monitor::routine_progress(long, long) {}

HT_App_Shoebox::~HT_App_Shoebox() = default;

HT_Shoebox::~HT_Shoebox() = default;
