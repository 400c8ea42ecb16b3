// The module's plain export: the host creates its output device here.
#include "description/module_export.h"
#include "driver/hpgl2_driver.h"

// Undecorated name; null when the allocation fails. The host owns the device.
extern "C" TVK3_MODULE_EXPORT HT_Plotter_Device_Data* HD_Create_Plotter_Device() {
  return tvk3_create_driver();
}
