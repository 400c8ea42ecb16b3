// The plot progress monitor and the shoebox through which a driver reaches
// it. The monitor answers the driver's status reports: status 0 asks "has
// the user cancelled?" (nonzero answer: yes), status 2 reports a failed write.
#pragma once

#include <cstdint>
#include <vector>

#include "host/object.h"
#include "host/smart_pointer.h"
#include "host/string.h"

class HT_Plot_Progress_Monitor : public HT_Counted {
 public:
  ~HT_Plot_Progress_Monitor() override;
  // Receives a status; returns nonzero when the plot should be cancelled.
  virtual int report_status(int status);
  // The host application's own progress reports (not driver calls).
  virtual void progress(int picture, long actions_done, long actions_total,
                        std::uint64_t bytes_written);
  // The host's standard routines on one large action (a polygon of a million
  // points): done of total units of its work, now and then; they ask for
  // cancellation (status 0) at the same time.
  virtual void routine_progress(long done, long total);

  // Cancellation on request: the n-th cancel query from now answers yes
  // (n = 1: the next one). 0 switches it off.
  void cancel_at_query(int n) { m_cancel_countdown = n; }
  const std::vector<int>& statuses() const { return m_statuses; }
  int cancel_queries() const { return m_cancel_queries; }
  bool cancelled() const { return m_cancelled; }
  bool failure_reported() const { return m_failure_reported; }
  void reset_records() { m_statuses.clear(); m_cancel_queries = 0; m_cancelled = false; m_failure_reported = false; }

 private:
  std::vector<int> m_statuses;
  int m_cancel_countdown = 0;
  int m_cancel_queries = 0;
  bool m_cancelled = false;
  bool m_failure_reported = false;
};

// The application shoebox: the host application's own context, which holds
// the progress monitor of the plot in progress.
class HT_App_Shoebox : public HT_Counted {
 public:
  ~HT_App_Shoebox() override;
  void set_path(const char16_t* path) { m_path.copy(path); }
  const HT_String& path() const { return m_path; }
  void set_progress_monitor(HT_Plot_Progress_Monitor* monitor) { m_monitor.reset(monitor); }
  HT_Plot_Progress_Monitor* get_progress_monitor() const { return m_monitor.get(); }

 private:
  HT_String m_path;
  HT_Smart_Pointer<HT_Plot_Progress_Monitor> m_monitor;
};

class HT_Shoebox : public HT_Counted {
 public:
  ~HT_Shoebox() override;
  void attach_app_shoebox(HT_App_Shoebox* app) { m_app.reset(app); }
  HT_App_Shoebox* get_app_shoebox() const { return m_app.get(); }
  // The route a driver takes to the plot progress monitor (null when none).
  HT_Plot_Progress_Monitor* get_progress_monitor() const {
    return m_app ? m_app->get_progress_monitor() : nullptr;
  }

 private:
  HT_Smart_Pointer<HT_App_Shoebox> m_app;
};
