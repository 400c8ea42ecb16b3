// The seam between the plotter definition and the custom properties dialogs.
// The dialogs sit above the description: they implement this interface and
// the module installs their editor while it is loaded, as it does with the
// resource module handle; the definition only calls down through it. With no
// editor installed, CustomConfigure shows nothing and confirms nothing.
#pragma once

#include "host/plotter_objects.h"

namespace tvk3 {

class custom_properties_editor {
 public:
  virtual ~custom_properties_editor() = default;
  // Runs the dialog for the definition's current configuration, modal to
  // the host's window; true only when the user confirmed with OK.
  virtual bool edit(HT_Plotter_Definition& definition, HT_Window_Handle parent) const = 0;
};

// The installed editor, or null. REQUIRES: called on the host's user-interface thread.
const custom_properties_editor* installed_custom_properties_editor();
void install_custom_properties_editor(const custom_properties_editor* editor);

}  // namespace tvk3
