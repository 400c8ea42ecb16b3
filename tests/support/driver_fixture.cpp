// The test host around a driver.
#include "tests/support/driver_fixture.h"

#include "tests/support/module_identity.h"

namespace tvk3_test {

// Builds a host plotter definition from the factory's parts and runs one driver against it, while
// a recording channel keeps what the driver writes. The channel maker captures this host_setup, so
// the destructor takes it out again. A test adopts the definition, runs a picture and reads the
// bytes written since a mark.
host_setup::host_setup()
    : m_handler(new HT_Error_Handler()), m_monitor(new HT_Plot_Progress_Monitor()) {
  use_module_identity();
  HD_Set_Plotter_IO_Maker([this](const HT_Smart_Pointer<HT_Error_Handler>&) {
    auto* io = new HT_Recording_Plotter_IO();
    // m_channel keeps hold of the channel besides the pointer returned, so tests can read its
    // bytes. Only the newest channel is kept.
    m_channel.reset(io);
    ++m_channels_made;
    return static_cast<HT_Plotter_IO*>(io);
  });
  m_definition.reset(new HT_Std_Plotter_Definition(m_handler));
  HT_Smart_Pointer<HT_Plotter_Class_Factory> any = m_definition->get_class_factory();
  // This is a bare pointer into the object held by any, which must therefore stay in scope while
  // parts are created.
  auto* factory = dynamic_cast<HT_Std_Plotter_Class_Factory*>(any.get());
  HT_Smart_Pointer<HT_Plotter_Capabilities> caps(factory->HD_Create_Plotter_Capabilities(u"", u"", u""));
  HT_Smart_Pointer<HT_Plotter_Configuration> config(
      factory->HD_Create_Plotter_Configuration(u"", u"", u""));
  // These parts must be in place before config(), caps() or pen_caps() is used, since those
  // dereference what the definition holds.
  m_definition->set_plotter_capabilities(caps.get());
  m_definition->set_plotter_configuration(config.get());
  HT_Smart_Pointer<HT_Meta_Capabilities> meta(factory->HD_Create_Meta_Capabilities());
  m_definition->set_meta_capabilities(meta.get());
  HT_Smart_Pointer<HT_App_Shoebox> app(factory->HD_Create_App_Shoebox());
  // The monitor is reached from the definition through the shoebox and its app shoebox; the host
  // keeps it too, for monitor().
  app->set_progress_monitor(m_monitor.get());
  HT_Smart_Pointer<HT_Shoebox> shoebox(factory->HD_Create_Shoebox());
  shoebox->attach_app_shoebox(app.get());
  m_definition->set_shoebox(shoebox.get());
  // A device with pens unless a test says otherwise.
  pen_caps().set_physical_pen_count(8);
}

host_setup::~host_setup() { HD_Set_Plotter_IO_Maker(nullptr); }

void host_setup::set_long(const char16_t* name, int value) {
  HT_Smart_Pointer<HT_Custom_Config_Item> item(new HT_Std_Custom_Config_Item());
  item->set_name(HT_String(name));
  HT_Smart_Pointer<HT_Custom_Data> data(new HT_Std_Long_Custom_Data(value));
  item->set_data(data.get());
  config().get_custom_configuration()->add(item.get());
}

void host_setup::set_string(const char16_t* name, const char16_t* value) {
  HT_Smart_Pointer<HT_Custom_Config_Item> item(new HT_Std_Custom_Config_Item());
  item->set_name(HT_String(name));
  HT_Smart_Pointer<HT_Custom_Data> data(new HT_Std_String_Custom_Data(HT_String(value)));
  item->set_data(data.get());
  config().get_custom_configuration()->add(item.get());
}

// Rebuilds the set without the items of that name and puts it in place of the old one, so a
// reference to the earlier set no longer shows the configuration. An unknown name drops nothing.
void host_setup::remove_item(const char16_t* name) {
  HT_Smart_Pointer<HT_Custom_Configurations> old = config().get_custom_configuration();
  HT_Smart_Pointer<HT_Custom_Configurations> fresh(new HT_Custom_Configurations());
  for (const auto& item : old->items())
    if (!(item->name() == name)) fresh->add(item.get());
  config().set_custom_configuration(fresh.get());
}

void host_setup::set_capability(const char16_t* name, int value) {
  HT_Smart_Pointer<HT_Custom_Capability> cap(new HT_Custom_Capability());
  cap->set_name(HT_String(name));
  HT_Smart_Pointer<HT_Custom_Data> data(new HT_Std_Long_Custom_Data(value));
  cap->set_value(data.get());
  caps().get_custom_capabilities()->add(cap.get());
}

// The host is declared before the driver, so it is built first and destroyed last.
driver_test::driver_test() : driver(tvk3_create_driver()) {
  driver->set_error_handler(host.handler());
}

driver_test::~driver_test() = default;

void driver_test::adopt() {
  driver->set_plotter_definition(&host.definition());
  driver->establish_all();
}

void driver_test::begin_picture() {
  HT_Document_Info document;
  document.output_path = "test.prn";
  driver->begin_picture_all(document);
  mark();
}

// With the mark at 100 and 130 bytes written, this returns the last 30 and moves the mark to 130.
// The mark is an offset into the current channel's bytes.
std::string driver_test::since() {
  std::string s = written().substr(m_mark);
  mark();
  return s;
}

std::string driver_test::run_empty_picture() {
  // Uses its own start, 0 when there is no channel yet, and leaves m_mark alone.
  const std::size_t before = written().size();
  HT_Document_Info document;
  document.output_path = "test.prn";
  driver->begin_picture_all(document);
  driver->end_picture_all();
  return written().substr(before);
}

}  // namespace tvk3_test
