// The module's class factory: its own capabilities, configuration and
// definition; allocation failures give null (also when memory runs out
// anywhere inside), constructor errors pass on.
#include "description/hpgl2_class_factory.h"

#include "description/hpgl2plcaps.h"
#include "description/hpgl2plcfg.h"
#include "description/hpgl2pldef.h"
#include "host/caps_loader.h"
#include "runtime/module_boundary.h"

using tvk3::at_module_boundary;
using tvk3::null_result;

HT_HPGL2_Plotter_Class_Factory::HT_HPGL2_Plotter_Class_Factory() = default;

HT_HPGL2_Plotter_Class_Factory::~HT_HPGL2_Plotter_Class_Factory() { m_held.reset(); }

// The host's caps loader reads the model file into capabilities and configurations.
PM_DRC_Caps_Loader* HT_HPGL2_Plotter_Class_Factory::HD_Create_Caps_Loader(
    const HT_Smart_Pointer<HT_Error_Handler>& handler) {
  return at_module_boundary(null_result,
                            [&] { return new (std::nothrow) PM_DRC_Caps_Loader(handler); });
}

// The three texts are not used: the capabilities are the same for every model.
HT_Plotter_Capabilities* HT_HPGL2_Plotter_Class_Factory::HD_Create_Plotter_Capabilities(
    const char16_t*, const char16_t*, const char16_t*) {
  return at_module_boundary(null_result,
                            [] { return new (std::nothrow) HT_HPGL2_Plotter_Capabilities(); });
}

HT_Plotter_Configuration* HT_HPGL2_Plotter_Class_Factory::HD_Create_Plotter_Configuration(
    const char16_t*, const char16_t*, const char16_t*) {
  return at_module_boundary(null_result,
                            [] { return new (std::nothrow) HT_HPGL2_Plotter_Configuration(); });
}

HT_Plotter_Definition* HT_HPGL2_Plotter_Class_Factory::HD_Create_Plotter_Definition(
    const HT_Smart_Pointer<HT_Error_Handler>& handler) {
  return at_module_boundary(
      null_result, [&] { return new (std::nothrow) HT_HPGL2_Plotter_Definition(handler); });
}
