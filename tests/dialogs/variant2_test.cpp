// Dialog variant 2 (template 105): pens in red, images in black or red.
#include <gtest/gtest.h>

#include "tests/dialogs/dialog_fixture.h"

namespace tvk3_test {
namespace {

// Device_ID 3 selects template 105 for each test. red() then sets the two capabilities and three
// stored values that decide the state of the pen and image controls.
class variant2 : public dialog_test {
 protected:
  variant2() { offer(u"Device_ID", 3); }
  void red(int can_do_red, int can_do_pen_red, int fill_mode, int pen_red, int image_red) {
    offer(u"CanDoRed", can_do_red);
    offer(u"CanDoPenRed", can_do_pen_red);
    offer(u"Fill_Mode", fill_mode);
    offer(u"PenRed", pen_red);
    offer(u"ImageRed", image_red);
  }
};

// PenRed is stored as 1, but Fill_Mode 1 means all black, so the pen box 1054 opens unchecked and
// locked. Clicking 1052 unlocks it without bringing the red back, and OK therefore writes PenRed
// 0.
TEST_F(variant2, AllBlackOnOpeningTurnsThePensBlackAndLocksThem) {
  red(1, 1, 1, 1, 0);
  offer(u"Line_Mode", 0);
  EXPECT_TRUE(run([](dialog_driver& d) {
    EXPECT_EQ(d.template_id(), 105u);
    EXPECT_FALSE(d.is_checked(1054));
    EXPECT_FALSE(d.is_enabled(1054));
    EXPECT_FALSE(d.is_enabled(1013));
    // Unchecking all black unlocks the pens but leaves them black.
    d.click(1052);
    EXPECT_TRUE(d.is_enabled(1054));
    EXPECT_TRUE(d.is_enabled(1013));
    EXPECT_FALSE(d.is_checked(1054));
    d.press_ok();
  }));
  EXPECT_EQ(item(u"PenRed"), 0);
  EXPECT_EQ(item(u"Fill_Mode"), 0);
  EXPECT_EQ(item(u"Line_Mode"), 1);
}

// The image starts red, with 1063 checked. Clicking 1054 turns the pens from 0 to 1, and clicking
// 1062 turns the image black, so both values end up reversed.
TEST_F(variant2, PenRedIsCheckedAndWritten) {
  red(1, 1, 0, 0, 1);
  EXPECT_TRUE(run([](dialog_driver& d) {
    EXPECT_TRUE(d.is_checked(1063));
    EXPECT_FALSE(d.is_checked(1062));
    d.click(1054);
    d.click(1062);
    d.press_ok();
  }));
  EXPECT_EQ(item(u"PenRed"), 1);
  EXPECT_EQ(item(u"ImageRed"), 0);
}

// CanDoRed 0 outranks CanDoPenRed 1: the pen controls are locked as well. Both stored values are
// 1, so writing an absent or reset value of 0 would be noticed.
TEST_F(variant2, WithoutRedEverythingIsLockedAndWrittenAsRead) {
  red(0, 1, 0, 1, 1);
  EXPECT_TRUE(run([](dialog_driver& d) {
    for (int id : {1060, 1013, 1061, 1054, 1062, 1063}) EXPECT_FALSE(d.is_enabled(id)) << id;
    EXPECT_TRUE(d.is_checked(1063));  // the image buttons still show ImageRed
    d.press_ok();
  }));
  EXPECT_EQ(item(u"PenRed"), 1);
  EXPECT_EQ(item(u"ImageRed"), 1);
}

// CanDoPenRed 0 does not reach the image buttons: 1063 can still be chosen and its value is
// written.
TEST_F(variant2, WithoutPenRedOnlyThePenControlsAreLocked) {
  red(1, 0, 0, 0, 0);
  EXPECT_TRUE(run([](dialog_driver& d) {
    EXPECT_FALSE(d.is_enabled(1054));
    EXPECT_FALSE(d.is_enabled(1013));
    EXPECT_TRUE(d.is_usable(1063));
    d.click(1063);
    d.press_ok();
  }));
  EXPECT_EQ(item(u"ImageRed"), 1);
}

// A margin of 250 is above the limit of 200 that check_margin applies. It must pass through OK
// unchanged and without a message, as this layout runs no margin check.
TEST_F(variant2, NoMarginsAreCheckedAndPlacementIsWrittenAsRead) {
  red(1, 1, 0, 0, 0);
  offer(u"YohakuTop", 250);
  offer(u"PlotPos", 3);
  EXPECT_TRUE(run([](dialog_driver& d) { d.press_ok(); }));
  EXPECT_TRUE(session.message_boxes().empty());
  EXPECT_EQ(item(u"YohakuTop"), 250);
  EXPECT_EQ(item(u"PlotPos"), 3);
}

}  // namespace
}  // namespace tvk3_test
