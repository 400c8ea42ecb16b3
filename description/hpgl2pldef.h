// HT_HPGL2_Plotter_Definition: the module's description of the printer to the
// host: the module's class factory, the plotter capabilities, the default
// configuration with the module's three custom items, and the shoebox. All
// work happens in the constructor; failures leave as HT_Error.
#pragma once

#include "description/module_export.h"
#include "host/plotter_objects.h"

class HT_HPGL2_Plotter_Definition : public HT_Std_Plotter_Definition {
 public:
  explicit HT_HPGL2_Plotter_Definition(const HT_Smart_Pointer<HT_Error_Handler>& handler);
  ~HT_HPGL2_Plotter_Definition() override;

  void initPlotterCaps();
  void initPlotterConfig();

 private:
  void install_shoebox();
};
