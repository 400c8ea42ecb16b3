// Inside a picture the driver takes no host blocks, but the standard library
// allocates (command texts, the host's standard routines that draw what the
// driver hands back, the channel). This sweep makes each of those allocations
// fail in turn while the small picture prints: the picture must be aborted as
// a well-formed shorter job (its start, then the trailer), the host told, no
// std::bad_alloc may leave the module, and the next picture prints the clean
// job again.
#include <string>

#include <gtest/gtest.h>

#include "failing_operator_new.h"
#include "host/object.h"
#include "job_shape.h"
#include "module_host.h"

namespace {

using tvk3_sweep::module_host;

TEST(StandardAllocationSweep, EveryFailureInsideAPictureAbortsItAndTheNextOnePrints) {
  if (!tvk3_sweep::standard_allocation_failures_reach_the_module())
    GTEST_SKIP() << "the module keeps its own operator new on this system";
  module_host host;
  host.prepare();
  const std::string clean = host.print_picture();
  const std::string trailer = tvk3_sweep::trailer_of(host.print_empty_picture());
  ASSERT_FALSE(trailer.empty());
  host.adopt_definition_again();
  const std::size_t documents = host.documents();
  const long before = tvk3_sweep::standard_allocation_requests();
  host.draw_picture();
  const long requests = tvk3_sweep::standard_allocation_requests() - before;
  ASSERT_EQ(host.job_after(documents), clean);
  ASSERT_GT(requests, 20) << "a picture allocates";

  int aborted = 0;
  for (long n = 0; n < requests; ++n) {
    SCOPED_TRACE("allocation " + std::to_string(n) + " of the picture");
    host.adopt_definition_again();
    host.monitor().reset_records();
    const std::size_t earlier = host.documents();
    const long armed = tvk3_sweep::standard_allocation_requests();
    tvk3_sweep::fail_standard_allocation_after(n);
    try {
      host.draw_picture();
    } catch (const std::bad_alloc&) {
      tvk3_sweep::fail_standard_allocation_after(-1);
      ADD_FAILURE() << "std::bad_alloc left the module";
    } catch (...) {
      tvk3_sweep::fail_standard_allocation_after(-1);
      ADD_FAILURE() << "an exception left the picture";
    }
    tvk3_sweep::fail_standard_allocation_after(-1);
    const bool failed = tvk3_sweep::standard_allocation_requests() - armed > n;
    const std::string job = host.job_after(earlier);
    if (failed) {
      ++aborted;
      EXPECT_TRUE(host.monitor().failure_reported()) << "the host is told";
      EXPECT_TRUE(tvk3_sweep::is_aborted_job(job, clean, trailer))
          << tvk3_sweep::job_diff(clean, job);
    } else {
      // This picture asked for fewer allocations than the measured one.
      EXPECT_FALSE(host.monitor().failure_reported());
      EXPECT_TRUE(job == clean) << tvk3_sweep::job_diff(clean, job);
    }

    const std::string next = host.print_picture();
    EXPECT_TRUE(next == clean) << "the next picture\n" << tvk3_sweep::job_diff(clean, next);
    if (::testing::Test::HasFailure()) break;  // one failing allocation tells enough
  }
  std::printf("%ld allocations of a picture failed in turn: %d aborted pictures\n", requests,
              aborted);
  EXPECT_GT(aborted, 0);
}

}  // namespace
