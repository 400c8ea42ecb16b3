// The configure run: the definition is built as for a plot, the dialog runs
// through the definition's CustomConfigure, and the custom items it changed
// are written into the configuration file through a temporary file that is
// renamed over it, so that the file is either old or new, never half-written.
#include "configure_session.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <system_error>
#include <variant>

#include <nlohmann/json.hpp>

#include "description/custom_properties.h"
#include "driver_module.h"
#include "host/custom.h"
#include "json_text.h"
#include "platform/platform.h"
#include "plot_session.h"
#include "usage_error.h"

namespace tvk3_plot {
namespace {

// Keeps the order of the keys of the user's file when it is written back.
using ordered_json = nlohmann::ordered_json;

// A custom item's value as the file holds it: a number or a text.
using item_value = std::variant<std::int32_t, std::string>;

// The values of the custom items the driver reads (the table's names), as
// the definition's configuration holds them now.
std::map<std::string, item_value> custom_values(const HT_Plotter_Definition& definition) {
  std::map<std::string, item_value> values;
  HT_Smart_Pointer<HT_Plotter_Configuration> config = definition.get_plotter_configuration();
  if (!config) return values;
  HT_Smart_Pointer<HT_Custom_Configurations> items = config->get_custom_configuration();
  if (!items) return values;
  for (const tvk3::custom_property& row : tvk3::custom_properties) {
    HT_Smart_Pointer<HT_Custom_Config_Item> item = items->get_custom_config_item(row.name);
    if (!item) continue;
    HT_Smart_Pointer<HT_Custom_Data> data = item->get_data();
    if (!data) continue;
    const std::string name = platform::to_utf8(std::u16string(row.name));
    if (data->type() == HT_Custom_Data_Type::String || row.kind == tvk3::property_kind::String)
      values[name] = platform::to_utf8(data->string_value().str());
    else
      values[name] = data->long_value();
  }
  return values;
}

ordered_json to_json(const item_value& value) {
  if (const auto* number = std::get_if<std::int32_t>(&value)) return *number;
  return std::get<std::string>(value);
}

// Writes the text to a temporary file beside `path` and renames it over
// `path`; false with a message when either step fails (the temporary file is
// then removed and `path` is as it was).
bool replace_file(const std::string& path, const std::string& text) {
  const std::filesystem::path target = to_path(path);
  const std::filesystem::path temporary = to_path(path + ".partial");
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    if (!out) {
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      std::fprintf(stderr, "tvk3-plot: cannot write %s\n", path.c_str());
      return false;
    }
  }
  std::error_code error;
  std::filesystem::rename(temporary, target, error);
  if (!error) return true;
  std::error_code ignored;
  std::filesystem::remove(temporary, ignored);
  std::fprintf(stderr, "tvk3-plot: cannot write %s: %s\n", path.c_str(), error.message().c_str());
  return false;
}

std::string file_text(const ordered_json& config) { return config.dump(2) + "\n"; }

int run_dialog(const configure_request& request, driver_module& module) {
  const std::filesystem::path file = to_path(request.config_path);
  std::error_code error;
  const bool exists = std::filesystem::exists(file, error);

  plot_request setup;
  setup.module_path = request.module_path;
  ordered_json document = ordered_json::object();
  if (exists) {
    // Read with the tool's checks (messages with line and column), then
    // again with the key order kept for the write-back.
    const std::string text = read_whole_file(request.config_path);
    if (!parse_json_text(text, request.config_path).is_object())
      throw usage_error{request.config_path + ": expected a JSON object"};
    document = ordered_json::parse(text);
    setup.config_path = request.config_path;
  }

  HT_Smart_Pointer<HT_Error_Handler> handler(new HT_Error_Handler());
  HT_Smart_Pointer<HT_Plotter_Device_Data> device(module.create_device());
  HT_Smart_Pointer<HT_Plotter_Definition> definition(module.create_definition(*device, handler));
  configure(setup, *definition, handler);

  const std::map<std::string, item_value> before = custom_values(*definition);
  if (!exists) {
    ordered_json custom = ordered_json::object();
    for (const auto& [name, value] : before) custom[name] = to_json(value);
    document["custom"] = custom;
    if (!replace_file(request.config_path, file_text(document))) return 1;
    std::fprintf(stderr, "tvk3-plot: created %s from the model's defaults\n",
                 request.config_path.c_str());
  }

  if (!definition->CustomConfigure(request.parent)) {
    std::fprintf(stderr, "tvk3-plot: cancelled; %s is unchanged\n", request.config_path.c_str());
    return 0;
  }
  const std::map<std::string, item_value> after = custom_values(*definition);
  if (!document.contains("custom") || !document["custom"].is_object())
    document["custom"] = ordered_json::object();
  ordered_json& custom = document["custom"];
  int changed = 0;
  for (const auto& [name, value] : after) {
    const auto old = before.find(name);
    if (old != before.end() && old->second == value) continue;
    custom[name] = to_json(value);
    ++changed;
  }
  if (changed == 0) {
    std::fprintf(stderr, "tvk3-plot: no setting changed; %s is unchanged\n",
                 request.config_path.c_str());
    return 0;
  }
  if (!replace_file(request.config_path, file_text(document))) return 1;
  std::fprintf(stderr, "tvk3-plot: %d settings written to %s\n", changed,
               request.config_path.c_str());
  return 0;
}

}  // namespace

int run_configure(const configure_request& request) {
  try {
    driver_module module(request.module_path);
    return run_dialog(request, module);
  } catch (const usage_error& e) {
    std::fprintf(stderr, "tvk3-plot: %s\n", e.message.c_str());
    return 2;
  } catch (const HT_Exception& error) {
    print_module_error(error);
  } catch (HT_Exception* error) {
    print_module_error(*error);
    delete error;
  } catch (const module_failure& failure) {
    std::fprintf(stderr, "tvk3-plot: %s\n", failure.message.c_str());
  }
  return 1;
}

}  // namespace tvk3_plot
