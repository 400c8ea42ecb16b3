// The dialog templates of the custom properties dialogs (101, 105, 111 and
// 112) as the headless back end of the dialog class library reads them, and
// the module state under which the dialogs find their templates: the module
// that holds this code (the driver module, or a test program that links the
// dialogs) with the table compiled in from the same sources as module.rc.
#pragma once

#include "platform/dialog.h"
#include "platform/dialog_template.h"

namespace tvk3 {

// The templates compiled in from template_101.def .. template_112.def.
const platform::dialog_template_table& custom_settings_templates();

// The module state for CustomConfigure's module state switch.
// REQUIRES: called on the user-interface thread.
const platform::module_state& dialog_module_state();

}  // namespace tvk3
