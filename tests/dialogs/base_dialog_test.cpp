// The base custom properties dialog (template 101) and the rules the other
// layouts share with it: lists, check boxes, placement, margins, write-back.
#include <gtest/gtest.h>

#include "tests/dialogs/dialog_fixture.h"

namespace tvk3_test {
namespace {

// Drives the base dialog as a user would and checks what it shows and stores. A test offers
// properties to a host, opens the dialog through run or run_on, acts on it inside a lambda by way
// of the dialog_driver, and reads the properties back afterwards. The result of run is expected to
// be true after an accepted OK and false after Cancel. Tests that vary the model or the media
// build a fresh host for each case, whereas the margin input tests reuse the fixture's host and
// session.
constexpr char16_t range_text[] = u"設定範囲は、0～200 です。";

// A model of group `device_id` with margins and placement offered, on a
// roll source with an irregular size unless a test changes the media.
void model(host_setup& host, int device_id) {
  offer(host, u"Device_ID", device_id);
  for (const char16_t* name : {u"CanDoYohaku", u"CanDoYohaku2", u"CanDoPlotPos"})
    offer(host, name, 1);
  // The margins start at 10, which differs from both corrected values, 0 and 200, so a test can
  // tell an untouched margin from a corrected one.
  for (const char16_t* name : {u"YohakuTop", u"YohakuBottom", u"YohakuLeft", u"YohakuRight"})
    offer(host, name, 10);
  offer(host, u"PlotPos", 1);
  // This size and source meet both conditions tested in RollSourceAndIrregularSize, so the margin
  // and placement groups open enabled.
  set_media(host, u"User-350x700", u"P1");
}

class base_dialog : public dialog_test {
 protected:
  // Hides the free function of the same name inside the tests, which is why they must write
  // tvk3_test::model to prepare another host. The same holds for offer.
  void model(int device_id) { tvk3_test::model(host, device_id); }
  using dialog_test::offer;
};

struct margin_input {
  const char16_t* typed;
  bool message;
  const char16_t* shown;
};

// Typing into a margin box and leaving it.
TEST_F(base_dialog, MarginInputsOnFocusLost) {
  // A refused text is replaced by a limit: -5 becomes 0 and 250 becomes 200. An accepted text
  // stays as typed, so 12x and 007 are not tidied up. Zero passes as 0 but not as 000, and an
  // empty box counts as an error.
  const margin_input inputs[] = {
      {u"-5", true, u"0"}, {u"abc", true, u"0"},   {u"000", true, u"0"},   {u"0", false, u"0"},
      {u"12x", false, u"12x"}, {u"", true, u"0"}, {u"250", true, u"200"}, {u"007", false, u"007"},
  };
  model(0);
  for (const margin_input& input : inputs) {
    // The session outlives the single case; without this the messages of earlier cases would add
    // to the count checked below.
    session.clear_message_boxes();
    run([&](dialog_driver& d) {
      EXPECT_TRUE(d.type(1031, input.typed));
      // Leaving the box triggers the check. After a refused value the focus is back on 1031,
      // although the move itself reports success.
      EXPECT_TRUE(d.move_focus(1032));
      EXPECT_EQ(d.text(1031), input.shown);
      if (input.message) {
        ASSERT_EQ(d.message_boxes().size(), 1u);
        EXPECT_EQ(d.message_boxes()[0].text, range_text);
        EXPECT_TRUE(d.message_boxes()[0].has_caption);
        EXPECT_EQ(d.message_boxes()[0].caption, u"上端余白 設定ｴﾗｰ");
        EXPECT_EQ(d.message_boxes()[0].type, MB_OK);
        EXPECT_EQ(d.focus(), 1031);
      } else {
        EXPECT_TRUE(d.message_boxes().empty());
        EXPECT_EQ(d.focus(), 1032);
      }
      // Cancel keeps the typed value out of the host, so the next case starts from the same stored
      // margin.
      d.press_cancel();
    });
  }
}

TEST_F(base_dialog, EachMarginHasItsCaption) {
  model(0);
  const std::pair<int, const char16_t*> boxes[] = {
      {1031, u"上端余白 設定ｴﾗｰ"}, {1032, u"下端余白 設定ｴﾗｰ"},
      {1033, u"左端余白 設定ｴﾗｰ"}, {1034, u"右端余白 設定ｴﾗｰ"}};
  for (auto [box, caption] : boxes) {
    session.clear_message_boxes();
    run([&](dialog_driver& d) {
      d.type(box, u"x");
      // 1052 is a check box outside the margins, so the move raises just the one message of the
      // box being left.
      d.move_focus(1052);
      ASSERT_EQ(d.message_boxes().size(), 1u);
      EXPECT_EQ(d.message_boxes()[0].caption, caption);
      EXPECT_EQ(d.focus(), box);
      d.press_cancel();
    });
  }
}

// Only the last OK returns true: an OK with a margin out of range keeps the dialog open.
TEST_F(base_dialog, OkWithAMarginOutOfRangeStaysOpen) {
  model(0);
  EXPECT_TRUE(run([](dialog_driver& d) {
    d.type(1034, u"250");
    d.press_ok();
    EXPECT_TRUE(d.is_open());
    ASSERT_EQ(d.message_boxes().size(), 1u);
    EXPECT_EQ(d.message_boxes()[0].caption, u"右端余白 設定ｴﾗｰ");
    EXPECT_EQ(d.text(1034), u"200");
    // The first OK has already put 200 into the box, so the same press now passes the check and
    // closes the dialog.
    d.press_ok();
    EXPECT_FALSE(d.is_open());
  }));
  EXPECT_EQ(item(u"YohakuRight"), 200);
}

TEST_F(base_dialog, OneOkChecksAllFourMarginsAndTheFocusEndsOnTheLast) {
  model(0);
  EXPECT_FALSE(run([](dialog_driver& d) {
    // Texts put into the boxes without leaving them: only OK checks them.
    d.dialog().SetDlgItemText(1031, u"x");
    d.dialog().SetDlgItemText(1032, u"5");
    d.dialog().SetDlgItemText(1033, u"999");
    d.dialog().SetDlgItemText(1034, u"-3");
    d.press_ok();
    EXPECT_TRUE(d.is_open());
    // Three messages for four boxes: the 5 is valid, and a failed check does not stop the ones
    // after it.
    ASSERT_EQ(d.message_boxes().size(), 3u);
    EXPECT_EQ(d.message_boxes()[0].caption, u"上端余白 設定ｴﾗｰ");
    EXPECT_EQ(d.message_boxes()[1].caption, u"左端余白 設定ｴﾗｰ");
    EXPECT_EQ(d.message_boxes()[2].caption, u"右端余白 設定ｴﾗｰ");
    // Each refused box takes the focus in turn, so it rests on the right margin, the last one
    // checked.
    EXPECT_EQ(d.focus(), 1034);
    EXPECT_EQ(d.text(1031), u"0");
    EXPECT_EQ(d.text(1032), u"5");
    EXPECT_EQ(d.text(1033), u"200");
    EXPECT_EQ(d.text(1034), u"0");
    d.press_cancel();
  }));
  // The box was corrected to 0, yet Cancel leaves the stored 10 alone.
  EXPECT_EQ(item(u"YohakuTop"), 10);
}

TEST_F(base_dialog, AStoredMarginOutOfRangeIsCaughtWhileTheGroupIsLocked) {
  model(0);
  // Must follow model, which would otherwise set the margin back to 10.
  offer(u"YohakuTop", 250);
  media(u"A1_縦", u"P1");  // no irregular size: the group is disabled
  EXPECT_TRUE(run([](dialog_driver& d) {
    EXPECT_FALSE(d.is_enabled(1031));
    // OK checks the margin even in a disabled box: this press turns 250 into 200 and keeps the
    // dialog open, and the next one stores it.
    d.press_ok();
    EXPECT_TRUE(d.is_open());
    EXPECT_EQ(d.text(1031), u"200");
    d.press_ok();
  }));
  EXPECT_EQ(item(u"YohakuTop"), 200);
}

TEST_F(base_dialog, SpinButtonsStepTheirBuddies) {
  model(0);
  offer(u"YohakuBottom", 200);
  EXPECT_TRUE(run([](dialog_driver& d) {
    EXPECT_EQ(d.spin_buddy(1056), 1031);
    EXPECT_EQ(d.spin_buddy(1057), 1032);
    EXPECT_EQ(d.spin_buddy(1061), 1033);
    EXPECT_EQ(d.spin_buddy(1064), 1034);
    EXPECT_EQ(d.spin_lower(1056), 0);
    EXPECT_EQ(d.spin_upper(1056), 200);
    EXPECT_EQ(d.text_limit(1031), 3);
    d.spin(1056, +1);
    EXPECT_EQ(d.text(1031), u"11");
    d.spin(1057, +1);  // at the top of the range
    EXPECT_EQ(d.text(1032), u"200");
    d.press_ok();
  }));
  EXPECT_EQ(item(u"YohakuTop"), 11);
}

// Every margin spin button, the left and right ones of CanDoYohaku2
// included, holds the range 0..200 and the stored value, in the base
// layout (group 0) and in variant 3 (group 8), and stops at both ends.
TEST_F(base_dialog, EveryMarginSpinButtonHoldsTheRangeAndTheValue) {
  struct layout {
    int device_id;
    const char16_t* size;
    const char16_t* source;
  };
  // Spin, buddy, property; the values sit next to either end of the range.
  struct margin {
    int spin;
    int box;
    const char16_t* name;
    int value;
  };
  const margin margins[] = {{1056, 1031, u"YohakuTop", 199},
                            {1057, 1032, u"YohakuBottom", 1},
                            {1061, 1033, u"YohakuLeft", 199},
                            {1064, 1034, u"YohakuRight", 1}};
  for (const layout l : {layout{0, u"User-350x700", u"P1"}, layout{8, u"A1_x_2", u"P3"}}) {
    SCOPED_TRACE(l.device_id);
    host_setup fresh;
    tvk3_test::model(fresh, l.device_id);
    // Replaces the media that model has set; group 8 is tested with a size and source of its own.
    set_media(fresh, l.size, l.source);
    for (const margin& m : margins) tvk3_test::offer(fresh, m.name, m.value);
    run_on(fresh, [&](dialog_driver& d) {
      for (const margin& m : margins) {
        SCOPED_TRACE(m.spin);
        ASSERT_TRUE(d.is_usable(m.spin));
        EXPECT_EQ(d.spin_buddy(m.spin), m.box);
        EXPECT_EQ(d.spin_lower(m.spin), 0);
        EXPECT_EQ(d.spin_upper(m.spin), 200);
        EXPECT_EQ(d.spin_position(m.spin), m.value);
        // Two steps towards the nearer end show both the step and the stop: 199 goes to 200 and
        // stays there, 1 goes to 0 and stays there.
        const int towards_end = m.value > 100 ? +1 : -1;
        d.spin(m.spin, towards_end);
        d.spin(m.spin, towards_end);  // stops at the end of the range
        EXPECT_EQ(d.text(m.box), m.value > 100 ? u"200" : u"0");
      }
      d.press_cancel();
    });
  }
}

struct placement_case {
  int device_id;
  int plot_pos;
  bool left_visible;
  int checked;  // the checked button
  const char16_t* centre_text;
  int written;
};

TEST_F(base_dialog, PlacementRadiosForGroups4And7) {
  // Group 4 has no left button, so a stored 3 opens with the right button checked and is written
  // back as 2. In the other rows the stored value survives an untouched OK.
  const placement_case cases[] = {
      {7, 3, true, 1069, u"中央(&C)", 3},      {7, 1, true, 1066, u"中央(&C)", 1},
      {7, 2, true, 1068, u"中央(&C)", 2},      {4, 3, false, 1068, u"中央寄せ(&C)", 2},
      {4, 1, false, 1066, u"中央寄せ(&C)", 1}, {4, 2, false, 1068, u"中央寄せ(&C)", 2},
  };
  for (const placement_case& c : cases) {
    host_setup fresh;
    tvk3_test::model(fresh, c.device_id);
    tvk3_test::offer(fresh, u"PlotPos", c.plot_pos);
    EXPECT_TRUE(run_on(fresh, [&](dialog_driver& d) {
      EXPECT_EQ(d.is_visible(1069), c.left_visible);
      for (int button : {1066, 1068, 1069})
        EXPECT_EQ(d.is_checked(button), button == c.checked) << button;
      EXPECT_EQ(d.text(1066), c.centre_text);
      EXPECT_TRUE(d.is_usable(1066));
      EXPECT_TRUE(d.is_usable(1068));
      d.press_ok();
    })) << c.device_id << " " << c.plot_pos;
    EXPECT_EQ(item_of(fresh, u"PlotPos"), c.written) << c.device_id << " " << c.plot_pos;
  }
}

// Without the left button the two others close up: the centre button moves
// left by half its distance from the dialog's left edge, the right one by a quarter.
TEST_F(base_dialog, TheRemainingPlacementButtonsMoveLeft) {
  model(7);
  // Positions in group 7, where the left button is present, serve as the reference for group 4
  // below.
  CRect centre_7, right_7;
  run([&](dialog_driver& d) {
    centre_7 = d.rect(1066);
    right_7 = d.rect(1068);
  });
  host_setup fresh;
  tvk3_test::model(fresh, 4);
  run_on(fresh, [&](dialog_driver& d) {
    // Window left at 100, client area 3 pixels further right.
    const int offset = centre_7.left + 3;
    EXPECT_EQ(d.rect(1066).left, centre_7.left - offset / 2);
    EXPECT_EQ(d.rect(1068).left, right_7.left - offset / 4);
    EXPECT_EQ(d.rect(1066).width(), centre_7.width());
    EXPECT_EQ(d.rect(1068).top, right_7.top);
    EXPECT_GE(d.repaints(1066), 1);
  });
}

TEST_F(base_dialog, ClickingAPlacementButtonChoosesIt) {
  // Group 7 is needed here because it shows the left button; the stored value goes from 1 to 3.
  model(7);
  EXPECT_TRUE(run([](dialog_driver& d) {
    d.click(1069);
    d.press_ok();
  }));
  EXPECT_EQ(item(u"PlotPos"), 3);
}

struct condition_case {
  int device_id;
  const char16_t* size;
  const char16_t* source;
  bool enabled;
};

// The margin and placement groups need a roll source and an irregular size.
TEST_F(base_dialog, RollSourceAndIrregularSize) {
  // The same size on the same source, A0x2 on P3, is enabled for groups 4, 6 and 7 but not for 0
  // and 5. Names are compared with their case: user-350x700 and p1 do not match.
  const condition_case cases[] = {
      {0, u"User-350x700", u"P1", true}, {0, u"UserDefined", u"P0", true},
      {0, u"A1_x_2", u"P2", true},      {0, u"A0_x_2long", u"P2", true},
      {0, u"A1x2", u"P0", true},        {0, u"A0x2", u"P3", false},
      {4, u"A0x2", u"P3", true},        {6, u"A0x2", u"P3", true},
      {7, u"A0x2", u"P3", true},        {5, u"A0x2", u"P3", false},
      {0, u"A1_縦", u"P1", false},       {0, u"user-350x700", u"P1", false},
      {0, u"User-350x700", u"p1", false}, {0, u"User-350x700", u"P4", false},
  };
  for (const condition_case& c : cases) {
    host_setup fresh;
    tvk3_test::model(fresh, c.device_id);
    set_media(fresh, c.size, c.source);
    run_on(fresh, [&](dialog_driver& d) {
      for (int id : {1008, 1031, 1032, 1056, 1057, 1067, 1066, 1068})
        EXPECT_EQ(d.is_enabled(id), c.enabled) << id;
      d.press_cancel();
    });
  }
}

TEST_F(base_dialog, WithoutSideMarginsTheirControlsAreHiddenAndWrittenBack) {
  model(0);
  offer(u"CanDoYohaku2", 0);
  offer(u"YohakuLeft", 250);  // hidden, yet checked on OK
  EXPECT_TRUE(run([](dialog_driver& d) {
    for (int id : {1060, 1033, 1061, 1062, 1063, 1034, 1064, 1065})
      EXPECT_FALSE(d.is_visible(id)) << id;
    EXPECT_TRUE(d.is_visible(1031));
    d.press_ok();
    // The first OK has refused the hidden 250 and put 200 in its place; the second one stores it.
    // The right margin is in range and returns as 10.
    EXPECT_TRUE(d.is_open());
    d.press_ok();
  }));
  EXPECT_EQ(item(u"YohakuLeft"), 200);
  EXPECT_EQ(item(u"YohakuRight"), 10);
}

TEST_F(base_dialog, WithoutPlacementTheGroupIsHiddenAndPlotPosKept) {
  model(4);
  offer(u"CanDoPlotPos", 0);
  // With placement offered, group 4 would write this 3 back as 2; here it must come back
  // unchanged.
  offer(u"PlotPos", 3);
  EXPECT_TRUE(run([](dialog_driver& d) {
    for (int id : {1067, 1066, 1068, 1069}) EXPECT_FALSE(d.is_visible(id)) << id;
    d.press_ok();
  }));
  EXPECT_EQ(item(u"PlotPos"), 3);
}

struct list_case {
  int device_id;
  std::size_t trays;
  std::size_t emulations;
};

TEST_F(base_dialog, ListsShowTheRowOfTheModelGroup) {
  // The columns after the group are the lengths of its two lists. Each row has more than one tray
  // and more than two emulations, so the modes 1 and 2 set below select an entry in every case.
  const list_case cases[] = {{0, 4, 21}, {1, 2, 21}, {2, 4, 23}, {3, 6, 23},  {4, 2, 21},
                             {7, 2, 23}, {8, 8, 23}, {10, 6, 23}, {11, 19, 23}, {13, 13, 22}};
  for (const list_case& c : cases) {
    host_setup fresh;
    tvk3_test::offer(fresh, u"Device_ID", c.device_id);
    for (const char16_t* name : {u"CanDoOutTray", u"CanDoEndEmu"}) tvk3_test::offer(fresh, name, 1);
    tvk3_test::offer(fresh, u"OutTrayMode", 1);
    tvk3_test::offer(fresh, u"EndEmuMode", 2);
    run_on(fresh, [&](dialog_driver& d) {
      EXPECT_EQ(d.list_entries(1014).size(), c.trays) << c.device_id;
      EXPECT_EQ(d.list_entries(1025).size(), c.emulations) << c.device_id;
      EXPECT_EQ(d.selection(1014), 1);
      EXPECT_EQ(d.selection(1025), 2);
      EXPECT_EQ(d.list_entries(1025)[2], u"QOLVE");
      d.press_cancel();
    });
  }
}

TEST_F(base_dialog, ChoosingTheFourthFoldOfGroup8StoresMode3) {
  offer(u"Device_ID", 8);
  offer(u"CanDoOutTray", 1);
  offer(u"OutTrayMode", 0);
  EXPECT_TRUE(run([](dialog_driver& d) {
    EXPECT_EQ(d.list_entries(1014)[3], u"長尺折り 140mm");
    // List positions count from 0, so the fourth entry has index 3, and that index is stored as
    // the mode.
    d.select(1014, 3);
    d.press_ok();
  }));
  EXPECT_EQ(item(u"OutTrayMode"), 3);
}

TEST_F(base_dialog, ListFlagsAndModes) {
  // No capability: the list is empty but enabled, and no mode is written.
  offer(u"Device_ID", 0);
  host.set_long(u"CanDoOutTray", 1);
  host.set_long(u"OutTrayMode", 2);
  offer(u"CanDoEndEmu", 0);  // flag 0: the list is locked, the mode read but not written
  offer(u"EndEmuMode", 3);
  // Comparing the data pointers instead of the values also reveals a write that puts an equal
  // value into a new object.
  const HT_Custom_Data* tray_before = host.config().get_custom_configuration()
                                          ->get_custom_config_item(u"OutTrayMode")->get_data().get();
  const HT_Custom_Data* emu_before = host.config().get_custom_configuration()
                                         ->get_custom_config_item(u"EndEmuMode")->get_data().get();
  EXPECT_TRUE(run([](dialog_driver& d) {
    EXPECT_TRUE(d.list_entries(1014).empty());
    EXPECT_TRUE(d.is_enabled(1014));
    EXPECT_FALSE(d.is_enabled(1025));
    d.press_ok();
  }));
  auto items = host.config().get_custom_configuration();
  EXPECT_EQ(items->get_custom_config_item(u"OutTrayMode")->get_data().get(), tray_before);
  EXPECT_EQ(items->get_custom_config_item(u"EndEmuMode")->get_data().get(), emu_before);
}

TEST_F(base_dialog, AModeBeyondTheRowShowsNoSelectionAndIsKept) {
  offer(u"Device_ID", 4);
  offer(u"CanDoOutTray", 1);
  // The tray list of group 4 has two entries, so mode 7 matches none. OK must not replace it with
  // the -1 of the empty selection.
  offer(u"OutTrayMode", 7);
  EXPECT_TRUE(run([](dialog_driver& d) {
    EXPECT_EQ(d.selection(1014), -1);
    d.press_ok();
  }));
  EXPECT_EQ(item(u"OutTrayMode"), 7);
}

TEST_F(base_dialog, AllBlackDrivesFillModeOnlyLineModeKeepsItsOpeningValue) {
  offer(u"Device_ID", 0);
  offer(u"Fill_Mode", 1);
  offer(u"Line_Mode", 0);
  offer(u"Mirror", 1);
  offer(u"Stamp", 5);  // neither 0 nor 1: the box keeps the template's state
  EXPECT_TRUE(run([](dialog_driver& d) {
    EXPECT_TRUE(d.is_checked(1052));
    EXPECT_TRUE(d.is_checked(1051));
    EXPECT_FALSE(d.is_checked(1053));
    d.click(1052);
    d.press_ok();
  }));
  EXPECT_EQ(item(u"Fill_Mode"), 0);
  // Line_Mode was stored as 0 but is expected as 1, the state in which the box opened from
  // Fill_Mode. The click that clears the box reaches Fill_Mode alone.
  EXPECT_EQ(item(u"Line_Mode"), 1);
  EXPECT_EQ(item(u"Mirror"), 1);
  EXPECT_EQ(item(u"Stamp"), 5);
}

TEST_F(base_dialog, OkWritesEveryBasePropertyAndAbsentOnesWithTheirAbsentValue) {
  offer(u"Device_ID", 0);
  for (const char16_t* name : {u"CanDoNeo", u"CanDoRed", u"CanDoPenRed", u"PenRed", u"ImageRed"})
    offer(name, 1);
  host.set_long(u"PlotPos", 3);  // no capability: written with its absent value 1
  host.set_long(u"Mirror", 1);   // no capability: written as 0
  EXPECT_TRUE(run([](dialog_driver& d) { d.press_ok(); }));
  // The base layout has no controls for these properties, yet OK must carry their values through
  // unchanged.
  for (const char16_t* name : {u"CanDoNeo", u"CanDoRed", u"CanDoPenRed", u"PenRed", u"ImageRed"})
    EXPECT_EQ(item(name), 1);
  EXPECT_EQ(item(u"PlotPos"), 1);
  EXPECT_EQ(item(u"Mirror"), 0);
  EXPECT_FALSE(has_item(host, u"Stamp"));  // a missing item is not created
}

}  // namespace
}  // namespace tvk3_test
