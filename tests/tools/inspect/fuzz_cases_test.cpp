// Every input the fuzzer found a fault with is kept in fuzz/cases/job_reader
// and read again here through the reader, the checks and the listing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "job_text.h"

namespace tvk3::inspect::testing {
namespace {

TEST(fuzz_cases, are_read_to_their_end) {
  const std::filesystem::path folder = TVK3_FUZZ_CASES;
  int read = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::vector<std::uint8_t> job((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    job_reader reader(byte_source::from_memory(job));
    job_command c;
    std::uint64_t end = 0;
    while (reader.next(c)) {
      ASSERT_LE(c.end(), job.size()) << entry.path();
      end = c.end();
    }
    EXPECT_EQ(end, job.size()) << entry.path();
    EXPECT_FALSE(findings_of(job).empty()) << entry.path();
    EXPECT_FALSE(listing_of(job).empty()) << entry.path();
    ++read;
  }
  EXPECT_GT(read, 0);
}

}  // namespace
}  // namespace tvk3::inspect::testing
