// HT_HPGL2_Plotter_Definition: the module's description of the printer to the
// host. The constructor does all the work: the module's class factory, the
// meta capabilities read from the model file beside the module, the plotter
// capabilities, the default configuration with three custom items, and the
// shoebox. Failures leave as HT_Error (exhausted memory as error 100; a
// model-file load failure as the host's HT_Exception pointer, with this
// definition's trace entry). The overrides that answer with a bool answer
// false when memory runs out.
#pragma once

#include "description/module_export.h"
#include "host/plotter_objects.h"

class HT_HPGL2_Plotter_Definition : public HT_Std_Plotter_Definition {
 public:
  explicit HT_HPGL2_Plotter_Definition(const HT_Smart_Pointer<HT_Error_Handler>& handler);
  ~HT_HPGL2_Plotter_Definition() override;

  TVK3_MODULE_EXPORT bool Custom_Config_UI_Available() override;
  TVK3_MODULE_EXPORT bool CustomConfigure(HT_Window_Handle parent) override;
  TVK3_MODULE_EXPORT bool Longplot_UI_Available() override;
  TVK3_MODULE_EXPORT bool get_driver_hints_helpfile(HT_String& file, HT_String& topic) override;
  TVK3_MODULE_EXPORT bool get_true_device_colors(
      const HT_Smart_Pointer<HT_Palette>& palette) const override;

  void initMetaCaps();
  void initPlotterCaps();
  void initPlotterConfig();
  // The module's own full file path; true when it is not empty.
  bool getDriverPathName(HT_String& path);
  // The language and code page list of the module's version resource.
  bool getDriverLocale(const HT_String& path, HT_String& locale);

 private:
  void install_shoebox();
};

namespace tvk3 {
// The printer's own colours for the capabilities given (the definition's
// answer): cyan, magenta, yellow, black for a colour model, black otherwise.
bool fill_true_device_colors(const HT_Plotter_Capabilities* caps, HT_Palette* palette);
}  // namespace tvk3
