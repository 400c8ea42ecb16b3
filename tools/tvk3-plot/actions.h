// The picture file's drawing actions, checked one by one as they are read and
// then run against the device's action table as the host's renderer would
// send them.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "host/renderer.h"

namespace tvk3_plot {

// One checked action, ready to run against a device.
using prepared_action = std::function<void(HT_Renderer_Data&)>;

// Checks one action's fields and prepares it; throws usage_error naming the
// action (`where`, e.g. "picture 1, action 3") when it is unknown or its
// fields are unusable.
prepared_action prepare_action(const nlohmann::json& action, const std::string& where);

}  // namespace tvk3_plot
