// HT_HPGL2_Plotter_Class_Factory: the module's class factory. It hands the
// host the module's plotter capabilities, configuration and definition and
// the host's caps loader; every other creation is the host's own.
#pragma once

#include "description/module_export.h"
#include "host/class_factory.h"

class HT_HPGL2_Plotter_Class_Factory : public HT_Std_Plotter_Class_Factory {
 public:
  TVK3_MODULE_EXPORT HT_HPGL2_Plotter_Class_Factory();
  TVK3_MODULE_EXPORT ~HT_HPGL2_Plotter_Class_Factory() override;

  TVK3_MODULE_EXPORT PM_DRC_Caps_Loader* HD_Create_Caps_Loader(
      const HT_Smart_Pointer<HT_Error_Handler>& handler) override;
  TVK3_MODULE_EXPORT HT_Plotter_Capabilities* HD_Create_Plotter_Capabilities(
      const char16_t* a, const char16_t* b, const char16_t* c) override;
  TVK3_MODULE_EXPORT HT_Plotter_Configuration* HD_Create_Plotter_Configuration(
      const char16_t* a, const char16_t* b, const char16_t* c) override;
  TVK3_MODULE_EXPORT HT_Plotter_Definition* HD_Create_Plotter_Definition(
      const HT_Smart_Pointer<HT_Error_Handler>& handler) override;

 private:
  // Starts empty; released by the destructor.
  HT_Smart_Pointer<HT_Counted> m_held;
};
