// Dialog variant 3 (template 111): folder stamp, paper direction, image
// processing, user code, and the base rules in its wider layout.
#include <gtest/gtest.h>

#include "tests/dialogs/dialog_fixture.h"

namespace tvk3_test {
namespace {

// The whole text is compared, so the line feed between the two sentences must arrive as a single
// character.
constexpr char16_t user_code_text[] =
    u"ﾕｰｻﾞｰｺｰﾄﾞが無効です。\n8文字以内の半角数字で入力してください。";

// The fixture starts from a model whose margin and placement controls are usable: roll source P3,
// irregular size A1_x_2 and all four margins at 5. Tests offer or set media again to change single
// values before opening the dialog.
class variant3 : public dialog_test {
 protected:
  variant3() {
    offer(u"Device_ID", 8);
    for (const char16_t* name : {u"CanDoYohaku", u"CanDoYohaku2", u"CanDoPlotPos"}) offer(name, 1);
    for (const char16_t* name : {u"YohakuTop", u"YohakuBottom", u"YohakuLeft", u"YohakuRight"})
      offer(name, 5);
    media(u"A1_x_2", u"P3");
  }
};

// The base dialog would treat User-350x700 as irregular and enable the group. Here margins and
// placement stay locked, though still visible, and PlotPos keeps its stored 3.
TEST_F(variant3, AUserSizeIsNoIrregularSizeHere) {
  media(u"User-350x700", u"P0");
  offer(u"PlotPos", 3);
  EXPECT_TRUE(run([](dialog_driver& d) {
    EXPECT_EQ(d.template_id(), 111u);
    for (int id : {1008, 1031, 1032, 1033, 1034, 1067, 1066, 1068, 1069})
      EXPECT_FALSE(d.is_enabled(id)) << id;
    EXPECT_TRUE(d.is_visible(1069));
    d.press_ok();
  }));
  EXPECT_EQ(item(u"PlotPos"), 3);
}

// PlotPos 3 belongs to button 1069 and 2 to button 1068, so the click must change the written
// value from 3 to 2.
TEST_F(variant3, AllThreePlacementButtonsStay) {
  offer(u"PlotPos", 3);
  EXPECT_TRUE(run([](dialog_driver& d) {
    for (int id : {1008, 1031, 1067, 1066, 1068, 1069}) EXPECT_TRUE(d.is_usable(id)) << id;
    EXPECT_TRUE(d.is_checked(1069));
    EXPECT_EQ(d.text(1066), u"中央(&C)");
    d.click(1068);
    d.press_ok();
  }));
  EXPECT_EQ(item(u"PlotPos"), 2);
}

// "abc" is caught when the focus moves on: the box is set to 0 and gets the focus back. "12x" is
// then accepted by OK, because its leading number is a valid margin, and 12 is written.
TEST_F(variant3, MarginsAreCheckedAsInTheBaseDialog) {
  EXPECT_TRUE(run([](dialog_driver& d) {
    d.type(1032, u"abc");
    d.move_focus(1031);
    ASSERT_EQ(d.message_boxes().size(), 1u);
    EXPECT_EQ(d.message_boxes()[0].caption, u"下端余白 設定ｴﾗｰ");
    EXPECT_EQ(d.text(1032), u"0");
    EXPECT_EQ(d.focus(), 1032);
    d.type(1032, u"12x");
    d.press_ok();
  }));
  EXPECT_EQ(item(u"YohakuBottom"), 12);
}

// enabled and checked describe the folder stamp box 1078 right after opening with the given tray.
struct folder_case {
  int tray;
  bool enabled;
  bool checked;
};

// FolderStamp is stored as 1 in all three cases, yet with trays 0 and 1 the box opens locked and
// unchecked. Only tray 3 shows the stored value.
TEST_F(variant3, TheFolderStampFollowsTheTray) {
  const folder_case cases[] = {{0, false, false}, {1, false, false}, {3, true, true}};
  for (const folder_case& c : cases) {
    host_setup fresh;
    offer(fresh, u"Device_ID", 8);
    offer(fresh, u"CanDoOutTray", 1);
    offer(fresh, u"OutTrayMode", c.tray);
    offer(fresh, u"CanDoFolderStamp", 1);
    offer(fresh, u"FolderStamp", 1);
    run_on(fresh, [&](dialog_driver& d) {
      EXPECT_EQ(d.is_enabled(1078), c.enabled) << c.tray;
      EXPECT_EQ(d.is_checked(1078), c.checked) << c.tray;
      d.press_cancel();
    });
  }
}

// The dialog opens on tray 1 with the box locked; choosing tray 3 unlocks it and shows the stored
// tick.
TEST_F(variant3, ChangingTheTrayLocksAndUnlocksTheFolderStamp) {
  offer(u"CanDoOutTray", 1);
  offer(u"OutTrayMode", 1);
  offer(u"CanDoFolderStamp", 1);
  offer(u"FolderStamp", 1);
  EXPECT_TRUE(run([](dialog_driver& d) {
    EXPECT_FALSE(d.is_enabled(1078));
    d.select(1014, 3);
    EXPECT_TRUE(d.is_enabled(1078));
    EXPECT_TRUE(d.is_checked(1078));
    d.select(1014, 0);
    EXPECT_FALSE(d.is_enabled(1078));
    // Unlike on opening, going back to a tray without the stamp only locks the box. The tick
    // stays, and OK writes FolderStamp 1 although the box is locked.
    EXPECT_TRUE(d.is_checked(1078));
    d.press_ok();
  }));
  EXPECT_EQ(item(u"OutTrayMode"), 0);
  EXPECT_EQ(item(u"FolderStamp"), 1);
}

// Punch is ruled out while the folder stamp is offered, so hiding one must not hide the other.
// Tray 4 leaves the stamp box usable, and the click is written as 1.
TEST_F(variant3, WithoutFolderStampOrPunchTheirControlsAreHidden) {
  offer(u"CanDoPunch", 0);
  offer(u"CanDoFolderStamp", 1);
  offer(u"OutTrayMode", 4);
  offer(u"CanDoOutTray", 1);
  offer(u"FolderStamp", 0);
  EXPECT_TRUE(run([](dialog_driver& d) {
    EXPECT_FALSE(d.is_visible(1009));
    EXPECT_TRUE(d.is_visible(1078));  // governed only by CanDoFolderStamp
    d.click(1078);
    d.press_ok();
  }));
  EXPECT_EQ(item(u"FolderStamp"), 1);
  // The reverse case needs a host of its own, because the first one already offers the folder
  // stamp.
  host_setup fresh;
  offer(fresh, u"Device_ID", 8);
  offer(fresh, u"CanDoFolderStamp", 0);
  run_on(fresh, [](dialog_driver& d) { EXPECT_FALSE(d.is_visible(1078)); });
}

// source is the paper source that decides whether the choice is open; enabled is checked only
// where the controls are visible.
struct direction_case {
  int can_do;
  const char16_t* source;
  int stored;
  bool visible;
  bool enabled;
  int checked;  // 0: neither
  int written;
};

// Button 1082 stands for 1 and 1083 for anything else, so a stored 5 with source P1 checks 1083
// and is written as 0. With source P4 the buttons are locked and neither is checked, and the 5 is
// written back as read. Without CanDoDirectPriSW the controls are hidden and the value is kept
// too.
TEST_F(variant3, PaperDirection) {
  const direction_case cases[] = {
      {1, u"P3", 1, true, true, 1082, 1}, {1, u"P0", 0, true, true, 1083, 0},
      {1, u"P1", 5, true, true, 1083, 0}, {1, u"P4", 5, true, false, 0, 5},
      {0, u"P1", 1, false, false, 0, 1},
  };
  for (const direction_case& c : cases) {
    host_setup fresh;
    offer(fresh, u"Device_ID", 9);
    offer(fresh, u"CanDoDirectPriSW", c.can_do);
    offer(fresh, u"DirectPriSW", c.stored);
    set_media(fresh, u"A1_縦", c.source);
    EXPECT_TRUE(run_on(fresh, [&](dialog_driver& d) {
      for (int id : {1081, 1082, 1083}) {
        EXPECT_EQ(d.is_visible(id), c.visible) << id;
        if (c.visible) {
          EXPECT_EQ(d.is_enabled(id), c.enabled) << id;
        }
      }
      // A checked value of 0 equals neither identifier, so both buttons must then be unchecked.
      for (int id : {1082, 1083}) EXPECT_EQ(d.is_checked(id), id == c.checked) << id;
      d.press_ok();
    }));
    EXPECT_EQ(item_of(fresh, u"DirectPriSW"), c.written)
        << testing::PrintToString(std::u16string(c.source)) << " " << c.stored;
  }
}

// The stored 0 opens on 1083, so the 1 in the item can only come from the click on 1082.
TEST_F(variant3, ClickingAPaperDirectionChoosesIt) {
  offer(u"CanDoDirectPriSW", 1);
  offer(u"DirectPriSW", 0);
  EXPECT_TRUE(run([](dialog_driver& d) {
    d.click(1082);
    d.press_ok();
  }));
  EXPECT_EQ(item(u"DirectPriSW"), 1);
}

// GraySW 0 would normally mean full colour, button 1079, but Fill_Mode 1 overrides it on opening.
// Turning all black off does not restore the stored choice, so OK writes GraySW 1 together with
// Fill_Mode 0.
TEST_F(variant3, AllBlackForcesMonochrome) {
  offer(u"CanDoGraySW", 1);
  offer(u"Fill_Mode", 1);
  offer(u"GraySW", 0);
  EXPECT_TRUE(run([](dialog_driver& d) {
    EXPECT_TRUE(d.is_checked(1077));
    EXPECT_FALSE(d.is_checked(1079));
    EXPECT_FALSE(d.is_enabled(1079));
    d.click(1052);  // all black off: full colour unlocked, monochrome kept
    EXPECT_TRUE(d.is_enabled(1079));
    EXPECT_TRUE(d.is_checked(1077));
    EXPECT_FALSE(d.is_checked(1079));
    d.press_ok();
  }));
  EXPECT_EQ(item(u"GraySW"), 1);
  EXPECT_EQ(item(u"Fill_Mode"), 0);
}

// A stored 7 opens as full colour. Going to monochrome and back makes OK write the plain 0 instead
// of the old 7.
TEST_F(variant3, FullColourIsChosenAndAllBlackTakesItBack) {
  offer(u"CanDoGraySW", 1);
  offer(u"Fill_Mode", 0);
  offer(u"GraySW", 7);  // neither 1 nor 0: full colour
  EXPECT_TRUE(run([](dialog_driver& d) {
    EXPECT_FALSE(d.is_checked(1077));
    EXPECT_TRUE(d.is_checked(1079));
    d.click(1077);
    d.click(1079);
    d.press_ok();
  }));
  EXPECT_EQ(item(u"GraySW"), 0);
  // The second run uses the same host and so starts from the 0 just written. All black, switched
  // on by hand, moves the choice to monochrome and locks full colour.
  EXPECT_TRUE(run([](dialog_driver& d) {
    d.click(1052);
    EXPECT_TRUE(d.is_checked(1077));
    EXPECT_FALSE(d.is_enabled(1079));
    d.press_ok();
  }));
  EXPECT_EQ(item(u"GraySW"), 1);
}

// The item holds 0 but has no capability, so the absent value 1 is read in its place. Neither
// button shows it, and OK still writes it over the 0.
TEST_F(variant3, WithoutGrayCapabilityGraySWStartsAt1) {
  host.set_long(u"GraySW", 0);
  EXPECT_TRUE(run([](dialog_driver& d) {
    EXPECT_FALSE(d.is_checked(1077));
    EXPECT_FALSE(d.is_checked(1079));
    d.press_ok();
  }));
  EXPECT_EQ(item(u"GraySW"), 1);
}

// Leaving the box with "12a4" brings the message, empties the box and returns the focus to it. The
// corrected code is cut to eight digits by the text limit, and OK accepts it without a second
// message.
TEST_F(variant3, AnInvalidUserCodeGivesTheMessageWithItsLineFeed) {
  offer(u"CanDoUserCode", 1);
  offer_text(u"UserCode", u"1234");
  EXPECT_TRUE(run([](dialog_driver& d) {
    EXPECT_EQ(d.text(1035), u"1234");
    EXPECT_EQ(d.text_limit(1035), 8);
    d.type(1035, u"12a4");
    d.move_focus(1031);
    ASSERT_EQ(d.message_boxes().size(), 1u);
    EXPECT_EQ(d.message_boxes()[0].text, user_code_text);
    EXPECT_EQ(d.message_boxes()[0].caption, u"ﾕｰｻﾞｰｺｰﾄﾞ 設定ｴﾗｰ");
    EXPECT_EQ(d.message_boxes()[0].type, MB_OK);
    EXPECT_EQ(d.text(1035), u"");
    EXPECT_EQ(d.focus(), 1035);
    d.type(1035, u"123456789");  // the ninth character cannot be typed
    EXPECT_EQ(d.text(1035), u"12345678");
    d.press_ok();
  }));
  EXPECT_EQ(item_text(u"UserCode"), u"12345678");
  EXPECT_EQ(session.message_boxes().size(), 1u);
}

// These codes come from the item and are not edited. An invalid one is emptied silently and OK
// still confirms, whereas an invalid code typed by the user brings a message. The ten-digit code
// survives because the limit of eight applies to typing only.
TEST_F(variant3, UserCodesOfEveryKind) {
  const std::pair<const char16_t*, const char16_t*> codes[] = {
      {u"１２３", u""},        // full-width digits
      {u"12 3", u""},          // a space
      {u"", u""},              // empty is valid
      {u"0123456789", u"0123456789"},  // a longer saved code: shown and kept as it is
  };
  offer(u"CanDoUserCode", 1);
  for (auto [stored, written] : codes) {
    // The host is shared by all rounds, so each one replaces the code that the previous OK wrote.
    offer_text(u"UserCode", stored);
    EXPECT_TRUE(run([&](dialog_driver& d) {
      EXPECT_EQ(d.text(1035), stored);
      d.press_ok();  // invalid codes are emptied without a message
    }));
    EXPECT_EQ(item_text(u"UserCode"), written);
  }
  EXPECT_TRUE(session.message_boxes().empty());
}

// UserCode can be read, but CanDoUserCode 0 keeps the typed 99 from being written. The box itself
// gives the user no sign of this, as it stays usable.
TEST_F(variant3, WithoutUserCodeCapabilityTheBoxWorksButNothingIsWritten) {
  offer(u"CanDoUserCode", 0);
  offer_text(u"UserCode", u"42");
  EXPECT_TRUE(run([](dialog_driver& d) {
    EXPECT_TRUE(d.is_usable(1035));
    d.type(1035, u"99");
    d.press_ok();
  }));
  EXPECT_EQ(item_text(u"UserCode"), u"42");
}

// Punch and Edgefold have no control: without their capabilities they are
// written with the absent value 0, which shows that OK writes them.
TEST_F(variant3, OkWritesTheFinishingProperties) {
  // Each item starts at 7, a value none of them may end with, so a property that OK skips would
  // still hold 7 and fail its check.
  for (const char16_t* name : {u"Punch", u"Edgefold", u"FolderStamp", u"DirectPriSW"})
    host.set_long(name, 7);
  EXPECT_TRUE(run([](dialog_driver& d) { d.press_ok(); }));
  EXPECT_EQ(item(u"Punch"), 0);
  EXPECT_EQ(item(u"Edgefold"), 0);
  EXPECT_EQ(item(u"FolderStamp"), 0);
  // The absent value of DirectPriSW is 1, unlike the 0 of the other three.
  EXPECT_EQ(item(u"DirectPriSW"), 1);
}

}  // namespace
}  // namespace tvk3_test
