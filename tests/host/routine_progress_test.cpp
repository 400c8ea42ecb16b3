// A standard routine on one large polygon: it tells the plot progress
// monitor of the device's plotter definition how far it has got and stops
// when the plot is cancelled, sending nothing more of the polygon.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "host/class_factory.h"
#include "host/progress.h"
#include "recording_device.h"

namespace {

using test_geometry::polygon;

// Records the routine's progress reports and cancels at a chosen query.
class watching_monitor : public HT_Plot_Progress_Monitor {
 public:
  void routine_progress(long done, long total) override { reports.emplace_back(done, total); }
  std::vector<std::pair<long, long>> reports;
};

// A comb of teeth side by side: about 4 vertices per tooth.
polygon comb(int teeth) {
  polygon p{{0, 0, 0}, {teeth * 10 - 4, 0, 0}};
  for (int i = teeth - 1; i >= 0; --i) {
    p.push_back({i * 10 + 6, 100, 0});
    p.push_back({i * 10 + 6, 1000, 0});
    p.push_back({i * 10, 1000, 0});
    p.push_back({i * 10, 100, 0});
  }
  p.pop_back();
  return p;
}

// A recording device whose plotter definition reaches the monitor through its shoebox.
struct watched_device {
  watched_device() {
    HT_Smart_Pointer<HT_App_Shoebox> app(new HT_App_Shoebox);
    app->set_progress_monitor(monitor.get());
    HT_Smart_Pointer<HT_Shoebox> shoebox(new HT_Shoebox);
    shoebox->attach_app_shoebox(app.get());
    definition->set_shoebox(shoebox.get());
    device->set_plotter_definition(definition.get());
  }
  HT_Smart_Pointer<watching_monitor> monitor{new watching_monitor};
  HT_Smart_Pointer<HT_Std_Plotter_Definition> definition{
      new HT_Std_Plotter_Definition(HT_Smart_Pointer<HT_Error_Handler>())};
  HT_Smart_Pointer<test_geometry::Recording_Device> device{new test_geometry::Recording_Device};
};

TEST(Routine_Progress, ALargePolygonReportsItsProgressToTheMonitor) {
  watched_device w;
  const polygon shape = comb(20000);  // 80000 vertices
  const HT_Rendition solid;
  HD_Standard_Draw_DCI_Polygon(w.device.get(), &solid, static_cast<int>(shape.size()), shape.data(),
                               nullptr);
  ASSERT_GE(w.monitor->reports.size(), 10u) << "a report every few thousand steps";
  long last = 0;
  for (const auto& [done, total] : w.monitor->reports) {
    EXPECT_GE(done, last) << "progress never goes back";
    EXPECT_LE(done, total);
    EXPECT_EQ(total, w.monitor->reports.front().second);
    last = done;
  }
  EXPECT_GT(last, w.monitor->reports.front().second / 2) << "the joining is reported too";
  EXPECT_EQ(w.monitor->cancel_queries(), static_cast<int>(w.monitor->reports.size()))
      << "cancellation is asked with every report";
  EXPECT_FALSE(w.device->polygons.empty());
}

TEST(Routine_Progress, CancellationStopsTheRoutineAtEveryStage) {
  const polygon shape = comb(20000);
  const HT_Rendition solid;
  std::size_t all_pieces = 0;
  // The first query of each stage: the sweep, the joining, the pieces going out.
  std::vector<int> stage_starts{1};
  {
    watched_device w;
    HD_Standard_Draw_DCI_Polygon(w.device.get(), &solid, static_cast<int>(shape.size()),
                                 shape.data(), nullptr);
    all_pieces = w.device->polygons.size();
    const auto& reports = w.monitor->reports;
    const long half = reports.front().second / 2;
    for (std::size_t i = 1; i < reports.size(); ++i) {
      const bool joining = reports[i].first >= half && reports[i - 1].first < half;
      const bool sending = reports[i].first == reports[i].second &&
                           reports[i - 1].first != reports[i - 1].second;
      if (joining || sending) stage_starts.push_back(static_cast<int>(i) + 1);
    }
    ASSERT_EQ(stage_starts.size(), 3u);
  }
  // Cancelled in the sweep, in the joining, or while the pieces go out: less
  // than the whole polygon is sent, and the routine asks no more after it.
  for (std::size_t stage = 0; stage < stage_starts.size(); ++stage) {
    const int query = stage_starts[stage];
    SCOPED_TRACE("cancelled at query " + std::to_string(query));
    watched_device w;
    w.monitor->cancel_at_query(query);
    HD_Standard_Draw_DCI_Polygon(w.device.get(), &solid, static_cast<int>(shape.size()),
                                 shape.data(), nullptr);
    EXPECT_TRUE(w.monitor->cancelled());
    EXPECT_EQ(w.monitor->cancel_queries(), query);
    // Stopped before the pieces are made, none goes out; after, only some.
    if (stage < 2)
      EXPECT_TRUE(w.device->polygons.empty()) << w.device->polygons.size() << " pieces";
    else
      EXPECT_LT(w.device->polygons.size(), all_pieces);
  }
}

TEST(Routine_Progress, SmallPolygonsAndDevicesWithoutAMonitorAreNotWatched) {
  watched_device w;
  const polygon small = comb(200);  // 800 vertices: within the device's limit
  const HT_Rendition solid;
  HD_Standard_Draw_DCI_Polygon(w.device.get(), &solid, static_cast<int>(small.size()), small.data(),
                               nullptr);
  EXPECT_EQ(w.monitor->cancel_queries(), 0);
  // Without a definition the routine runs untold.
  test_geometry::Recording_Device bare;
  const polygon large = comb(20000);
  HD_Standard_Draw_DCI_Polygon(&bare, &solid, static_cast<int>(large.size()), large.data(), nullptr);
  EXPECT_FALSE(bare.polygons.empty());
}

}  // namespace
