// The operating system's version: the platform identifier of the system
// family and a plausible version number.
#include <gtest/gtest.h>

#include "platform/platform.h"

namespace {

TEST(os_version_test, identifies_the_system) {
  const platform::os_version version = platform::get_os_version();
#if defined(_WIN32)
  EXPECT_EQ(version.platform_id, 2u) << "VER_PLATFORM_WIN32_NT";
#else
  EXPECT_EQ(version.platform_id, 0u);
#endif
  EXPECT_GT(version.major, 0u);
}

}  // namespace
