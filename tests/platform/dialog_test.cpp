// The dialog class library on its headless back end: module state, modal run,
// message map routing, data exchange, the bound controls, message boxes, help,
// the non-owning window wrapper and the geometry that dialogs move controls by.
#include "platform/dialog.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/headless_dialog.h"

namespace {

using platform::control_kind;
using platform::headless::dialog_driver;
using platform::headless::session;

// A small template: two edit boxes (the first with a spin button), a check
// box, a group of three radio buttons, a list, a static text and three buttons.
#define CONTROL_ROW(id, kind, text, x, y, cx, cy, extra)                             \
  platform::dialog_control_template {                                                \
    id, control_kind::kind, text, x, y, cx, cy, PLATFORM_KIND_STYLE_##kind | (extra) \
  }
constexpr platform::dialog_control_template test_controls[] = {
    CONTROL_ROW(20, edit_box, u"", 10, 10, 40, 14, 0),
    CONTROL_ROW(21, spin_button, u"", 50, 10, 9, 14, 0),
    CONTROL_ROW(70, edit_box, u"", 10, 30, 40, 14, 0),
    CONTROL_ROW(30, auto_check_box, u"Check", 10, 50, 40, 10, 0),
    CONTROL_ROW(40, auto_radio_button, u"A", 10, 70, 30, 10, PLATFORM_WS_GROUP),
    CONTROL_ROW(41, auto_radio_button, u"B", 40, 70, 30, 10, 0),
    CONTROL_ROW(42, auto_radio_button, u"C", 70, 70, 30, 10, 0),
    CONTROL_ROW(43, group_box, u"Group", 5, 90, 100, 40, PLATFORM_WS_GROUP),
    CONTROL_ROW(44, auto_radio_button, u"D", 10, 100, 30, 10, PLATFORM_WS_GROUP),
    CONTROL_ROW(50, drop_down_list, u"", 10, 140, 80, 60, PLATFORM_WS_GROUP),
    CONTROL_ROW(60, static_text, u"Label", 100, 140, 40, 8, PLATFORM_WS_GROUP),
    CONTROL_ROW(1, default_push_button, u"OK", 10, 170, 40, 14, 0),
    CONTROL_ROW(2, push_button, u"Cancel", 60, 170, 40, 14, 0),
    CONTROL_ROW(10, push_button, u"Help", 110, 170, 40, 14, 0),
};
#undef CONTROL_ROW
constexpr platform::dialog_template test_template{
    900,
    u"Test",
    0,
    0,
    160,
    190,
    PLATFORM_WS_POPUP | PLATFORM_WS_CAPTION | PLATFORM_DS_SETFONT,
    0,
    u"Font",
    9,
    test_controls};
constexpr const platform::dialog_template* test_templates[] = {&test_template};
constexpr platform::dialog_template_table test_table{test_templates};
const platform::module_state test_state{nullptr, &test_table};

class test_dialog : public CDialog {
 public:
  explicit test_dialog(CWnd* parent = nullptr) : CDialog(900, parent) {}

  std::u16string short_text = u"12";
  std::u16string long_text;
  int checked = 0;
  int radio = 1;
  std::u16string list_text;
  CSpinButtonCtrl spin;
  CComboBox list;
  std::vector<std::string> calls;
  bool kill_focus_goes_back = false;
  bool refuse_spin = false;

 protected:
  bool OnInitDialog() override {
    CDialog::OnInitDialog();
    list.AddString(u"zero");
    list.AddString(u"One");
    list.AddString(u"two");
    list.SetCurSel(2);
    spin.SetRange(0, 200);
    return true;
  }
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Control(dx, 21, spin);
    DDX_Control(dx, 50, list);
    DDX_Text(dx, 20, short_text);
    DDV_MaxChars(dx, short_text, 3);
    DDX_Text(dx, 70, long_text);
    DDX_Check(dx, 30, checked);
    DDX_Radio(dx, 40, radio);
    DDX_CBString(dx, 50, list_text);
  }
  void OnButton10() { calls.push_back("button 10"); }
  void OnCheck30() { calls.push_back("check 30"); }
  void OnKillFocus20() {
    calls.push_back("focus lost 20");
    if (kill_focus_goes_back) {
      MessageBox(u"back", u"Caption");
      GotoDlgCtrl(GetDlgItem(20));
    }
  }
  void OnSelect50() { calls.push_back("selected " + std::to_string(list.GetCurSel())); }
  void OnSpin21(platform::spin_notification& notification) {
    calls.push_back("spin " + std::to_string(notification.position) + " " +
                    std::to_string(notification.delta));
    notification.prevent = refuse_spin;
  }

  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(test_dialog, CDialog)
ON_BN_CLICKED(10, &test_dialog::OnButton10)
ON_BN_CLICKED(30, &test_dialog::OnCheck30)
ON_EN_KILLFOCUS(20, &test_dialog::OnKillFocus20)
ON_CBN_SELCHANGE(50, &test_dialog::OnSelect50)
ON_UDN_DELTAPOS(21, &test_dialog::OnSpin21)
END_MESSAGE_MAP()

// A derived dialog that takes over button 10 and consumes help requests.
class derived_dialog : public test_dialog {
 public:
  using test_dialog::test_dialog;
  bool OnHelpInfo(platform::help_info* info) {
    calls.push_back("help " + std::to_string(info->control_id));
    return true;
  }

 private:
  void OnDerivedButton10() { calls.push_back("derived button 10"); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(derived_dialog, test_dialog)
ON_BN_CLICKED(10, &derived_dialog::OnDerivedButton10)
ON_WM_HELPINFO()
END_MESSAGE_MAP()

// Runs the dialog under the test module state with one script.
template <class Dialog>
int run(session& s, Dialog& dialog, platform::headless::dialog_script script) {
  platform::module_state_scope scope(test_state);
  s.on_next_dialog(std::move(script));
  return dialog.DoModal();
}

TEST(HeadlessDialog, AModalRunFindsItsTemplateOnlyThroughTheModuleState) {
  session s;
  test_dialog outside;
  EXPECT_EQ(outside.DoModal(), -1);
  EXPECT_EQ(s.templates_not_found(), std::vector<unsigned>{900});
  EXPECT_EQ(s.dialogs_opened(), 0);

  try {
    platform::module_state_scope scope(test_state);
    EXPECT_EQ(&platform::current_module_state(), &test_state);
    throw std::runtime_error("leaves the scope");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(platform::current_module_state().templates, nullptr);

  test_dialog inside;
  EXPECT_EQ(run(s, inside, [](dialog_driver& d) { d.press_ok(); }), IDOK);
  EXPECT_EQ(s.dialogs_opened(), 1);
}

TEST(HeadlessDialog, OpeningLoadsTheMembersAndFocusesTheFirstTabStop) {
  session s;
  test_dialog dialog;
  dialog.checked = 1;
  run(s, dialog, [](dialog_driver& d) {
    EXPECT_EQ(d.caption(), u"Test");
    EXPECT_EQ(d.text(20), u"12");
    EXPECT_EQ(d.text_limit(20), 3);
    EXPECT_TRUE(d.is_checked(30));
    EXPECT_EQ(d.check_state(41), BST_CHECKED);
    EXPECT_EQ(d.check_state(40) + d.check_state(42) + d.check_state(44), 0);
    EXPECT_EQ(d.selection(50), 2);  // an empty list text keeps the selection
    EXPECT_EQ(d.focus(), 20);
    EXPECT_EQ(d.spin_buddy(21), 20);  // the control before it
  });
}

TEST(HeadlessDialog, OkSavesTheControlsCancelAndTheCloseBoxSaveNothing) {
  struct case_row {
    const char* name;
    void (*close)(dialog_driver&);
    int result;
    bool saved;
  };
  const case_row cases[] = {
      {"Enter", [](dialog_driver& d) { d.press_ok(); }, IDOK, true},
      {"OK button", [](dialog_driver& d) { d.click(IDOK); }, IDOK, true},
      {"Escape", [](dialog_driver& d) { d.press_cancel(); }, IDCANCEL, false},
      {"Cancel button", [](dialog_driver& d) { d.click(IDCANCEL); }, IDCANCEL, false},
      {"close box", [](dialog_driver& d) { d.press_close_box(); }, IDCANCEL, false},
      {"left open", [](dialog_driver&) {}, IDCANCEL, false},
  };
  for (const case_row& row : cases) {
    SCOPED_TRACE(row.name);
    session s;
    test_dialog dialog;
    const int result = run(s, dialog, [&](dialog_driver& d) {
      d.type(70, u"typed");
      d.click(30);
      d.click(42);
      d.select(50, 1);
      row.close(d);
      if (row.name == std::string("left open")) return;
      EXPECT_FALSE(d.is_open());
      EXPECT_FALSE(d.click(30));  // a closed dialog takes no action
    });
    EXPECT_EQ(result, row.result);
    EXPECT_EQ(dialog.long_text, row.saved ? u"typed" : u"");
    EXPECT_EQ(dialog.checked, row.saved ? 1 : 0);
    EXPECT_EQ(dialog.radio, row.saved ? 2 : 1);
    EXPECT_EQ(dialog.list_text, row.saved ? u"One" : u"");
    EXPECT_EQ(s.dialogs_left_open(), std::string(row.name) == "left open" ? 1 : 0);
    EXPECT_EQ(dialog.m_hWnd, nullptr);
    EXPECT_EQ(dialog.spin.m_hWnd, nullptr);
  }
}

TEST(HeadlessDialog, TheLengthLimitAppliesToTypingOnly) {
  session s;
  test_dialog dialog;
  dialog.short_text = u"123456789";
  run(s, dialog, [](dialog_driver& d) {
    EXPECT_EQ(d.text(20), u"123456789");  // set by the program: shown in full
    d.press_ok();
  });
  EXPECT_EQ(dialog.short_text, u"123456789");

  test_dialog typed;
  run(s, typed, [](dialog_driver& d) {
    d.type(20, u"98765");
    EXPECT_EQ(d.text(20), u"987");
    d.press_ok();
  });
  EXPECT_EQ(typed.short_text, u"987");
}

TEST(HeadlessDialog, FocusLostReachesTheEditBoxThatLostTheFocus) {
  session s;
  test_dialog dialog;
  dialog.kill_focus_goes_back = true;
  run(s, dialog, [&](dialog_driver& d) {
    d.type(20, u"5");
    EXPECT_TRUE(dialog.calls.empty());  // typing into the focused box keeps the focus
    d.click(30);                        // focus to the check box: 20 loses it
    EXPECT_EQ(d.focus(), 20);           // the handler put it back
    ASSERT_EQ(s.message_boxes().size(), 1u);
    EXPECT_EQ(s.message_boxes()[0].caption, u"Caption");
    EXPECT_EQ(s.message_boxes()[0].dialog_template, 900u);
    EXPECT_FALSE(d.is_checked(30));  // the message box took the click
    dialog.kill_focus_goes_back = false;
    d.click(30);  // now the focus change passes and the click arrives
    EXPECT_TRUE(d.is_checked(30));
    d.press_ok();  // Enter: no focus change
  });
  EXPECT_EQ(dialog.calls, (std::vector<std::string>{"focus lost 20", "focus lost 20", "check 30"}));
}

// Enter and OK with the focus in an edit box whose focus-lost check fails:
// the check's message shows and the dialog stays open, whether the focus
// moved to the OK button (a click) or stayed (Enter); once the check passes,
// OK closes. A check that passes runs once before OK.
TEST(HeadlessDialog, OkAfterAFailingFocusLostCheckKeepsTheDialogOpen) {
  struct case_row {
    const char* name;
    bool (*ok)(dialog_driver&);
  };
  const case_row cases[] = {
      {"Enter", [](dialog_driver& d) { return d.press_ok(); }},
      {"OK button", [](dialog_driver& d) { return d.click(IDOK); }},
  };
  for (const case_row& row : cases) {
    SCOPED_TRACE(row.name);
    session s;
    test_dialog dialog;
    const int result = run(s, dialog, [&](dialog_driver& d) {
      d.type(20, u"7");
      dialog.kill_focus_goes_back = true;
      row.ok(d);
      EXPECT_TRUE(d.is_open());
      EXPECT_EQ(s.message_boxes().size(), 1u);
      EXPECT_EQ(d.focus(), 20);
      dialog.kill_focus_goes_back = false;
      row.ok(d);
      EXPECT_FALSE(d.is_open());
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.short_text, u"7");
    EXPECT_EQ(dialog.calls, (std::vector<std::string>{"focus lost 20", "focus lost 20"}));
    EXPECT_EQ(s.message_boxes().size(), 1u);
  }
}

// A system that delivers the click of OK although the focus change of its
// press showed a message box: IDOK right after the failing check is
// dropped; after any other event (here: typing a correction) OK works.
TEST(HeadlessDialog, OkRightAfterAFailingFocusLostCheckIsDropped) {
  session s;
  test_dialog dialog;
  const int result = run(s, dialog, [&](dialog_driver& d) {
    d.type(20, u"7");
    dialog.kill_focus_goes_back = true;
    d.move_focus(30);  // the check fails and takes the focus back
    ASSERT_EQ(s.message_boxes().size(), 1u);
    dialog.kill_focus_goes_back = false;
    d.dialog().route_event(platform::control_event::clicked, IDOK);  // the click, delivered
    EXPECT_TRUE(d.is_open());
    d.type(20, u"8");
    d.press_ok();
    EXPECT_FALSE(d.is_open());
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(dialog.short_text, u"8");
  EXPECT_EQ(s.message_boxes().size(), 1u);
}

// Every way out of the dialog with the focus in an edit box whose focus-lost
// check would show a message: no check runs once the dialog is ending (the
// window's destruction takes the focus away last), nor when the focus goes
// to the Cancel button, so no message box appears and the result stands.
TEST(HeadlessDialog, NoFocusLostCheckRunsOnceTheDialogIsEnding) {
  struct case_row {
    const char* name;
    void (*close)(dialog_driver&);
    int result;
  };
  const case_row cases[] = {
      {"Escape", [](dialog_driver& d) { d.press_cancel(); }, IDCANCEL},
      {"Cancel button", [](dialog_driver& d) { d.click(IDCANCEL); }, IDCANCEL},
      {"close box", [](dialog_driver& d) { d.press_close_box(); }, IDCANCEL},
      {"left open", [](dialog_driver&) {}, IDCANCEL},
      {"OK from a handler", [](dialog_driver& d) { d.dialog().EndDialog(IDOK); }, IDOK},
  };
  for (const case_row& row : cases) {
    SCOPED_TRACE(row.name);
    session s;
    test_dialog dialog;
    const int result = run(s, dialog, [&](dialog_driver& d) {
      d.type(20, u"5");
      dialog.kill_focus_goes_back = true;
      row.close(d);
    });
    EXPECT_EQ(result, row.result);
    EXPECT_TRUE(dialog.calls.empty()) << dialog.calls.front();
    EXPECT_TRUE(s.message_boxes().empty());
  }
}

TEST(HeadlessDialog, RadioGroupsRunFromTheirFirstButtonToTheNextGroup) {
  session s;
  test_dialog dialog;
  dialog.radio = 5;  // no such button: none checked
  run(s, dialog, [&](dialog_driver& d) {
    EXPECT_EQ(d.check_state(40) + d.check_state(41) + d.check_state(42), 0);
    d.click(44);  // a button of another group
    EXPECT_TRUE(dialog.UpdateData(true));
    EXPECT_EQ(dialog.radio, -1);
    d.click(40);
    d.click(41);
    EXPECT_FALSE(d.is_checked(40));
    EXPECT_TRUE(d.is_checked(44));
    d.press_ok();
  });
  EXPECT_EQ(dialog.radio, 1);
}

TEST(HeadlessDialog, ListsSelectByIndexAndExchangeTheSelectedText) {
  session s;
  test_dialog dialog;
  dialog.list_text = u"on";  // a prefix, compared without case
  run(s, dialog, [&](dialog_driver& d) {
    EXPECT_EQ(d.selection(50), 2);  // loaded before the list was filled
    EXPECT_TRUE(dialog.UpdateData(false));
    EXPECT_EQ(d.selection(50), 1);
    EXPECT_EQ(d.list_entries(50), (std::vector<std::u16string>{u"zero", u"One", u"two"}));
    EXPECT_EQ(dialog.list.SetCurSel(9), CB_ERR);
    EXPECT_EQ(d.selection(50), -1);
    EXPECT_FALSE(d.select(50, 3));
    EXPECT_TRUE(d.select(50, 0));
    EXPECT_EQ(d.focus(), 50);
    d.press_ok();
  });
  // Selecting moved the focus away from the first edit box.
  EXPECT_EQ(dialog.calls, (std::vector<std::string>{"focus lost 20", "selected 0"}));
  EXPECT_EQ(dialog.list_text, u"zero");
}

TEST(HeadlessDialog, SpinButtonsStepTheirBuddyWithinTheRange) {
  session s;
  test_dialog dialog;
  run(s, dialog, [&](dialog_driver& d) {
    EXPECT_EQ(dialog.spin.SetPos(250), 0);
    EXPECT_EQ(d.text(20), u"200");  // clamped, shown by the buddy
    d.spin(21, +1);
    EXPECT_EQ(d.spin_position(21), 200);
    d.type(20, u"12");
    d.spin(21, +1);  // the position is what the buddy shows
    EXPECT_EQ(d.text(20), u"13");
    d.spin(21, -1);
    EXPECT_EQ(d.text(20), u"12");
    dialog.refuse_spin = true;
    d.spin(21, +1);
    EXPECT_EQ(d.text(20), u"12");
    EXPECT_EQ(dialog.spin.SetBuddy(dialog.GetDlgItem(70)), nullptr);
    EXPECT_EQ(d.spin_buddy(21), 70);
    int lower = 0, upper = 0;
    dialog.spin.GetRange32(lower, upper);
    EXPECT_EQ(lower + upper, 200);
    d.press_ok();
  });
  // Enter with the focus in the buddy runs its focus-lost check first.
  EXPECT_EQ(dialog.calls, (std::vector<std::string>{"spin 200 1", "spin 12 1", "spin 13 -1",
                                                    "spin 12 1", "focus lost 20"}));
}

TEST(HeadlessDialog, DisabledAndHiddenControlsTakeNoAction) {
  session s;
  test_dialog dialog;
  run(s, dialog, [&](dialog_driver& d) {
    EXPECT_TRUE(dialog.GetDlgItem(30)->EnableWindow(false) == false);
    EXPECT_TRUE(dialog.GetDlgItem(20)->ShowWindow(SW_HIDE));
    EXPECT_FALSE(d.is_usable(30));
    EXPECT_FALSE(d.click(30));
    EXPECT_FALSE(d.type(20, u"1"));
    EXPECT_FALSE(d.click(60));  // a static text is no button
    EXPECT_FALSE(dialog.GetDlgItem(20)->IsWindowVisible());
    EXPECT_EQ(dialog.GetDlgItem(99), nullptr);
    d.press_ok();
  });
  EXPECT_TRUE(dialog.calls.empty());
  EXPECT_EQ(dialog.short_text, u"12");
}

TEST(HeadlessDialog, MessageBoxesAreRecordedAndAnsweredFromTheQueue) {
  session s;
  test_dialog dialog;
  s.answer_message_boxes({IDNO});
  run(s, dialog, [&](dialog_driver& d) {
    EXPECT_EQ(dialog.MessageBox(u"first", nullptr, MB_YESNO), IDNO);
    EXPECT_EQ(dialog.MessageBox(u"second", u"Caption", MB_YESNO | MB_ICONQUESTION), IDYES);
    EXPECT_EQ(dialog.MessageBox(u"third"), IDOK);
    d.press_ok();
  });
  ASSERT_EQ(s.message_boxes().size(), 3u);
  EXPECT_FALSE(s.message_boxes()[0].has_caption);
  EXPECT_EQ(s.message_boxes()[1].caption, u"Caption");
  EXPECT_EQ(s.message_boxes()[1].type, MB_YESNO | MB_ICONQUESTION);
  EXPECT_EQ(s.message_boxes()[2].text, u"third");
  EXPECT_EQ(s.message_boxes()[2].type, MB_OK);
}

TEST(HeadlessDialog, DerivedMapsComeFirstAndHelpGoesToTheParentWhenNoMapTakesIt) {
  session s;
  test_dialog base;
  run(s, base, [](dialog_driver& d) {
    d.press_help();
    d.click(10);
    d.press_ok();
  });
  EXPECT_EQ(s.help_requests_passed_to_parent(), 1);
  EXPECT_EQ(base.calls, (std::vector<std::string>{"focus lost 20", "button 10"}));

  derived_dialog derived;
  run(s, derived, [](dialog_driver& d) {
    d.press_context_help(30);
    d.click(10);
    d.click(30);  // still routed by the base map
    d.press_ok();
  });
  EXPECT_EQ(s.help_requests_passed_to_parent(), 1);
  EXPECT_EQ(derived.calls, (std::vector<std::string>{"help 30", "focus lost 20",
                                                     "derived button 10", "check 30"}));
}

TEST(HeadlessDialog, TheHostWindowIsWrappedWithoutBeingOwned) {
  session s;
  const platform::window_handle host = session::host_window(7);
  {
    CTempWnd parent(host);
    test_dialog dialog(parent.get());
    run(s, dialog, [](dialog_driver& d) { d.press_ok(); });
    EXPECT_EQ(parent.get()->m_hWnd, host);
  }
  EXPECT_EQ(s.dialog_parents(), std::vector<platform::window_handle>{host});
  EXPECT_EQ(s.wrappers_left_attached(), 0);
  {
    CWnd forgotten;
    EXPECT_TRUE(forgotten.Attach(host));
    EXPECT_FALSE(forgotten.Attach(host));
  }
  EXPECT_EQ(s.wrappers_left_attached(), 1);
}

TEST(HeadlessDialog, ControlsMoveInTheDialogsClientCoordinates) {
  session s;
  test_dialog dialog;
  run(s, dialog, [&](dialog_driver& d) {
    EXPECT_EQ(d.rect(70).left, 15);  // 10 units * 6 / 4
    EXPECT_EQ(d.rect(70).top, 45);   // 30 units * 12 / 8
    CRect screen;
    dialog.GetDlgItem(70)->GetWindowRect(&screen);
    CRect window;
    dialog.GetWindowRect(&window);
    EXPECT_EQ(window.left, 100);
    EXPECT_EQ(screen.left, 100 + 3 + 15);
    screen.left -= 4;
    screen.right -= 4;
    dialog.ScreenToClient(&screen);
    dialog.GetDlgItem(70)->MoveWindow(screen, true);
    EXPECT_EQ(d.rect(70).left, 11);
    EXPECT_EQ(d.rect(70).width(), 60);
    EXPECT_EQ(d.repaints(70), 1);
    d.press_ok();
  });
}

TEST(DialogResource, ReadsAnExtendedTemplateAndRefusesOneCutShort) {
  // DLGTEMPLATEEX with DS_SETFONT, caption "Hi", font 9 "F", one button "OK" (id 1).
  std::vector<std::uint8_t> bytes;
  auto word = [&](unsigned v) {
    bytes.push_back(static_cast<std::uint8_t>(v));
    bytes.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  auto dword = [&](std::uint32_t v) {
    word(v & 0xFFFF);
    word(v >> 16);
  };
  word(1), word(0xFFFF), dword(0), dword(0), dword(0x80C80040u), word(1);
  word(0), word(0), word(100), word(50);
  word(0), word(0), word('H'), word('i'), word(0);
  word(9), word(400), bytes.push_back(0), bytes.push_back(0x80), word('F'), word(0);
  while (bytes.size() % 4 != 0) bytes.push_back(0);
  dword(0), dword(0), dword(0x50010001u), word(5), word(6), word(40), word(14), dword(1);
  word(0xFFFF), word(0x0080), word('O'), word('K'), word(0), word(0);

  const auto parsed = platform::parse_dialog_template(bytes);
  ASSERT_TRUE(parsed.has_value());
  EXPECT_TRUE(parsed->extended);
  EXPECT_EQ(parsed->caption, u"Hi");
  EXPECT_EQ(parsed->font, u"F");
  EXPECT_EQ(parsed->point_size, 9);
  EXPECT_EQ(parsed->charset, 0x80);
  EXPECT_EQ(parsed->cx, 100);
  ASSERT_EQ(parsed->controls.size(), 1u);
  EXPECT_EQ(parsed->controls[0].window_class, u"Button");
  EXPECT_EQ(parsed->controls[0].kind, control_kind::default_push_button);
  EXPECT_EQ(parsed->controls[0].text, u"OK");
  EXPECT_EQ(parsed->controls[0].x, 5);

  bytes.resize(bytes.size() - 4);
  EXPECT_FALSE(platform::parse_dialog_template(bytes).has_value());
}

}  // namespace
