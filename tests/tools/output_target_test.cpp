// The output target at the end of a file job: a job whose flush to the disk
// or whose close fails never takes the target's name; the old file stays as
// it was, nothing is left beside it, and the message says so truly. A job
// that is flushed and closed replaces the old file.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "file_call_faults.h"
#include "output_target.h"

namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class output_target_end : public testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() /
             ("tvk3_output_target_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    target = folder / "job.prn";
    std::ofstream(target, std::ios::binary) << "the old job";
  }
  void TearDown() override {
    tvk3_test::disarm_file_call_faults();
    fs::remove_all(folder);
  }
  std::size_t files_in_folder() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
  }

  fs::path folder, target;
};

TEST_F(output_target_end, AJobThatCannotBeFlushedOrClosedNeverTakesTheName) {
  struct row {
    const char* name;
    void (*arm)();
    const char* reason;
  };
  const row rows[] = {
      {"the flush to the disk fails", [] { tvk3_test::fail_next_fsync(EIO); }, "Input/output error"},
      {"the disk is full at the flush", [] { tvk3_test::fail_next_fsync(ENOSPC); },
       "No space left on device"},
      {"the close fails", [] { tvk3_test::fail_next_close_after_fsync(EIO); }, "Input/output error"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    tvk3_plot::output_target job(target.string());
    ASSERT_TRUE(job.open());
    const std::string bytes = "the new job";
    ASSERT_TRUE(job.write_all(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
    r.arm();
    EXPECT_FALSE(job.publish());
    tvk3_test::disarm_file_call_faults();
    EXPECT_EQ(job.error(), "cannot write \"" + target.string() + "\": closing it failed: " + r.reason);
    EXPECT_EQ(job.what_is_left(), "\"" + target.string() + "\" was left as it was");
    EXPECT_EQ(contents(target), "the old job") << "the message must be true";
    EXPECT_EQ(files_in_folder(), 1u) << "no temporary job is left beside it";
  }
}

TEST_F(output_target_end, AJobThatIsFlushedAndClosedReplacesTheOldFile) {
  tvk3_plot::output_target job(target.string());
  ASSERT_TRUE(job.open());
  const std::string bytes = "the new job";
  ASSERT_TRUE(job.write_all(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
  EXPECT_TRUE(job.publish()) << job.error();
  EXPECT_EQ(contents(target), "the new job");
  EXPECT_EQ(files_in_folder(), 1u);
}

}  // namespace
