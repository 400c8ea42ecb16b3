// The application object: the class library's own initialisation and exit,
// and a derived application whose message map chains to the library's.
#include <gtest/gtest.h>

#include "platform/winapp.h"

namespace {

// Checks the defaults of CWinApp and how a derived application builds on them. The derived
// InitInstance calls the library's version and adds 10, and its GetMessageMap returns a static map
// whose base is the library's map.
class derived_app : public CWinApp {
 public:
  derived_app() : CWinApp(u"derived") {}
  const platform::message_map* GetMessageMap() const override { return &own_map; }
  int InitInstance() override { return CWinApp::InitInstance() + 10; }
  static const platform::message_map own_map;
};

// Being static, the map outlives each application object that hands out its address.
const platform::message_map derived_app::own_map{CWinApp::application_message_map()};

TEST(winapp_test, library_application_defaults) {
  CWinApp app;
  EXPECT_EQ(app.InitInstance(), 1);
  EXPECT_EQ(app.ExitInstance(), 0);
  EXPECT_EQ(app.m_hInstance, nullptr);
  EXPECT_EQ(app.app_name(), u"");
  ASSERT_NE(app.GetMessageMap(), nullptr);
  EXPECT_EQ(app.GetMessageMap(), CWinApp::application_message_map());
  // The library's map is the root: its null base ends the chain.
  EXPECT_EQ(CWinApp::application_message_map()->base, nullptr);
}

TEST(winapp_test, derived_application_overrides_through_the_base) {
  derived_app derived;
  const CWinApp& app = derived;
  EXPECT_EQ(app.GetMessageMap()->base, CWinApp::application_message_map());
  // 1 from the library's InitInstance plus 10 from the override.
  EXPECT_EQ(derived.InitInstance(), 11);
  EXPECT_EQ(derived.ExitInstance(), 0);
  EXPECT_EQ(derived.app_name(), u"derived");
}

}  // namespace
