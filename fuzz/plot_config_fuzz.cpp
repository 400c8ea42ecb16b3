// Fuzz target of tvk3-plot's plot configuration reader and of --set: the
// bytes up to the first NUL are a configuration file, each NUL-separated
// piece after it one --set argument. They are laid over a definition that
// holds the shipped model file's defaults, as tvk3-plot does after loading
// the module. Unusable input must end in a usage_error that names the file
// (or the --set argument); nothing else may leave the reader.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "host/caps_loader.h"
#include "host/class_factory.h"
#include "json_text.h"
#include "platform/platform.h"
#include "plot_config.h"
#include "usage_error.h"

namespace {

// The shipped model file's capabilities and default configuration, read once.
struct model_defaults {
  HT_Smart_Pointer<HT_Plotter_Capabilities> caps{new HT_Std_Plotter_Capabilities};
  HT_Smart_Pointer<HT_Plotter_Configuration> config{new HT_Std_Plotter_Configuration};
  model_defaults() {
    HT_Smart_Pointer<HT_Error_Handler> handler(new HT_Error_Handler);
    HT_Smart_Pointer<PM_DRC_Caps_Loader> loader(new PM_DRC_Caps_Loader(handler));
    loader->load(platform::from_utf8(TVK3_SHIPPED_MODEL_FILE).c_str(), *caps, *config);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const model_defaults defaults;
  static const std::string file = "fuzz-config.json";
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t end = input.find('\0');
  const std::string text = input.substr(0, end);
  std::vector<std::string> sets;
  for (std::size_t at = end; at != std::string::npos;) {
    const std::size_t next = input.find('\0', at + 1);
    sets.push_back(
        input.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1));
    at = next;
  }

  HT_Smart_Pointer<HT_Error_Handler> handler(new HT_Error_Handler);
  HT_Std_Plotter_Class_Factory factory;
  HT_Smart_Pointer<HT_Plotter_Definition> definition(factory.HD_Create_Plotter_Definition(handler));
  definition->set_plotter_capabilities(defaults.caps->clone());
  definition->set_plotter_configuration(defaults.config->clone());

  std::string stage = file;
  try {
    tvk3_plot::apply_plot_config(tvk3_plot::parse_json_text(text, file), file, *definition);
    for (const std::string& s : sets) {
      stage = "--set";
      const tvk3_plot::custom_setting setting = tvk3_plot::parse_set_option(s);
      tvk3_plot::apply_custom_setting(setting, *definition);
    }
    tvk3_plot::check_media_selection(*definition);
  } catch (const tvk3_plot::usage_error& e) {
    tvk3_fuzz::require(tvk3_fuzz::starts_with(e.message, stage),
                       "the message names the file or --set", e.message);
  }
  return 0;
}
