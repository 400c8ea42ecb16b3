// A host around one driver for tests: a host plotter definition whose parts
// a test can shape, a recording output channel, a progress monitor reachable
// through the shoebox, and helpers that run the picture cycle.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "driver/hpgl2_driver.h"
#include "host/class_factory.h"
#include "host/plotter_io.h"

namespace tvk3_test {

class host_setup {
 public:
  host_setup();
  ~host_setup();
  host_setup(const host_setup&) = delete;
  host_setup& operator=(const host_setup&) = delete;

  HT_Std_Plotter_Definition& definition() { return *m_definition; }
  HT_Plotter_Configuration& config() { return *m_definition->get_plotter_configuration(); }
  HT_Plotter_Capabilities& caps() { return *m_definition->get_plotter_capabilities(); }
  HT_Media_Configuration& media() { return *config().get_media_configuration(); }
  HT_ResColorMem_Configuration& rcm() { return *config().get_res_color_mem_configuration(); }
  HT_Plotter_IO_Configuration& io_config() { return *config().get_io_configuration(); }
  HT_Pen_Capabilities& pen_caps() { return *caps().get_phys_pen_capabilities(); }
  HT_Plot_Progress_Monitor& monitor() { return *m_monitor; }
  const HT_Smart_Pointer<HT_Error_Handler>& handler() const { return m_handler; }
  // The channel most recently handed out to a driver (null before).
  HT_Recording_Plotter_IO* channel() const { return m_channel.get(); }
  int channels_made() const { return m_channels_made; }

  // Custom configuration items and capabilities of the host definition.
  void set_long(const char16_t* name, int value);
  void set_string(const char16_t* name, const char16_t* value);
  void remove_item(const char16_t* name);
  void set_capability(const char16_t* name, int value);

 private:
  HT_Smart_Pointer<HT_Error_Handler> m_handler;
  HT_Smart_Pointer<HT_Plot_Progress_Monitor> m_monitor;
  HT_Smart_Pointer<HT_Std_Plotter_Definition> m_definition;
  HT_Smart_Pointer<HT_Recording_Plotter_IO> m_channel;
  int m_channels_made = 0;
};

// A test with a driver that has its error handler; `adopt` hands it the
// host definition and establishes, `run_empty_picture` runs one picture.
class driver_test : public ::testing::Test {
 protected:
  driver_test();
  ~driver_test() override;
  void adopt();
  // One picture without drawing; returns what that picture wrote.
  std::string run_empty_picture();
  std::string written() const { return host.channel() ? host.channel()->bytes() : std::string(); }
  // Opens a picture (its begin-picture commands are written) and marks the stream.
  void begin_picture();
  // Marks the stream; since() gives what was written after the mark and marks again.
  void mark() { m_mark = written().size(); }
  std::string since();

  host_setup host;
  HT_Smart_Pointer<HPGL2_Driver> driver;
  std::size_t m_mark = 0;
};

}  // namespace tvk3_test
