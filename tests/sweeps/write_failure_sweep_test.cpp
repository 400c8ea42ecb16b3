// The output channel fails after every byte count of the small picture's job
// in turn. Each run must abort the picture at once: the channel holds exactly
// the first N bytes of the clean job, the driver attempts no write after the
// failing one, the host hears of the failure once, and the next picture on
// the same device prints the clean job again. (The driver reaches the
// progress monitor from set_plotter_definition to the end of the next
// picture, so each failing picture follows a fresh adoption.)
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "module_host.h"
#include "tests/support/job_notation.h"

namespace {

using tvk3_sweep::module_host;

constexpr int status_failure = 2;

// The byte counts are swept in shards, each its own test, so that each stays
// short under the sanitizers and the shards can run side by side.
constexpr int shard_count = 8;

class WriteFailureSweep : public ::testing::TestWithParam<int> {};

TEST_P(WriteFailureSweep, EveryByteCountAbortsThePictureAndTheNextOnePrints) {
  module_host host;
  host.prepare();
  const std::string clean = host.print_picture();
  ASSERT_GT(clean.size(), 200u);
  ASSERT_EQ(host.print_picture(), clean) << "pictures do not depend on the one before";

  const int shard = GetParam();
  const std::size_t first = clean.size() * static_cast<std::size_t>(shard) / shard_count;
  const std::size_t last = clean.size() * static_cast<std::size_t>(shard + 1) / shard_count;
  HT_Recording_Plotter_IO& channel = *host.channel();
  for (std::size_t n = first; n < last; ++n) {
    SCOPED_TRACE("failure after " + std::to_string(n) + " bytes");
    host.adopt_definition_again();
    host.monitor().reset_records();
    channel.fail_after(channel.bytes().size() + n);
    const std::string job = host.print_picture();
    EXPECT_TRUE(job == clean.substr(0, n))
        << tvk3_test::notation_diff(tvk3_test::job_notation(clean.substr(0, n)),
                                    tvk3_test::job_notation(job));
    EXPECT_EQ(channel.writes_after_failure(), 0) << "nothing is written after the failure point";
    const auto& statuses = host.monitor().statuses();
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), status_failure), 1)
        << "the host is told once";

    channel.no_failure();
    host.monitor().reset_records();
    const std::string next = host.print_picture();
    EXPECT_TRUE(next == clean) << "the next picture\n"
                               << tvk3_test::notation_diff(tvk3_test::job_notation(clean),
                                                           tvk3_test::job_notation(next));
    EXPECT_FALSE(host.monitor().failure_reported());
    if (::testing::Test::HasFailure()) break;  // one failing byte count tells enough
  }
  if (shard + 1 < shard_count) return;

  // A limit at the job's end is no failure.
  host.adopt_definition_again();
  host.monitor().reset_records();
  channel.fail_after(channel.bytes().size() + clean.size());
  EXPECT_EQ(host.print_picture(), clean);
  EXPECT_FALSE(host.monitor().failure_reported());
  channel.no_failure();
}

INSTANTIATE_TEST_SUITE_P(Shards, WriteFailureSweep, ::testing::Range(0, shard_count));

}  // namespace
