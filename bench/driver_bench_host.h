// The host side of a driver benchmark: a driver with its own definition (the
// model file beside the build's test identity library), a configuration the
// benchmark sets up, a picture begun, and every byte written to a channel
// that only counts them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "driver/hpgl2_driver.h"
#include "host/class_factory.h"
#include "host/plotter_io.h"
#include "platform/platform.h"
#include "runtime/module_instance.h"

class driver_bench_host {
 public:
  using setup = std::function<void(HT_Plotter_Capabilities&, HT_Plotter_Configuration&)>;

  explicit driver_bench_host(const setup& configure) {
    HD_Set_Plotter_IO_Maker([this](const HT_Smart_Pointer<HT_Error_Handler>&) {
      auto* io = new HT_Null_Plotter_IO();
      m_io.reset(io);
      return static_cast<HT_Plotter_IO*>(io);
    });
    load_identity();
    m_definition.reset(new HT_Std_Plotter_Definition(m_handler));
    HT_Smart_Pointer<HT_Plotter_Class_Factory> any = m_definition->get_class_factory();
    auto* factory = dynamic_cast<HT_Std_Plotter_Class_Factory*>(any.get());
    HT_Smart_Pointer<HT_Plotter_Capabilities> caps(
        factory->HD_Create_Plotter_Capabilities(u"", u"", u""));
    HT_Smart_Pointer<HT_Plotter_Configuration> config(
        factory->HD_Create_Plotter_Configuration(u"", u"", u""));
    configure(*caps, *config);
    m_definition->set_plotter_capabilities(caps.get());
    m_definition->set_plotter_configuration(config.get());
    m_driver.reset(new HPGL2_Driver());
    m_driver->set_error_handler(m_handler);
    m_driver->set_plotter_definition(m_definition.get());
    m_driver->establish_all();
    m_driver->begin_picture_all(HT_Document_Info{});
  }
  ~driver_bench_host() {
    m_driver->end_picture_all();
    m_driver.reset();
    HD_Set_Plotter_IO_Maker(nullptr);
  }
  driver_bench_host(const driver_bench_host&) = delete;
  driver_bench_host& operator=(const driver_bench_host&) = delete;

  HPGL2_Driver& driver() { return *m_driver; }
  std::uint64_t bytes() const { return m_io ? m_io->bytes_written() : 0; }

  // A whole-number custom configuration item.
  static void add_long(HT_Plotter_Configuration& config, const char16_t* name, int value) {
    HT_Smart_Pointer<HT_Custom_Config_Item> item(new HT_Std_Custom_Config_Item());
    item->set_name(HT_String(name));
    HT_Smart_Pointer<HT_Custom_Data> data(new HT_Std_Long_Custom_Data(value));
    item->set_data(data.get());
    config.get_custom_configuration()->add(item.get());
  }

 private:
  // The driver's own definition reads the model file beside the module
  // instance: the test identity library of the build.
  static void load_identity() {
    if (tvk3::module_instance()) return;
    char16_t buffer[4096] = {};
    const std::uint32_t n = platform::get_module_file_name(nullptr, buffer, 4096);
    std::u16string folder(buffer, n);
    folder = folder.substr(0, folder.find_last_of(u"/\\") + 1);
    tvk3::set_module_instance(platform::load_library(folder + u"tvk3_test_identity.so"));
  }

  HT_Smart_Pointer<HT_Error_Handler> m_handler{new HT_Error_Handler()};
  HT_Smart_Pointer<HT_Std_Plotter_Definition> m_definition;
  HT_Smart_Pointer<HPGL2_Driver> m_driver;
  HT_Smart_Pointer<HT_Null_Plotter_IO> m_io;
};
