// The Win32 back end of the dialog class library under Wine and Xvfb: each of
// the four templates shown as a real modal dialog, photographed into
// dialog-shots/template-<id>.png, driven by window messages (a check box, an
// edit box losing the focus, a spin arrow) and closed with OK; the routing
// and the data exchange must have seen every step.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "dialog_watch.h"
#include "dialogs/templates/dialog_templates.h"
#include "platform/dialog.h"

namespace {

// A dialog with no behaviour of its own on one of the templates: it exchanges
// the all-black check box and the top margin edit box with its spin button
// where the template has them, and records what the message map routes.
class bare_dialog : public CDialog {
 public:
  explicit bare_dialog(unsigned id) : CDialog(id) {}

  int all_black = 0;
  std::u16string top_margin = u"10";
  std::vector<std::string> calls;

 protected:
  bool has_margins() const { return template_id() == 101 || template_id() == 111; }
  bool OnInitDialog() override {
    CDialog::OnInitDialog();
    if (!has_margins()) return true;
    m_spin.SetRange(0, 200);
    m_spin.SetPos(10);
    GotoDlgCtrl(GetDlgItem(1031));
    return false;  // the focus was set here
  }
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Check(dx, 1052, all_black);
    if (has_margins()) {
      DDX_Control(dx, 1056, m_spin);
      DDX_Text(dx, 1031, top_margin);
      DDV_MaxChars(dx, top_margin, 3);
    }
  }
  void OnAllBlack() { calls.push_back("all black " + std::to_string(IsDlgButtonChecked(1052))); }
  void OnTopMarginLeft() { calls.push_back("top margin left"); }
  void OnTopSpin(platform::spin_notification& notification) {
    calls.push_back("spin " + std::to_string(notification.delta));
  }

 private:
  CSpinButtonCtrl m_spin;
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(bare_dialog, CDialog)
ON_BN_CLICKED(1052, &bare_dialog::OnAllBlack)
ON_EN_KILLFOCUS(1031, &bare_dialog::OnTopMarginLeft)
ON_UDN_DELTAPOS(1056, &bare_dialog::OnTopSpin)
END_MESSAGE_MAP()

class BareTemplateShots : public testing::TestWithParam<unsigned> {};

TEST_P(BareTemplateShots, ShowsTheTemplateAndRoutesWhatTheUserDoes) {
  const unsigned id = GetParam();
  platform::module_state_scope scope(tvk3::dialog_module_state());
  bare_dialog dialog(id);
  const bool margins = id == 101 || id == 111;
  int result = 0;
  const std::wstring png = TVK3_DIALOG_SHOTS_DIR L"/template-" + std::to_wstring(id) + L".png";
  const auto watched = tvk3_test::watch_dialog(
      png, [&] { result = dialog.DoModal(); },
      [&](HWND window) {
        tvk3_test::click_control(window, 1052);
        if (margins) {
          tvk3_test::click_spin_arrow(window, 1056, true);
          tvk3_test::move_focus_to_next(window);
        }
        tvk3_test::click_control(window, IDOK);
      });
  ASSERT_TRUE(watched.found) << "the modal run returned " << result;
  // Without an owner the dialog is centred on the screen's work area.
  const POINT centre = tvk3_test::doubled_centre(watched.window);
  const POINT work = tvk3_test::doubled_centre(tvk3_test::screen_work_area());
  EXPECT_LE(std::abs(centre.x - work.x), 2) << "left " << watched.window.left;
  EXPECT_LE(std::abs(centre.y - work.y), 2) << "top " << watched.window.top;
  EXPECT_TRUE(watched.shot);
  EXPECT_GT(watched.colours, 4) << "the screenshot shows no painted dialog";
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(dialog.all_black, 1);
  // Without a window manager the dialog may lose and regain activation while
  // it is photographed, which takes the focus from the margin box once.
  auto& calls = dialog.calls;
  while (!calls.empty() && calls.front() == "top margin left") calls.erase(calls.begin());
  if (margins) {
    EXPECT_EQ(dialog.top_margin, u"11");
    EXPECT_EQ(dialog.calls, (std::vector<std::string>{"all black 1", "spin 1", "top margin left"}));
  } else {
    EXPECT_EQ(dialog.calls, std::vector<std::string>{"all black 1"});
  }
}

INSTANTIATE_TEST_SUITE_P(Templates, BareTemplateShots, testing::Values(101u, 105u, 111u, 112u));

}  // namespace
