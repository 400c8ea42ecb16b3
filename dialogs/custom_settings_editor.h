// The launch of the custom properties dialogs: the editor the module installs
// for the plotter definition's CustomConfigure. It picks the layout by the
// model group Device_ID and runs it modally over the host's window in the
// module's own state.
#pragma once

#include <cstdint>

#include "description/custom_properties_editor.h"
#include "platform/dialog.h"

namespace tvk3::dialogs {

enum class dialog_layout { base, variant2, variant3, variant4 };

// The layout of a model group: 2 and 3 variant 2; 8, 9 and 11 to 14 variant
// 3; 10 variant 4; every other value (0, 1, 4 to 7, and values outside
// 0..14) the base dialog.
constexpr dialog_layout layout_for(std::int32_t device_id) {
  switch (device_id) {
    case 2:
    case 3:
      return dialog_layout::variant2;
    case 8:
    case 9:
    case 11:
    case 12:
    case 13:
    case 14:
      return dialog_layout::variant3;
    case 10:
      return dialog_layout::variant4;
    default:
      return dialog_layout::base;
  }
}

class custom_settings_editor final : public custom_properties_editor {
 public:
  // `state`: the module's own state (its resources and compiled-in templates).
  explicit custom_settings_editor(const platform::module_state& state) : m_state(state) {}

  // CustomConfigure: true only when the dialog closed with OK.
  bool edit(HT_Plotter_Definition& definition, HT_Window_Handle parent) const override;

 private:
  const platform::module_state& m_state;
};

}  // namespace tvk3::dialogs
