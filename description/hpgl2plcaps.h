// HT_HPGL2_Plotter_Capabilities: the module's plotter capabilities. It only
// assembles itself from empty parts made by the module's class factory; the
// host then fills the parts from the model file.
#pragma once

#include "host/plotter_objects.h"

class HT_HPGL2_Plotter_Capabilities : public HT_Std_Plotter_Capabilities {
 public:
  HT_HPGL2_Plotter_Capabilities();
  ~HT_HPGL2_Plotter_Capabilities() override;
};
