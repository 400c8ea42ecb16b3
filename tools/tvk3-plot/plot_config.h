// The plot configuration file and --set: a user's saved settings laid over
// the model file's defaults in the definition's configuration. Settings the
// model does not know are warned about; the job is still written.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/plotter_objects.h"

namespace tvk3_plot {

struct custom_setting {
  std::string name;
  std::string value;
};

// Parses "NAME=VALUE"; throws usage_error when there is no '=' or no name.
custom_setting parse_set_option(const std::string& text);

// Lays the configuration file's settings over the definition's configuration
// (throws usage_error naming the file and the key for a value of the wrong
// kind) and returns the warnings.
std::vector<std::string> apply_plot_config(const nlohmann::json& config, const std::string& file,
                                           HT_Plotter_Definition& definition);

// Sets one custom configuration item: an integer value makes Long data,
// anything else String data; a String item of the custom property table
// (UserCode) always takes String data.
void apply_custom_setting(const custom_setting& setting, HT_Plotter_Definition& definition);

// Warnings about a user code the job will not carry as given, and about the
// selected media that the model's capabilities do not list.
std::vector<std::string> check_media_selection(HT_Plotter_Definition& definition);

}  // namespace tvk3_plot
