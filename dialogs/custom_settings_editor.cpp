// CustomConfigure's dialog run. Every object taken here (module state,
// parent wrapper, definition reference, dialog) is given back by its scope,
// so every way out, exceptions included, leaves nothing behind.
#include "dialogs/custom_settings_editor.h"

#include <memory>

#include "dialogs/CDlgCustomSettings.h"
#include "dialogs/CDlgCustomSettings2.h"
#include "dialogs/CDlgCustomSettings3.h"
#include "dialogs/CDlgCustomSettings4.h"
#include "dialogs/dialog_properties.h"

namespace tvk3::dialogs {
namespace {

// Device_ID by the dialogs' read rule: 0 without its capability.
std::int32_t model_group(const HT_Plotter_Definition& definition) {
  dialog_properties props;
  props.attach(definition);
  props.read(prop::Device_ID);
  return props[prop::Device_ID];
}

std::unique_ptr<CDialog> make_dialog(dialog_layout layout,
                                     const HT_Smart_Pointer<HT_Plotter_Definition>& definition,
                                     CWnd* parent) {
  switch (layout) {
    case dialog_layout::variant2:
      return std::make_unique<CDlgCustomSettings2>(definition, parent);
    case dialog_layout::variant3:
      return std::make_unique<CDlgCustomSettings3>(definition, parent);
    case dialog_layout::variant4:
      return std::make_unique<CDlgCustomSettings4>(definition, parent);
    case dialog_layout::base:
      break;
  }
  return std::make_unique<CDlgCustomSettings>(definition, parent);
}

}  // namespace

bool custom_settings_editor::edit(HT_Plotter_Definition& definition,
                                  HT_Window_Handle parent) const {
  const platform::module_state_scope own_state(m_state);
  CTempWnd parent_window(parent);
  const HT_Smart_Pointer<HT_Plotter_Definition> self(&definition);
  const std::unique_ptr<CDialog> dialog = make_dialog(layout_for(model_group(definition)), self,
                                                      parent ? parent_window.get() : nullptr);
  return dialog->DoModal() == IDOK;
}

}  // namespace tvk3::dialogs
