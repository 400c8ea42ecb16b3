// Loading the driver module and reaching its device and class factory.
#include "driver_module.h"

#include "host/class_factory.h"

namespace tvk3_plot {
namespace {
#if defined(_WIN32)
constexpr char module_file_name[] = "TVK3_11_x64_10.dll";
#else
constexpr char module_file_name[] = "TVK3_11_x64_10.so";
#endif

using create_device_fn = HT_Plotter_Device_Data* (*)();
}  // namespace

driver_module::driver_module(const std::string& path) : m_path(path) {
  m_handle = platform::load_library(platform::from_utf8(path));
  if (!m_handle)
    throw usage_error{"cannot load the driver module " + path + ": " + platform::last_load_error()};
}

// Objects the module made run code inside the library, so they must be released before this
// unloads it. `run_configure` holds the module outside `run_dialog`, whose smart pointers
// therefore go first.
driver_module::~driver_module() {
  if (m_handle) platform::free_library(m_handle);
}

HT_Plotter_Device_Data* driver_module::create_device() {
  auto create = reinterpret_cast<create_device_fn>(
      platform::get_proc_address(m_handle, "HD_Create_Plotter_Device"));
  // A missing export is a `usage_error`, which `run_configure` turns into status 2; a null device
  // is a `module_failure`, status 1.
  if (!create) throw usage_error{m_path + " does not export HD_Create_Plotter_Device"};
  HT_Plotter_Device_Data* device = create();
  if (!device)
    throw module_failure{"the driver module could not create its output device (out of memory)"};
  return device;
}

// The device's own definition serves only to reach the class factory and is released on return;
// the factory's definition, tied to `handler`, goes to the caller as a raw pointer to own.
HT_Plotter_Definition* driver_module::create_definition(
    HT_Plotter_Device_Data& device, const HT_Smart_Pointer<HT_Error_Handler>& handler) {
  HT_Smart_Pointer<HT_Plotter_Definition> first(device.create_plotter_definition());
  HT_Smart_Pointer<HT_Plotter_Class_Factory> factory = first->get_class_factory();
  // The cast of a null factory is null too, so no factory and one of another type end in the same
  // error.
  auto* module_factory = dynamic_cast<HT_Std_Plotter_Class_Factory*>(factory.get());
  if (!module_factory) throw usage_error{"the driver module's definition has no class factory"};
  HT_Plotter_Definition* definition = module_factory->HD_Create_Plotter_Definition(handler);
  if (!definition)
    throw module_failure{"the driver module's class factory made no definition (out of memory)"};
  return definition;
}

std::string driver_module::default_path() {
  // Being static, its address lies in the binary holding this code, not on the stack.
  static const int anchor = 0;
  char16_t buffer[4096] = {};
  const std::uint32_t n = platform::get_module_file_name(
      platform::module_containing(&anchor), buffer, static_cast<std::uint32_t>(std::size(buffer)));
  std::u16string self(buffer, n);
  const std::size_t slash = self.find_last_of(u"/\\");
  // For "/opt/t/plot" `slash` is 6 and the folder "/opt/t/"; without a separator the bare file
  // name is returned.
  std::u16string folder = slash == std::u16string::npos ? u"" : self.substr(0, slash + 1);
  return platform::to_utf8(folder) + module_file_name;
}

}  // namespace tvk3_plot
