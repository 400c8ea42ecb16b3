// The driver module as the host application sees it: loaded by path, with
// its output device and the plotter definition of its class factory.
#pragma once

#include <string>

#include "host/exception.h"
#include "host/plotter_objects.h"
#include "host/renderer.h"
#include "platform/platform.h"
#include "usage_error.h"

namespace tvk3_plot {

// A failure the module answered with its failure result (a null device,
// definition or caps loader: memory ran out); exit status 1.
struct module_failure {
  std::string message;
};

class driver_module {
 public:
  // Loads the module; throws usage_error when it cannot be loaded.
  explicit driver_module(const std::string& path);
  ~driver_module();
  driver_module(const driver_module&) = delete;
  driver_module& operator=(const driver_module&) = delete;

  // A new output device (the caller takes the first reference); throws
  // usage_error when the module does not export one, module_failure when it
  // cannot be made.
  HT_Plotter_Device_Data* create_device();
  // The plotter definition from the module's class factory, which the host
  // reaches through a definition of the device.
  HT_Plotter_Definition* create_definition(HT_Plotter_Device_Data& device,
                                           const HT_Smart_Pointer<HT_Error_Handler>& handler);

  // The module installed beside the running program.
  static std::string default_path();

 private:
  std::string m_path;
  platform::module_handle m_handle = nullptr;
};

}  // namespace tvk3_plot
