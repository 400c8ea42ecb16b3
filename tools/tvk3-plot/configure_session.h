// tvk3-plot --configure: the module's custom properties dialog for a plot
// configuration file, as the host's configuration editor opens it. OK writes
// the edited custom items back into the file; Cancel leaves it untouched.
#pragma once

#include <string>

#include "host/plotter_objects.h"

namespace tvk3_plot {

struct configure_request {
  std::string module_path;
  std::string config_path;  // created from the model's defaults when it does not exist
  HT_Window_Handle parent = nullptr;
};

// Runs the dialog over `parent`; returns the exit status: 0 after OK (file
// written) or Cancel (file unchanged), 1 for a module error or a file that
// could not be written, 2 for an unusable file (after printing what went wrong).
int run_configure(const configure_request& request);

}  // namespace tvk3_plot
