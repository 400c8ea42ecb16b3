// Dialog variant 4 (template 112): image processing with pen red, and the user code.
#include <gtest/gtest.h>

#include "tests/dialogs/dialog_fixture.h"

namespace tvk3_test {
namespace {

// Item values a test puts into the host before the dialog opens. The fields are filled by
// position, so their order counts: {1, 2, 1, 0, 0, 1} means CanDoPenRed 2, GraySW 0 and PenRed 1.
struct pen_model {
  int can_do_red, can_do_pen_red, can_do_gray, gray, fill, pen_red;
};

class variant4 : public dialog_test {
 protected:
  // Tests that do not call model() get their Device_ID from here.
  variant4() { offer(u"Device_ID", 10); }
  void model(const pen_model& m) { model_of(host, m); }
  // Takes the host as a parameter so that OpeningStates can fill a fresh one, which has no
  // Device_ID from the constructor. ImageRed starts at 0, so a 1 read back later comes from a
  // click.
  static void model_of(host_setup& h, const pen_model& m) {
    offer(h, u"Device_ID", 10);
    offer(h, u"CanDoRed", m.can_do_red);
    offer(h, u"CanDoPenRed", m.can_do_pen_red);
    offer(h, u"CanDoGraySW", m.can_do_gray);
    offer(h, u"GraySW", m.gray);
    offer(h, u"Fill_Mode", m.fill);
    offer(h, u"PenRed", m.pen_red);
    offer(h, u"ImageRed", 0);
  }
};

struct opening_case {
  pen_model m;
  // The expected states: mono is compared with 1077 and full with 1079, while pen_enabled must
  // hold for both 1054 and 1078.
  bool mono, full, full_enabled, pen_checked, pen_enabled;
};

TEST_F(variant4, OpeningStates) {
  const opening_case cases[] = {
      // full colour without all black: the pen box works
      {{1, 1, 1, 0, 0, 1}, false, true, true, true, true},
      // monochrome: pens locked, the box keeps the template state
      {{1, 1, 1, 1, 0, 1}, true, false, true, false, false},
      // all black forces monochrome and locks full colour
      {{1, 1, 1, 0, 1, 1}, true, false, false, false, false},
      // CanDoPenRed 2 is not exactly 1: pens locked on opening
      {{1, 2, 1, 0, 0, 1}, false, true, true, false, false},
      // no red at all
      {{0, 1, 1, 0, 0, 1}, false, true, true, false, false},
  };
  for (const opening_case& c : cases) {
    // A new host for each case keeps items of an earlier case out of the next one.
    host_setup fresh;
    model_of(fresh, c.m);
    run_on(fresh, [&](dialog_driver& d) {
      EXPECT_EQ(d.template_id(), 112u);
      EXPECT_EQ(d.is_checked(1077), c.mono);
      EXPECT_EQ(d.is_checked(1079), c.full);
      EXPECT_EQ(d.is_enabled(1079), c.full_enabled);
      EXPECT_EQ(d.is_checked(1054), c.pen_checked);
      EXPECT_EQ(d.is_enabled(1054), c.pen_enabled);
      EXPECT_EQ(d.is_enabled(1078), c.pen_enabled);
      d.press_cancel();
    });
  }
}

// Monochrome shows the pen box unchecked, yet PenRed 1 survives OK as long as nothing is clicked.
// The next test is the counterpart, where a click on 1077 makes it 0.
TEST_F(variant4, MonochromeReadAsItIsKeepsPenRed) {
  model({1, 1, 1, 1, 0, 1});
  EXPECT_TRUE(run([](dialog_driver& d) { d.press_ok(); }));
  EXPECT_EQ(item(u"PenRed"), 1);
  EXPECT_EQ(item(u"GraySW"), 1);
}

// The click on 1077 clears the pen box, and 1079 unlocks it without checking it again. GraySW is
// back at its starting 0, but PenRed has gone from 1 to 0.
TEST_F(variant4, MonochromeTurnsPenRedOffAndFullColourDoesNotTurnItBack) {
  model({1, 1, 1, 0, 0, 1});
  EXPECT_TRUE(run([](dialog_driver& d) {
    d.click(1077);
    EXPECT_FALSE(d.is_checked(1054));
    EXPECT_FALSE(d.is_enabled(1054));
    EXPECT_FALSE(d.is_enabled(1078));
    d.click(1079);
    EXPECT_TRUE(d.is_enabled(1054));
    EXPECT_FALSE(d.is_checked(1054));
    d.press_ok();
  }));
  EXPECT_EQ(item(u"PenRed"), 0);
  EXPECT_EQ(item(u"GraySW"), 0);
}

TEST_F(variant4, PenRedInFullColour) {
  model({1, 1, 1, 0, 0, 0});
  EXPECT_TRUE(run([](dialog_driver& d) {
    d.click(1054);
    d.click(1063);
    d.press_ok();
  }));
  EXPECT_EQ(item(u"PenRed"), 1);
  EXPECT_EQ(item(u"ImageRed"), 1);
}

// One click on 1052 changes three items: Fill_Mode from 0 to 1, GraySW from 0 to 1 and PenRed from
// 1 to 0.
TEST_F(variant4, AllBlackForcesMonochromeAndBlackPens) {
  model({1, 1, 1, 0, 0, 1});
  EXPECT_TRUE(run([](dialog_driver& d) {
    d.click(1052);
    EXPECT_TRUE(d.is_checked(1077));
    EXPECT_FALSE(d.is_enabled(1079));
    EXPECT_FALSE(d.is_checked(1054));
    EXPECT_FALSE(d.is_enabled(1054));
    d.press_ok();
  }));
  EXPECT_EQ(item(u"GraySW"), 1);
  EXPECT_EQ(item(u"PenRed"), 0);
  EXPECT_EQ(item(u"Fill_Mode"), 1);
}

TEST_F(variant4, AllBlackOffAgainRestoresFullColourChoiceAndPens) {
  model({1, 1, 1, 0, 1, 0});
  EXPECT_TRUE(run([](dialog_driver& d) {
    d.click(1052);  // off: GraySW was set to 1 on opening, so monochrome stays
    EXPECT_TRUE(d.is_enabled(1079));
    EXPECT_TRUE(d.is_checked(1077));
    EXPECT_FALSE(d.is_enabled(1054));
    // Leaving all black merely unlocks 1079; this click is what unlocks the pens and brings GraySW
    // to 0.
    d.click(1079);
    EXPECT_TRUE(d.is_enabled(1054));
    d.press_ok();
  }));
  EXPECT_EQ(item(u"GraySW"), 0);
}

// Opening locks the pens unless CanDoPenRed is exactly 1, but the click on 1079 does not apply
// that test, so a value of 2 gets through.
TEST_F(variant4, PenRedTwoStillLetsTheClicksUnlockThePens) {
  model({1, 2, 1, 1, 0, 0});
  EXPECT_TRUE(run([](dialog_driver& d) {
    EXPECT_FALSE(d.is_enabled(1054));
    d.click(1079);
    EXPECT_TRUE(d.is_enabled(1054));
    d.press_ok();
  }));
}

TEST_F(variant4, WithoutRedTheProcessingButtonsStillWork) {
  model({0, 0, 1, 1, 0, 0});
  EXPECT_TRUE(run([](dialog_driver& d) {
    for (int id : {1029, 1013, 1078, 1061, 1054, 1062, 1063}) EXPECT_FALSE(d.is_enabled(id)) << id;
    d.click(1079);
    d.press_ok();
  }));
  EXPECT_EQ(item(u"GraySW"), 0);
}

TEST_F(variant4, WithoutGrayCapabilitiesGraySWIs1AndNeitherButtonShows) {
  // model() would offer CanDoGraySW as well, so the items are set one by one.
  offer(u"CanDoRed", 1);
  offer(u"CanDoPenRed", 1);
  host.set_long(u"GraySW", 0);  // the item without its capability
  EXPECT_TRUE(run([](dialog_driver& d) {
    EXPECT_FALSE(d.is_checked(1077));
    EXPECT_FALSE(d.is_checked(1079));
    EXPECT_FALSE(d.is_enabled(1054));  // GraySW 1: pens locked
    d.press_ok();
  }));
  EXPECT_EQ(item(u"GraySW"), 1);
}

TEST_F(variant4, TheUserCodeIsCheckedAsInVariant3) {
  offer(u"CanDoUserCode", 1);
  offer_text(u"UserCode", u"");
  EXPECT_TRUE(run([](dialog_driver& d) {
    d.type(1035, u"x1");
    d.move_focus(1052);
    // The assertion leaves the lambda when there is no message box, before element 0 is read.
    ASSERT_EQ(d.message_boxes().size(), 1u);
    EXPECT_EQ(d.message_boxes()[0].caption, u"ﾕｰｻﾞｰｺｰﾄﾞ 設定ｴﾗｰ");
    EXPECT_EQ(d.focus(), 1035);
    // The leading zeros must survive, since the code is stored as text and not as a number.
    d.type(1035, u"0042");
    d.press_ok();
  }));
  EXPECT_EQ(item_text(u"UserCode"), u"0042");
}

// Without controls to show them, 250 and 3 must pass through the dialog unchanged and raise no
// message.
TEST_F(variant4, NoMarginsOrPlacementControlsAndTheirValuesAreWrittenAsRead) {
  offer(u"YohakuTop", 250);
  offer(u"PlotPos", 3);
  EXPECT_TRUE(run([](dialog_driver& d) {
    EXPECT_FALSE(d.exists(1031));
    d.press_ok();
  }));
  EXPECT_TRUE(session.message_boxes().empty());
  EXPECT_EQ(item(u"YohakuTop"), 250);
  EXPECT_EQ(item(u"PlotPos"), 3);
}

}  // namespace
}  // namespace tvk3_test
