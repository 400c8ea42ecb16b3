// Checking and running picture-file actions.
#include "actions.h"

#include "driver_module.h"

namespace tvk3_plot {

void check_action(const nlohmann::json& action) {
  const std::string op = action.value("op", "");
  throw usage_error{"unknown action \"" + op + "\""};
}

void run_action(HT_Renderer_Data&, const nlohmann::json& action) { check_action(action); }

}  // namespace tvk3_plot
