// The built-in demo picture of tvk3-plot --demo.
#pragma once

#include <vector>

#include "picture_file.h"

#include <nlohmann/json.hpp>

namespace tvk3_plot {

std::vector<picture> demo_pictures();

}  // namespace tvk3_plot
