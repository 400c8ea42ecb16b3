// Copying the custom properties of the plot configuration into the driver in
// one pass. A missing item keeps the previous copy, except the user code
// (emptied) and the two capability bit sets (0).
#include <algorithm>

#include "description/custom_property_names.h"
#include "driver/hpgl2_driver.h"

namespace {

namespace property = tvk3::property;

// The integer value of the item of that name; false when there is none.
bool read_item(const HT_Custom_Configurations* items, property::name name, std::int32_t& copy) {
  if (!items) return false;
  HT_Smart_Pointer<HT_Custom_Config_Item> item = items->get_custom_config_item(name);
  if (!item) return false;
  HT_Smart_Pointer<HT_Custom_Data> data = item->get_data();
  if (!data) return false;
  copy = data->long_value();
  return true;
}

std::uint32_t read_capability(const HT_Custom_Capabilities* caps, property::name name) {
  if (!caps) return 0;
  HT_Smart_Pointer<HT_Custom_Capability> cap = caps->get_custom_capability(name);
  if (!cap) return 0;
  HT_Smart_Pointer<HT_Custom_Data> value = cap->get_value();
  return value ? static_cast<std::uint32_t>(value->long_value()) : 0;
}

}  // namespace

void HPGL2_Driver::read_custom_properties() {
  HT_Smart_Pointer<HT_Custom_Configurations> items;
  HT_Smart_Pointer<HT_Custom_Capabilities> caps;
  if (m_plotter_def) {
    if (HT_Smart_Pointer<HT_Plotter_Configuration> config = m_plotter_def->get_plotter_configuration())
      items = config->get_custom_configuration();
    if (HT_Smart_Pointer<HT_Plotter_Capabilities> capabilities = m_plotter_def->get_plotter_capabilities())
      caps = capabilities->get_custom_capabilities();
  }
  const HT_Custom_Configurations* in = items.get();
  tvk3::custom_property_copies& p = m_props;

  m_optional_hpgl2_cmds = read_capability(caps.get(), property::Optional_HPGL2_Cmds_Supported);
  m_optional_rtl_cmds = read_capability(caps.get(), property::Optional_RTL_Cmds_Supported);
  read_item(in, property::Device_ID, p.Device_ID);
  read_item(in, property::CanDoOutTray, p.CanDoOutTray);
  if (p.CanDoOutTray != 0) read_item(in, property::OutTrayMode, p.OutTrayMode);
  read_item(in, property::CanDoEndEmu, p.CanDoEndEmu);
  if (p.CanDoEndEmu != 0) read_item(in, property::EndEmuMode, p.EndEmuMode);

  const struct {
    property::name name;
    std::int32_t tvk3::custom_property_copies::*copy;
  } plain_items[] = {
      {property::Mirror, &tvk3::custom_property_copies::Mirror},
      {property::Stamp, &tvk3::custom_property_copies::Stamp},
      {property::CanDoYohaku, &tvk3::custom_property_copies::CanDoYohaku},
      {property::YohakuTop, &tvk3::custom_property_copies::YohakuTop},
      {property::YohakuBottom, &tvk3::custom_property_copies::YohakuBottom},
      {property::CanDoYohaku2, &tvk3::custom_property_copies::CanDoYohaku2},
      {property::YohakuLeft, &tvk3::custom_property_copies::YohakuLeft},
      {property::YohakuRight, &tvk3::custom_property_copies::YohakuRight},
      {property::Fill_Mode, &tvk3::custom_property_copies::Fill_Mode},
      {property::Line_Mode, &tvk3::custom_property_copies::Line_Mode},
      {property::Emulation, &tvk3::custom_property_copies::Emulation},
      {property::CanDoNeo, &tvk3::custom_property_copies::CanDoNeo},
      {property::CanDoRed, &tvk3::custom_property_copies::CanDoRed},
      {property::CanDoPenRed, &tvk3::custom_property_copies::CanDoPenRed},
      {property::PenRed, &tvk3::custom_property_copies::PenRed},
      {property::ImageRed, &tvk3::custom_property_copies::ImageRed},
      {property::CanDoPlotPos, &tvk3::custom_property_copies::CanDoPlotPos},
      {property::PlotPos, &tvk3::custom_property_copies::PlotPos},
      {property::CanDoPunch, &tvk3::custom_property_copies::CanDoPunch},
      {property::Punch, &tvk3::custom_property_copies::Punch},
      {property::CanDoEdgefold, &tvk3::custom_property_copies::CanDoEdgefold},
      {property::Edgefold, &tvk3::custom_property_copies::Edgefold},
      {property::CanDoFolderStamp, &tvk3::custom_property_copies::CanDoFolderStamp},
      {property::FolderStamp, &tvk3::custom_property_copies::FolderStamp},
      {property::CanDoDirectPriSW, &tvk3::custom_property_copies::CanDoDirectPriSW},
      {property::DirectPriSW, &tvk3::custom_property_copies::DirectPriSW},
      {property::CanDoGraySW, &tvk3::custom_property_copies::CanDoGraySW},
  };
  for (const auto& item : plain_items) read_item(in, item.name, p.*item.copy);

  p.full_colour_processing = false;
  if (read_item(in, property::GraySW, p.GraySW)) p.full_colour_processing = p.GraySW == 0;
  read_item(in, property::CanDoUserCode, p.CanDoUserCode);

  // The user code buffer holds 15 characters; a longer value is cut.
  std::fill(std::begin(p.UserCode), std::end(p.UserCode), u'\0');
  if (in) {
    HT_Smart_Pointer<HT_Custom_Config_Item> item = in->get_custom_config_item(property::UserCode);
    HT_Smart_Pointer<HT_Custom_Data> data;
    if (item) data = item->get_data();
    if (data) {
      const HT_String code = data->string_value();
      const std::size_t n = std::min<std::size_t>(code.length(),
                                                  tvk3::custom_property_copies::user_code_capacity - 1);
      std::copy_n(code.c_str(), n, p.UserCode);
    }
  }
}
