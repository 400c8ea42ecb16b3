// The plot progress monitor: cancellation at a chosen query, failure reports,
// and the route from the shoebox to the monitor.
#include "host/progress.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(Progress_Monitor, CancelsAtTheChosenQueryAndStaysCancelled) {
  HT_Plot_Progress_Monitor monitor;
  monitor.cancel_at_query(3);
  std::vector<int> answers;
  for (int i = 0; i < 5; ++i) answers.push_back(monitor.report_status(0) != 0 ? 1 : 0);
  // Queries count from 1, so the third call is the first to answer nonzero. The cancellation then
  // latches, which makes calls four and five answer 1 as well.
  EXPECT_EQ(answers, (std::vector<int>{0, 0, 1, 1, 1}));
  EXPECT_TRUE(monitor.cancelled());
  // Queries made after the cancellation are still counted.
  EXPECT_EQ(monitor.cancel_queries(), 5);
  monitor.reset_records();
  EXPECT_FALSE(monitor.cancelled());
  // The reset lifts the latch: this query answers 0 although the one before it answered nonzero.
  EXPECT_EQ(monitor.report_status(0), 0);
}

TEST(Progress_Monitor, NoCancellationUnlessAsked) {
  HT_Plot_Progress_Monitor monitor;
  for (int i = 0; i < 100; ++i) EXPECT_EQ(monitor.report_status(0), 0);
  EXPECT_FALSE(monitor.cancelled());
}

TEST(Progress_Monitor, RecordsStatusesAndFailures) {
  HT_Plot_Progress_Monitor monitor;
  EXPECT_EQ(monitor.report_status(1), 0);
  EXPECT_FALSE(monitor.failure_reported());
  EXPECT_EQ(monitor.report_status(2), 0);
  EXPECT_TRUE(monitor.failure_reported());
  EXPECT_EQ(monitor.report_status(0), 0);
  EXPECT_EQ(monitor.statuses(), (std::vector<int>{1, 2, 0}));
  // Three statuses were recorded but only the 0 asks about cancellation; 1 and 2 leave this count
  // alone.
  EXPECT_EQ(monitor.cancel_queries(), 1);
}

TEST(Progress_Monitor, ReachedThroughTheShoebox) {
  HT_Smart_Pointer<HT_Shoebox> shoebox(new HT_Shoebox);
  // With no application shoebox attached, the lookup yields null, so callers must check for it.
  EXPECT_EQ(shoebox->get_progress_monitor(), nullptr);
  auto* app = new HT_App_Shoebox;
  auto* monitor = new HT_Plot_Progress_Monitor;
  app->set_progress_monitor(monitor);
  shoebox->attach_app_shoebox(app);
  EXPECT_EQ(shoebox->get_progress_monitor(), monitor);
}

}  // namespace
