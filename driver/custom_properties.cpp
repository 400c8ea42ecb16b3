// Copying the custom properties of the plot configuration into the driver in
// one pass, by the custom property table, and the two optional command bit
// sets from the capabilities (0 when absent).
#include "description/custom_property_reader.h"
#include "description/optional_commands.h"
#include "driver/hpgl2_driver.h"

void HPGL2_Driver::read_custom_properties() {
  HT_Smart_Pointer<HT_Custom_Configurations> items;
  HT_Smart_Pointer<HT_Custom_Capabilities> caps;
  if (m_plotter_def) {
    if (HT_Smart_Pointer<HT_Plotter_Configuration> config =
            m_plotter_def->get_plotter_configuration())
      items = config->get_custom_configuration();
    if (HT_Smart_Pointer<HT_Plotter_Capabilities> capabilities =
            m_plotter_def->get_plotter_capabilities())
      caps = capabilities->get_custom_capabilities();
  }
  namespace optional = tvk3::optional_commands;
  m_optional_hpgl2_cmds = tvk3::read_custom_capability(caps.get(), optional::hpgl2_capability);
  m_optional_rtl_cmds = tvk3::read_custom_capability(caps.get(), optional::rtl_capability);
  tvk3::read_custom_configuration(items.get(), m_props);
}
