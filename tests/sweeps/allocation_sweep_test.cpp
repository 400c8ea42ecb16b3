// The host allocator fails at every allocation of the picture cycle in turn
// (device, definition, model file, error handler, plotter definition,
// establish, one small picture). Each run must end in the documented way: the
// module's HT_Error 100, a null or false answer, the caps loader's own error,
// an aborted picture that is a well-formed shorter job, or the complete job
// (a failure the module can do without, such as a missing shoebox). The
// sweep runs over the small picture and over tvk3-plot's demo.
// No std::bad_alloc may leave the module, no host block may stay behind, and
// with memory back the same host prints the next picture as a clean run does.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "actions.h"
#include "demo_picture.h"
#include "host/exception.h"
#include "host/object.h"
#include "job_shape.h"
#include "module_host.h"
#include "picture_file.h"
#include "platform/platform.h"

namespace {

using tvk3_sweep::failure_result;
using tvk3_sweep::module_host;
using tvk3_sweep::step;
using tvk3_sweep::step_name;

// What a clean run gives, and how many allocations it asks for.
struct clean_run {
  std::string job;
  std::string trailer;  // what end_picture writes
  long requests = 0;
};

clean_run measure_clean_run(const tvk3_sweep::picture_drawing& draw) {
  clean_run clean;
  {
    // The first run also makes what the module and the host keep for the process.
    module_host warm_up(draw);
    warm_up.prepare();
    warm_up.print_picture();
  }
  module_host host(draw);
  const long before = HD_Allocation_Requests();
  host.prepare();
  clean.job = host.print_picture();
  clean.requests = HD_Allocation_Requests() - before;
  clean.trailer = tvk3_sweep::trailer_of(host.print_empty_picture());
  return clean;
}

// The sweep over the picture that draw sends (the small picture when empty).
// The small picture's colours are all in the pen palette, so the next picture
// is the clean job itself; a picture that redefines pens (the demo) leaves
// the pens as far as it got, and its next picture is a complete, unaborted
// job with the clean job's trailer.
void sweep_allocations(const tvk3_sweep::picture_drawing& draw, bool next_is_clean_job) {
  const clean_run clean = measure_clean_run(draw);
  ASSERT_GT(clean.requests, 50) << "the cycle makes host objects";
  ASSERT_FALSE(clean.trailer.empty());
  ASSERT_TRUE(clean.job.size() > clean.trailer.size() &&
              clean.job.compare(clean.job.size() - clean.trailer.size(), clean.trailer.size(),
                                clean.trailer) == 0)
      << "the picture ends with the trailer";

  std::map<std::string, int> outcomes;
  for (long n = 0; n < clean.requests; ++n) {
    SCOPED_TRACE("allocation " + std::to_string(n));
    const long live = HD_Live_Allocations();
    {
      module_host host(draw);
      std::string outcome;
      const long armed = HD_Allocation_Requests();
      HD_Fail_Allocation_After(static_cast<int>(n));
      try {
        host.prepare();
        const std::string job = host.print_picture();
        if (host.monitor().failure_reported()) {
          outcome = "aborted picture";
          EXPECT_TRUE(tvk3_sweep::is_aborted_job(job, clean.job, clean.trailer))
              << tvk3_sweep::job_diff(clean.job, job);
        } else {
          outcome = "complete job";
          EXPECT_TRUE(job == clean.job) << tvk3_sweep::job_diff(clean.job, job);
        }
      } catch (const std::bad_alloc&) {
        outcome = "escaped std::bad_alloc";
        ADD_FAILURE() << "std::bad_alloc left the module at the step "
                      << step_name(host.next_step());
      } catch (const HT_Exception& error) {
        outcome = "HT_Error " + std::to_string(error.code());
        EXPECT_EQ(error.code(), 100) << "at the step " << step_name(host.next_step());
        EXPECT_NE(error.module(), nullptr) << "the message comes from the resource module";
        EXPECT_EQ(HT_Error_Message(error).str(), u"INTERNAL ERROR - Memory allocation");
      } catch (HT_Exception* error) {
        // The host's caps loader reports its failures as a thrown pointer.
        outcome = "caps loader error";
        EXPECT_EQ(host.next_step(), step::model_file);
        const std::u16string what = error->what_text();
        EXPECT_TRUE(what.size() > 15 && what.substr(what.size() - 15) == u": out of memory")
            << platform::to_utf8(what);
        delete error;
      } catch (const failure_result& result) {
        outcome = std::string("failure result of ") + step_name(result.at);
        EXPECT_TRUE(result.at == step::device || result.at == step::definition ||
                    result.at == step::model_file)
            << "only creations answer null";
      }
      HD_Fail_Allocation_After(-1);
      const bool failed = HD_Allocation_Requests() - armed > n;
      if (!failed) {
        EXPECT_EQ(outcome, "complete job") << "nothing failed";
      }
      ++outcomes[outcome];

      // Memory is back: the same host goes on from where it stopped.
      host.monitor().reset_records();
      try {
        host.prepare();
        const std::string next = host.print_picture();
        if (next_is_clean_job) {
          EXPECT_TRUE(next == clean.job) << "the next picture\n"
                                         << tvk3_sweep::job_diff(clean.job, next);
        } else {
          EXPECT_TRUE(next.size() > clean.trailer.size() &&
                      next.compare(next.size() - clean.trailer.size(), clean.trailer.size(),
                                   clean.trailer) == 0)
              << "the next picture ends with the trailer";
        }
        EXPECT_FALSE(host.monitor().failure_reported());
      } catch (...) {
        ADD_FAILURE() << "the next picture failed after " << outcome;
      }
    }
    EXPECT_EQ(HD_Live_Allocations(), live) << "host blocks left behind";
    if (::testing::Test::HasFailure()) break;  // one failing allocation tells enough
  }

  std::string summary;
  for (const auto& [outcome, count] : outcomes)
    summary += "  " + outcome + ": " + std::to_string(count) + "\n";
  std::printf("%ld allocations failed in turn:\n%s", clean.requests, summary.c_str());
  // The sweep reaches the module's error, a null device and the caps
  // loader's error. (Drawing takes no host blocks; the standard allocation
  // sweep fails inside pictures.)
  EXPECT_GT(outcomes["HT_Error 100"], 0);
  EXPECT_GT(outcomes["failure result of device"], 0);
  EXPECT_GT(outcomes["caps loader error"], 0);
}

TEST(AllocationSweep, EveryFailureEndsAsDocumentedAndTheNextPicturePrints) {
  sweep_allocations({}, true);
}

// The demo of tvk3-plot: every kind of action in many colours and styles.
TEST(AllocationSweep, TheDemoEndsAsDocumentedAtEveryFailure) {
  // The demo's actions, read once as tvk3-plot reads them and kept.
  struct collecting_sink final : tvk3_plot::picture_sink {
    std::vector<tvk3_plot::prepared_action> actions;
    void begin_picture(int) override {}
    void run(const tvk3_plot::prepared_action& action) override { actions.push_back(action); }
    void end_picture(int, long) override {}
  } demo;
  tvk3_plot::read_picture_text(tvk3_plot::demo_picture_text(), "demo", demo);
  ASSERT_FALSE(demo.actions.empty());
  sweep_allocations([&demo](HT_Renderer_Data& device) {
    for (const tvk3_plot::prepared_action& action : demo.actions) action(device);
  }, false);
}

}  // namespace
