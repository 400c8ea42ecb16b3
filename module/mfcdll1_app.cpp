// The application object and the module's load and unload entry.
#include "module/mfcdll1_app.h"

#include <string>

#include "description/custom_properties_editor.h"
#include "dialogs/custom_settings_editor.h"
#include "dialogs/templates/dialog_templates.h"
#include "platform/module_entry.h"
#include "platform/platform.h"
#include "runtime/module_instance.h"
#include "runtime/resource_module.h"

namespace {
// Buffer for the module's own path, in wide characters.
constexpr std::uint32_t module_path_buffer = 260;
constexpr char16_t missing_resource_message[] = u"リソースＤＬＬが不明です: TVK3_11_x64_10Res.dll";

// Holds no entries of its own here, just the link to the base class's map.
const platform::message_map own_message_map{CWinApp::application_message_map()};

CMfcdll1App the_app;

// The custom properties dialogs, opened by the definition's CustomConfigure
// while the module is loaded.
const tvk3::dialogs::custom_settings_editor& dialogs_editor() {
  // Built on the first call, which attach makes, and kept in static storage so the pointer handed
  // to the installer stays valid after attach returns.
  static const tvk3::dialogs::custom_settings_editor editor(tvk3::dialog_module_state());
  return editor;
}

// The handle must be stored before InitInstance, which derives the resource path from m_hInstance.
// The editor is installed only once the resources have loaded.
bool attach(platform::module_handle self) {
  the_app.m_hInstance = self;
  tvk3::set_module_instance(self);
  if (the_app.InitInstance() == 0) return false;
  tvk3::install_custom_properties_editor(&dialogs_editor());
  return true;
}

// Undoes attach in reverse: the editor is withdrawn before the resource module is freed.
void detach(platform::module_handle) {
  tvk3::install_custom_properties_editor(nullptr);
  the_app.ExitInstance();
  tvk3::set_module_instance(nullptr);
}
}  // namespace

TVK3_DEFINE_MODULE_ENTRY(attach, detach)

CMfcdll1App::CMfcdll1App() : CWinApp(nullptr) {}

CMfcdll1App::~CMfcdll1App() = default;

const platform::message_map* CMfcdll1App::GetMessageMap() const { return &own_message_map; }

int CMfcdll1App::InitInstance() {
  char16_t buffer[module_path_buffer] = {};
  const std::uint32_t length =
      platform::get_module_file_name(m_hInstance, buffer, module_path_buffer);
  // A reported length of 260 or more is cut to 259, which keeps the copy inside the buffer; 0
  // gives an empty path.
  const std::u16string path(buffer, length < module_path_buffer ? length : module_path_buffer - 1);
  platform::module_handle resources = platform::load_library(tvk3::resource_module_path(path));
  if (!resources) {
    platform::message_box(nullptr, missing_resource_message, nullptr, platform::mb_ok);
    return 0;
  }
  tvk3::set_resource_module(resources);
  return CWinApp::InitInstance();
}

int CMfcdll1App::ExitInstance() {
  platform::module_handle resources = tvk3::resource_module();
  if (!resources) return 0;
  platform::free_library(resources);
  // Clearing the stored handle makes a second call return 0 instead of freeing the module twice.
  tvk3::set_resource_module(nullptr);
  return 1;
}
