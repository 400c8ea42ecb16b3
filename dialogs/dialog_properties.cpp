// Reading and writing the dialogs' custom properties.
#include "dialogs/dialog_properties.h"

namespace tvk3::dialogs {
namespace {

// Moves custom property values between a plotter definition and the dialogs. attach comes first,
// because without it a read finds neither capability nor item and falls back to the absent value
// or an empty text. read keeps each property's item, and both write functions work only on that
// kept item, so a property that was not read is skipped. The table is indexed by prop, so its
// order must match the enum.
constexpr std::array<std::u16string_view, prop_count> names = {
    u"Device_ID",     u"CanDoOutTray",     u"OutTrayMode",
    u"CanDoEndEmu",   u"EndEmuMode",       u"Fill_Mode",
    u"Line_Mode",     u"Mirror",           u"Stamp",
    u"CanDoYohaku",   u"YohakuTop",        u"YohakuBottom",
    u"CanDoYohaku2",  u"YohakuLeft",       u"YohakuRight",
    u"CanDoNeo",      u"CanDoRed",         u"CanDoPenRed",
    u"PenRed",        u"ImageRed",         u"CanDoPlotPos",
    u"PlotPos",       u"CanDoPunch",       u"Punch",
    u"CanDoEdgefold", u"Edgefold",         u"CanDoFolderStamp",
    u"FolderStamp",   u"CanDoDirectPriSW", u"DirectPriSW",
    u"CanDoGraySW",   u"GraySW",           u"CanDoUserCode",
    u"UserCode",
};

}  // namespace

std::u16string_view property_name(prop p) { return names[static_cast<std::size_t>(p)]; }

std::int32_t absent_value(prop p) {
  return p == prop::PlotPos || p == prop::DirectPriSW || p == prop::GraySW ? 1 : 0;
}

dialog_properties::dialog_properties() {
  for (std::size_t i = 0; i < prop_count; ++i) m_values[i] = absent_value(static_cast<prop>(i));
}

void dialog_properties::attach(const HT_Plotter_Definition& definition) {
  // A missing object leaves its member as it was, which is null on a first attach.
  if (HT_Smart_Pointer<HT_Plotter_Capabilities> caps = definition.get_plotter_capabilities())
    m_capabilities = caps->get_custom_capabilities();
  if (HT_Smart_Pointer<HT_Plotter_Configuration> config = definition.get_plotter_configuration())
    m_configuration = config->get_custom_configuration();
}

bool dialog_properties::offered(prop p) const {
  return m_capabilities && m_capabilities->get_custom_capability(property_name(p));
}

void dialog_properties::read(prop p) {
  HT_Smart_Pointer<HT_Custom_Config_Item>& item = m_items[index(p)];
  // Looked up even when the capability is absent, so a later write replaces the stored value:
  // PlotPos not offered reads as 1, and 1 is written.
  if (m_configuration) item = m_configuration->get_custom_config_item(property_name(p));
  HT_Smart_Pointer<HT_Custom_Data> data;
  if (item) data = item->get_data();
  const bool available = offered(p);
  // The text bypasses m_values, so write must not be used for UserCode; it would store the integer
  // slot as Long data.
  if (p == prop::UserCode) {
    m_user_code = available && data ? std::u16string(data->string_value().str()) : std::u16string();
    return;
  }
  if (!available) {
    m_values[index(p)] = absent_value(p);
  } else {
    // Offered without data gives 0 even for PlotPos, whose absent value is 1.
    m_values[index(p)] = data ? data->long_value() : 0;
  }
}

void dialog_properties::write(prop p) const {
  const HT_Smart_Pointer<HT_Custom_Config_Item>& item = m_items[index(p)];
  if (!item) return;
  // The item takes its own reference; ours goes when the handle does.
  HT_Smart_Pointer<HT_Std_Long_Custom_Data> data(new HT_Std_Long_Custom_Data);
  data->set_value(m_values[index(p)]);
  item->set_data(data.get());
}

void dialog_properties::write_user_code(std::u16string_view text) const {
  const HT_Smart_Pointer<HT_Custom_Config_Item>& item = m_items[index(prop::UserCode)];
  if (!item) return;
  HT_Smart_Pointer<HT_Std_String_Custom_Data> data(new HT_Std_String_Custom_Data);
  // Takes the caller's text unchecked; m_user_code is neither used nor updated.
  data->set_value(HT_String(text));
  item->set_data(data.get());
}

}  // namespace tvk3::dialogs
