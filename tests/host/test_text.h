// Helpers shared by the host and model-file tests: wide text shown as UTF-8 in failure
// messages, and a guard that checks that a test gave back every host block
// and every counted handle it took.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "host/object.h"
#include "host/smart_pointer.h"
#include "platform/platform.h"

inline std::string utf8(std::u16string_view text) {
  return platform::to_utf8(std::u16string(text));
}

class Host_Leak_Check : public ::testing::Test {
 protected:
  void SetUp() override {
    m_blocks = HD_Live_Allocations();
    m_handles = SPMP()->live_handles();
  }
  void TearDown() override {
    HD_Fail_Allocation_After(-1);
    EXPECT_EQ(HD_Live_Allocations(), m_blocks) << "host blocks not released";
    EXPECT_EQ(SPMP()->live_handles(), m_handles) << "counted handles not released";
  }

 private:
  long m_blocks = 0;
  long m_handles = 0;
};
