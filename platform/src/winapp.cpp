// The application object of the class library stand-in: keeps its name and
// module instance and offers the library's own initialisation and exit.
#include "platform/winapp.h"

namespace {

constexpr platform::message_map application_map{nullptr};

}  // namespace

CWinApp::CWinApp(const char16_t* app_name) {
  if (app_name != nullptr) m_app_name = app_name;
}

CWinApp::~CWinApp() = default;

const platform::message_map* CWinApp::application_message_map() { return &application_map; }

const platform::message_map* CWinApp::GetMessageMap() const { return application_message_map(); }

int CWinApp::InitInstance() { return 1; }

int CWinApp::ExitInstance() { return 0; }
