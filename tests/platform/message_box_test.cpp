// Message boxes are recorded with their owner, text, caption and type, and
// never wait for a user while recording only.
#include <gtest/gtest.h>

#include "platform/platform.h"

namespace {

// Switches the recorder to recording only, makes boxes through platform::message_box and compares
// the record read back. The record lives outside the fixture, so it is emptied before and after
// each test. The recording mode stays on afterwards, since TearDown touches only the record.
class message_box_test : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::set_message_box_recording_only(true);
    platform::clear_recorded_message_boxes();
  }
  void TearDown() override { platform::clear_recorded_message_boxes(); }
};

TEST_F(message_box_test, boxes_are_recorded_in_order) {
  EXPECT_EQ(platform::message_box(nullptr, u"リソースＤＬＬが不明です: TVK3_11_x64_10Res.dll", nullptr,
                                  platform::mb_ok),
            1);
  int owner = 0;
  // The address of a local gives an owner that differs from null; the test only compares it.
  EXPECT_EQ(platform::message_box(&owner, u"text", u"caption", 0x30), 1);

  const auto boxes = platform::recorded_message_boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].owner, nullptr);
  EXPECT_EQ(boxes[0].text, u"リソースＤＬＬが不明です: TVK3_11_x64_10Res.dll");
  EXPECT_FALSE(boxes[0].has_caption) << "no caption: the system's default";
  EXPECT_EQ(boxes[0].caption, u"");
  EXPECT_EQ(boxes[0].type, platform::mb_ok);
  EXPECT_EQ(boxes[1].owner, &owner);
  EXPECT_TRUE(boxes[1].has_caption);
  EXPECT_EQ(boxes[1].caption, u"caption");
  EXPECT_EQ(boxes[1].type, 0x30u);
}

TEST_F(message_box_test, clearing_empties_the_record) {
  // A null text must read back as empty text. The empty caption here and the null caption in the
  // test above both read back as u"", so only has_caption tells them apart.
  platform::message_box(nullptr, nullptr, u"", platform::mb_ok);
  const auto boxes = platform::recorded_message_boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"");
  EXPECT_TRUE(boxes[0].has_caption) << "an empty caption is still a caption";
  platform::clear_recorded_message_boxes();
  EXPECT_TRUE(platform::recorded_message_boxes().empty());
}

}  // namespace
