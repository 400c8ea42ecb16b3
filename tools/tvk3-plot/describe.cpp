// Printing the definition: identity, help file and every custom property with
// the value the driver will see; where the driver reads an item otherwise
// (not at all, or as another value), its line says so.
#include "describe.h"

#include "description/custom_property_reader.h"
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

// How a fresh driver reads the item, when that is not its data as printed:
// not at all while its row's condition is 0, or as another value.
std::string driver_reading(const HT_Custom_Config_Item& item, const HT_Custom_Data& data,
                           const tvk3::custom_property_copies& seen) {
  const tvk3::custom_property* row = tvk3::find_custom_property(item.name().str());
  if (row == nullptr) return {};
  if (const tvk3::custom_property* condition = tvk3::condition_of(*row);
      condition != nullptr && seen.*condition->number == 0)
    return " (not read: " + platform::to_utf8(std::u16string(condition->name)) + " is 0)";
  const std::string given = text(data.string_value());
  if (row->kind == tvk3::property_kind::Long) {
    const std::string read = std::to_string(seen.*row->number);
    return read == given ? std::string() : " (read as " + read + ")";
  }
  const std::string read = platform::to_utf8(seen.*row->text);
  return read == given ? std::string() : " (read as \"" + read + "\")";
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
      tvk3::custom_property_copies seen;
      tvk3::read_custom_configuration(items.get(), seen);
      for (const auto& item : items->items()) {
        HT_Smart_Pointer<HT_Custom_Data> data = item->get_data();
        out += "  " + text(item->name()) + " = " +
               (data ? value_of(*data) + driver_reading(*item, *data, seen) : "(no data)") + "\n";
      }
    }
  }
  return out;
}

}  // namespace tvk3_plot
