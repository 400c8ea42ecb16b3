// The custom properties dialogs at their end: no focus-lost check of a
// margin or of the user code runs once the user has left the dialog (Escape,
// Cancel, the close box), so no message box appears afterwards and nothing
// is written; Enter on an invalid user code shows the message and keeps the
// dialog open, as a click on OK does.
#include <gtest/gtest.h>

#include "tests/dialogs/dialog_fixture.h"

namespace tvk3_test {
namespace {

class dialog_ending : public dialog_test {
 protected:
  // A model whose margin group is enabled (roll source, irregular size; a
  // user size is not irregular in variant 3), with all four margins and a
  // user code.
  static void model(host_setup& h, int device_id) {
    offer(h, u"Device_ID", device_id);
    const bool variant3 = device_id == 8 || device_id == 9 || device_id >= 11;
    set_media(h, variant3 ? u"A1_x_2" : u"User-350x700", variant3 ? u"P3" : u"P1");
    offer(h, u"CanDoYohaku2", 1);
    for (const char16_t* margin : {u"YohakuTop", u"YohakuBottom", u"YohakuLeft", u"YohakuRight"}) {
      offer(h, margin, 10);
    }
    offer(h, u"CanDoUserCode", 1);
    tvk3_test::offer_text(h, u"UserCode", u"1234");
  }
  static std::u16string user_code_of(host_setup& h) {
    auto found = h.config().get_custom_configuration()->get_custom_config_item(u"UserCode");
    if (!found || !found->get_data()) return u"(none)";
    return found->get_data()->string_value().str();
  }
};

struct ending_case {
  const char* name;
  int device_id;
  int box;
  const char16_t* typed;
  bool (*leave)(dialog_driver&);
};

TEST_F(dialog_ending, LeavingWithABadValueShowsNoMessageAndWritesNothing) {
  const auto escape = [](dialog_driver& d) { return d.press_cancel(); };
  const auto cancel_button = [](dialog_driver& d) { return d.click(IDCANCEL); };
  const auto close_box = [](dialog_driver& d) { return d.press_close_box(); };
  const ending_case cases[] = {
      {"base, top margin, Escape", 0, 1031, u"250", escape},
      {"base, right margin, Cancel button", 4, 1034, u"x", cancel_button},
      {"base, left margin, close box", 7, 1033, u"-5", close_box},
      {"variant 3, bottom margin, Escape", 8, 1032, u"000", escape},
      {"variant 3, user code, Cancel button", 9, 1035, u"12a4", cancel_button},
      {"variant 3, user code, close box", 12, 1035, u"１２", close_box},
      {"variant 4, user code, Escape", 10, 1035, u"abc", escape},
      {"variant 4, user code, Cancel button", 10, 1035, u"9 9", cancel_button},
  };
  for (const ending_case& c : cases) {
    SCOPED_TRACE(c.name);
    host_setup h;
    session.clear_message_boxes();
    model(h, c.device_id);
    const int left_open_before = session.dialogs_left_open();
    bool left = false;
    EXPECT_FALSE(run_on(h, [&](dialog_driver& d) {
      ASSERT_TRUE(d.type(c.box, c.typed));
      left = c.leave(d);
      EXPECT_FALSE(d.is_open());
    }));
    EXPECT_TRUE(left);
    EXPECT_TRUE(session.message_boxes().empty())
        << testing::PrintToString(session.message_boxes().front().caption);
    for (const char16_t* margin : {u"YohakuTop", u"YohakuBottom", u"YohakuLeft", u"YohakuRight"}) {
      EXPECT_EQ(item_of(h, margin), 10);
    }
    EXPECT_EQ(user_code_of(h), u"1234");
    EXPECT_EQ(session.dialogs_left_open(), left_open_before);
  }
}

TEST_F(dialog_ending, OkOnAnInvalidUserCodeShowsTheMessageAndStaysOpen) {
  const std::pair<const char*, bool (*)(dialog_driver&)> presses[] = {
      {"Enter", [](dialog_driver& d) { return d.press_ok(); }},
      {"OK button", [](dialog_driver& d) { return d.click(IDOK); }},
  };
  for (int device_id : {8, 10}) {
    for (const auto& [name, press] : presses) {
      SCOPED_TRACE(testing::Message() << name << ", Device_ID " << device_id);
      host_setup h;
      session.clear_message_boxes();
      model(h, device_id);
      EXPECT_TRUE(run_on(h, [&, press = press](dialog_driver& d) {
        d.type(1035, u"12a4");
        press(d);
        ASSERT_TRUE(d.is_open());
        ASSERT_EQ(d.message_boxes().size(), 1u);
        EXPECT_EQ(d.message_boxes()[0].caption, u"ﾕｰｻﾞｰｺｰﾄﾞ 設定ｴﾗｰ");
        EXPECT_EQ(d.text(1035), u"");
        EXPECT_EQ(d.focus(), 1035);
        EXPECT_EQ(user_code_of(h), u"1234");  // nothing written yet
        d.type(1035, u"5678");
        press(d);
        EXPECT_FALSE(d.is_open());
      }));
      EXPECT_EQ(user_code_of(h), u"5678");
      EXPECT_EQ(session.message_boxes().size(), 1u);
    }
  }
}

}  // namespace
}  // namespace tvk3_test
