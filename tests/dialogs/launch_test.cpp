// CustomConfigure's launch: the layout by Device_ID, the parent window, the
// result of the modal run, Cancel and the close box, help, and references.
#include <gtest/gtest.h>

#include "host/help.h"
#include "tests/dialogs/dialog_fixture.h"

namespace tvk3_test {
namespace {

// capability tells whether Device_ID gets a capability; device_id is stored in the item either
// way.
struct choice_case {
  int device_id;
  bool capability;
  unsigned dialog_template;
};

// Models 2 and 3 get template 105, model 10 gets 112, and 8, 9 and 11 to 14 get 111. Numbers
// outside the table, such as 15 and -1, fall back to 101, as does a Device_ID without its
// capability.
TEST_F(dialog_test, TheModelGroupChoosesTheLayout) {
  const choice_case cases[] = {
      {0, true, 101},  {1, true, 101},   {2, true, 105},   {3, true, 105},   {4, true, 101},
      {5, true, 101},  {6, true, 101},   {7, true, 101},   {8, true, 111},   {9, true, 111},
      {10, true, 112}, {11, true, 111},  {12, true, 111},  {13, true, 111},  {14, true, 111},
      {10, false, 101},  // without the capability the item is not read
      {3, false, 101},   {15, true, 101}, {-1, true, 101},
  };
  for (const choice_case& c : cases) {
    // A new host for each case keeps a capability set by an earlier case from reaching the two
    // cases that must do without one.
    tvk3_test::host_setup fresh;
    if (c.capability) fresh.set_capability(u"Device_ID", 0);
    fresh.set_long(u"Device_ID", c.device_id);
    unsigned opened = 0;
    // The script only notes the template and presses nothing, so the dialog is not confirmed and
    // edit returns false.
    session.on_next_dialog([&](dialog_driver& d) { opened = d.template_id(); });
    EXPECT_FALSE(editor.edit(fresh.definition(), platform::headless::session::host_window()));
    EXPECT_EQ(opened, c.dialog_template) << "Device_ID " << c.device_id << " capability "
                                         << c.capability;
  }
  // One dialog per case must have opened; a case that opened none would also leave opened at 0.
  EXPECT_EQ(session.dialogs_opened(), static_cast<int>(std::size(cases)));
  EXPECT_TRUE(session.templates_not_found().empty());
}

TEST_F(dialog_test, TheDialogIsOwnedByTheHostWindow) {
  run(nullptr);
  ASSERT_EQ(session.dialog_parents().size(), 1u);
  EXPECT_EQ(session.dialog_parents()[0], platform::headless::session::host_window());
}

// Both lists get their capability and a value of 1, so the empty, locked state can only come from
// the Device_ID. OK must still confirm such a dialog, here even with no parent window.
TEST_F(dialog_test, OutsideTheTablesTheListsAreEmptyAndLocked) {
  for (int device_id : {15, -1, 1000}) {
    tvk3_test::host_setup fresh;
    fresh.set_capability(u"Device_ID", 0);
    fresh.set_long(u"Device_ID", device_id);
    for (const char16_t* name : {u"CanDoOutTray", u"CanDoEndEmu", u"OutTrayMode", u"EndEmuMode"}) {
      fresh.set_capability(name, 0);
      fresh.set_long(name, 1);
    }
    session.on_next_dialog([&](dialog_driver& d) {
      EXPECT_TRUE(d.list_entries(1014).empty());
      EXPECT_TRUE(d.list_entries(1025).empty());
      EXPECT_FALSE(d.is_enabled(1014));
      EXPECT_FALSE(d.is_enabled(1025));
      EXPECT_TRUE(d.press_ok());
    });
    EXPECT_TRUE(editor.edit(fresh.definition(), nullptr)) << device_id;
  }
}

// Cancel and the close box, in every layout, after the user changed things.
TEST_F(dialog_test, CancelAndTheCloseBoxWriteNothing) {
  for (int device_id : {0, 3, 8, 10}) {
    for (bool close_box : {false, true}) {
      tvk3_test::host_setup fresh;
      fresh.set_capability(u"Device_ID", 0);
      fresh.set_long(u"Device_ID", device_id);
      for (const char16_t* name : {u"Fill_Mode", u"Mirror", u"Stamp", u"UserCode"}) {
        fresh.set_capability(name, 0);
        fresh.set_long(name, 0);
      }
      auto items = fresh.config().get_custom_configuration();
      // The address is kept only for comparison. Writing back gives an item new data, so an
      // unchanged address shows that Mirror was not written at all, not even with an equal value.
      const HT_Custom_Data* mirror_before = items->get_custom_config_item(u"Mirror")->get_data().get();
      session.on_next_dialog([&](dialog_driver& d) {
        // The two clicks change Mirror and Fill_Mode from their stored 0, so a write on the way
        // out would leave 1 in the items.
        EXPECT_TRUE(d.click(1051));
        EXPECT_TRUE(d.click(1052));
        // Control 2 is IDCANCEL, the standard identifier of the Cancel button.
        EXPECT_TRUE(close_box ? d.press_close_box() : d.click(2));
        EXPECT_FALSE(d.is_open());
        EXPECT_EQ(d.result(), IDCANCEL);
      });
      EXPECT_FALSE(editor.edit(fresh.definition(), nullptr));
      EXPECT_EQ(items->get_custom_config_item(u"Mirror")->get_data().get(), mirror_before);
      EXPECT_EQ(items->get_custom_config_item(u"Mirror")->get_data()->long_value(), 0);
      EXPECT_EQ(items->get_custom_config_item(u"Fill_Mode")->get_data()->long_value(), 0);
    }
  }
  EXPECT_EQ(session.dialogs_left_open(), 0);
}

// The counterpart of the Cancel test: one click turns the stored 0 into a checked box, and OK both
// returns true and puts 1 into the item.
TEST_F(dialog_test, OkWritesAndConfirms) {
  offer(u"Mirror", 0);
  EXPECT_TRUE(run([](dialog_driver& d) {
    d.click(1051);
    d.press_ok();
  }));
  EXPECT_EQ(item(u"Mirror"), 1);
}

TEST_F(dialog_test, TheHelpButtonAsksTheHostsHelpServiceAndF1DoesNothing) {
  // The request list outlives a single dialog, so it is emptied before the loop and again after
  // each layout; otherwise the check for exactly one request would count earlier ones.
  HD_Clear_Help_Requests();
  for (int device_id : {0, 3, 8, 10}) {
    tvk3_test::host_setup fresh;
    fresh.set_capability(u"Device_ID", 0);
    fresh.set_long(u"Device_ID", device_id);
    session.on_next_dialog([&](dialog_driver& d) {
      EXPECT_TRUE(d.press_help());
      EXPECT_TRUE(d.press_context_help(1052));
      // F1 and context help have both been pressed by now, and no request may exist before the
      // help button 1010 is clicked.
      EXPECT_TRUE(HD_Help_Requests().empty());
      EXPECT_TRUE(d.click(1010));
      EXPECT_TRUE(d.is_open());
      d.press_cancel();
    });
    editor.edit(fresh.definition(), nullptr);
    ASSERT_EQ(HD_Help_Requests().size(), 1u) << device_id;
    EXPECT_EQ(HD_Help_Requests()[0].file.str(), u"drvtvk3.chm");
    EXPECT_EQ(HD_Help_Requests()[0].topic.str(), u"カスタム・プロパテイ設定");
    EXPECT_EQ(HD_Help_Requests()[0].command, 0);
    HD_Clear_Help_Requests();
  }
  // The help keys must not travel on to the parent window either, in any of the four layouts.
  EXPECT_EQ(session.help_requests_passed_to_parent(), 0);
}

TEST_F(dialog_test, EveryReferenceIsGivenBackOnEveryWayOut) {
  offer(u"Device_ID", 8);
  offer(u"Mirror", 0);
  offer(u"YohakuTop", 0);
  offer_text(u"UserCode", u"12");
  // The baselines are taken after the offers, since the items and capabilities created there hold
  // handles of their own.
  const long handles = SPMP()->live_handles();
  const long definition_refs = host.definition().ref_count();
  run([](dialog_driver& d) { d.press_ok(); });
  run([](dialog_driver& d) { d.press_cancel(); });
  run(nullptr);  // left open: the session closes it
  EXPECT_EQ(SPMP()->live_handles(), handles);
  EXPECT_EQ(host.definition().ref_count(), definition_refs);
  EXPECT_EQ(session.wrappers_left_attached(), 0);
}

// A modal run that cannot create its window (no template in the module
// state) is not a confirmation.
TEST_F(dialog_test, AWindowThatCannotBeCreatedConfirmsNothing) {
  // Being static, the empty module state outlives the editor built on it.
  static const platform::module_state without_templates{};
  const tvk3::dialogs::custom_settings_editor bare(without_templates);
  offer(u"Mirror", 0);
  EXPECT_FALSE(bare.edit(host.definition(), nullptr));
  ASSERT_EQ(session.templates_not_found().size(), 1u);
  // No Device_ID is offered, so the layout looked for is the default one, 101.
  EXPECT_EQ(session.templates_not_found()[0], 101u);
  EXPECT_EQ(item(u"Mirror"), 0);
}

TEST_F(dialog_test, TheModuleStateIsSwitchedForTheCallOnly) {
  const platform::module_state* outside = &platform::current_module_state();
  // Starting from null makes the test fail if the script never runs.
  const platform::module_state* inside = nullptr;
  run([&](dialog_driver&) { inside = &platform::current_module_state(); });
  EXPECT_EQ(inside, &tvk3::dialog_module_state());
  // Once edit has returned, the module state that was current before the call must be current
  // again.
  EXPECT_EQ(&platform::current_module_state(), outside);
}

}  // namespace
}  // namespace tvk3_test
