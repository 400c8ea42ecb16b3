// HT_HPGL2_Plotter_Configuration: the module's plotter configuration,
// assembled from empty parts made by the module's class factory (no raster
// and no line type part).
#pragma once

#include "host/plotter_objects.h"

class HT_HPGL2_Plotter_Configuration : public HT_Std_Plotter_Configuration {
 public:
  HT_HPGL2_Plotter_Configuration();
  ~HT_HPGL2_Plotter_Configuration() override;
};
