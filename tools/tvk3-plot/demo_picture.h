// The built-in demo picture of tvk3-plot --demo.
#pragma once

#include <string>

namespace tvk3_plot {

// The demo as the text of a picture file: it goes through the same reader as
// any picture file.
std::string demo_picture_text();

}  // namespace tvk3_plot
