// Construction of the module's plotter definition: its own class factory,
// capabilities, default configuration with three custom items, and shoebox.
#include "description/hpgl2pldef.h"

#include "description/hpgl2_class_factory.h"
#include "module/errors.h"

namespace {
constexpr char16_t revision[] = u"$Workfile: hpgl2pldef.cpp $ $Revision: 1 $";
constexpr char16_t where_file[] = u".\\hpgl2pldef";

void fail(const char16_t* what) {
  tvk3::raise_error(tvk3::error_memory_allocation, where_file, what, revision);
}
}  // namespace

HT_HPGL2_Plotter_Definition::HT_HPGL2_Plotter_Definition(
    const HT_Smart_Pointer<HT_Error_Handler>& handler)
    : HT_Std_Plotter_Definition(handler) {
  m_cf.reset(new (std::nothrow) HT_HPGL2_Plotter_Class_Factory());
  if (!m_cf) fail(u"m_cf");
  initPlotterCaps();
  initPlotterConfig();
  install_shoebox();
}

HT_HPGL2_Plotter_Definition::~HT_HPGL2_Plotter_Definition() = default;

void HT_HPGL2_Plotter_Definition::initPlotterCaps() {
  if (!m_cf) fail(u"pCF");
  HT_Smart_Pointer<HT_Plotter_Capabilities> caps(
      m_cf->HD_Create_Plotter_Capabilities(u"", u"", u""));
  if (!caps) fail(u"plotter_caps");
  set_plotter_capabilities(caps.get());
}

void HT_HPGL2_Plotter_Definition::initPlotterConfig() {
  if (!m_cf) fail(u"pCF");
  HT_Smart_Pointer<HT_Plotter_Configuration> config(
      m_cf->HD_Create_Plotter_Configuration(u"", u"", u""));
  if (!config) fail(u"plotter_config");
  HT_Smart_Pointer<HT_Custom_Configurations> custom = config->get_custom_configuration();

  // Each item keeps the host's default value of its data type.
  struct item_kind {
    const char16_t* name;
    const char16_t* failure_name;
    HT_Custom_Data* (*create)(HT_Std_Plotter_Class_Factory&);
  };
  static constexpr item_kind items[] = {
      {u"Merge_Control", u"pBooleanCustom",
       [](HT_Std_Plotter_Class_Factory& f) -> HT_Custom_Data* { return f.HD_Create_Boolean_Custom_Data(); }},
      {u"Print_Quality", u"pLongCustom",
       [](HT_Std_Plotter_Class_Factory& f) -> HT_Custom_Data* { return f.HD_Create_Long_Custom_Data(); }},
      {u"Gamma_Correction", u"pDoubleCustom",
       [](HT_Std_Plotter_Class_Factory& f) -> HT_Custom_Data* { return f.HD_Create_Double_Custom_Data(); }},
  };
  HT_Std_Plotter_Class_Factory& factory = *m_cf;
  for (const item_kind& kind : items) {
    HT_Smart_Pointer<HT_Custom_Data> data(kind.create(factory));
    if (!data) fail(kind.failure_name);
    HT_Smart_Pointer<HT_Custom_Config_Item> item(factory.HD_Create_Custom_Config_Item());
    if (!item) fail(u"pCustomCfgItem");
    item->set_name(HT_String(kind.name));
    item->set_data(data.get());
    item->set_flags(0);
    item->set_context(nullptr);
    if (custom) custom->add(item.get());
  }
  set_plotter_configuration(config.get());
}

// Without a shoebox the definition still works; a driver then has no progress monitor.
void HT_HPGL2_Plotter_Definition::install_shoebox() {
  HT_Smart_Pointer<HT_App_Shoebox> app(m_cf->HD_Create_App_Shoebox());
  HT_Smart_Pointer<HT_Shoebox> shoebox(m_cf->HD_Create_Shoebox());
  if (!shoebox) return;
  if (app) {
    app->set_path(u"c:\\");
    shoebox->attach_app_shoebox(app.get());
  }
  set_shoebox(shoebox.get());
}
