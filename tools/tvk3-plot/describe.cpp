// Printing the definition: identity, help file and every custom property with
// the value the driver will see.
#include "describe.h"

#include "platform/platform.h"

namespace tvk3_plot {
namespace {

std::string text(const HT_String& s) { return platform::to_utf8(s.str()); }

std::string joined(const std::vector<HT_String>& texts) {
  std::string out;
  for (const HT_String& t : texts) {
    if (!out.empty()) out += " / ";
    out += text(t);
  }
  return out;
}

std::string value_of(const HT_Custom_Data& data) {
  switch (data.type()) {
    case HT_Custom_Data_Type::String: return "\"" + text(data.string_value()) + "\"";
    case HT_Custom_Data_Type::Boolean: return data.boolean_value() ? "true" : "false";
    default: return text(data.string_value());
  }
}

}  // namespace

std::string describe_definition(HT_Plotter_Definition& definition) {
  std::string out;
  if (HT_Smart_Pointer<HT_Meta_Capabilities> meta = definition.get_meta_capabilities()) {
    if (HT_Smart_Pointer<HT_Family> family = meta->get_family())
      out += "family: " + joined(family->texts()) + "\n";
    if (HT_Smart_Pointer<HT_Model> model = meta->get_model())
      out += "model: " + joined(model->texts()) + "\n";
    out += "driver version: " + text(meta->driver_version()) + "\n";
    out += "by-line:" + (meta->by_line().empty() ? std::string() : " ") + text(meta->by_line()) + "\n";
    out += "driver: " + text(meta->driver_path_name()) + "\n";
  }
  HT_String file, topic;
  if (definition.get_driver_hints_helpfile(file, topic))
    out += "help file: " + text(file) + " (" + text(topic) + ")\n";
  out += "custom properties:\n";
  if (HT_Smart_Pointer<HT_Plotter_Configuration> config = definition.get_plotter_configuration()) {
    if (HT_Smart_Pointer<HT_Custom_Configurations> items = config->get_custom_configuration()) {
      for (const auto& item : items->items()) {
        HT_Smart_Pointer<HT_Custom_Data> data = item->get_data();
        out += "  " + text(item->name()) + " = " + (data ? value_of(*data) : "(no data)") + "\n";
      }
    }
  }
  return out;
}

}  // namespace tvk3_plot
