// --describe: the plotter definition and the effective settings, as text.
#pragma once

#include <string>

#include "host/plotter_objects.h"

namespace tvk3_plot {

std::string describe_definition(HT_Plotter_Definition& definition);

}  // namespace tvk3_plot
