// The picture file's drawing actions, checked up front and then run against
// the device's action table as the host's renderer would send them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/renderer.h"
#include "picture_file.h"

namespace tvk3_plot {

// One checked action, ready to run against a device.
using prepared_action = std::function<void(HT_Renderer_Data&)>;

// Checks an action and prepares it; throws usage_error naming the action
// (`where`, e.g. "picture 1, action 3") when it is unknown or its fields are unusable.
prepared_action prepare_action(const nlohmann::json& action, const std::string& where);

// Prepares every action of every picture, each named "<source>: picture P,
// action A" in messages ("picture P, action A" when source is empty).
std::vector<std::vector<prepared_action>> prepare_pictures(const std::vector<picture>& pictures,
                                                           const std::string& source);

}  // namespace tvk3_plot
