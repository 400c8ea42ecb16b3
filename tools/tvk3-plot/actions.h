// The picture file's drawing actions, run against the device's action table
// as the host's renderer would send them.
#pragma once

#include <nlohmann/json.hpp>

#include "host/renderer.h"

namespace tvk3_plot {

// Throws usage_error when the action is unknown or its fields are unusable.
void check_action(const nlohmann::json& action);

// Runs one checked action.
void run_action(HT_Renderer_Data& device, const nlohmann::json& action);

}  // namespace tvk3_plot
