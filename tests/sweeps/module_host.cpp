// The miniature host: the module is loaded once per process from beside the
// test executable, with its resource module and model file.
#include "module_host.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <utility>

#include "host/caps_loader.h"
#include "platform/platform.h"

namespace tvk3_sweep {
namespace {

#if defined(_WIN32)
constexpr char16_t module_file_name[] = u"TVK3_11_x64_10.dll";
#else
constexpr char16_t module_file_name[] = u"TVK3_11_x64_10.so";
#endif
constexpr char16_t model_file_name[] = u"TVK3_11_x64_10.DRC";

// The address of a static in this file tells which binary holds this code, so the folder found
// does not depend on the current directory.
std::u16string beside_test(const char16_t* file_name) {
  static const int anchor = 0;
  char16_t buffer[4096];
  const std::uint32_t length =
      platform::get_module_file_name(platform::module_containing(&anchor), buffer, 4096);
  const std::u16string own(buffer, length);
  // The + 1 keeps the separator: "/t/sweep" has its last one at 2, so "/t/" remains. Without one,
  // npos + 1 wraps to 0 and the bare file name is returned.
  return own.substr(0, own.find_last_of(u"\\/") + 1) + file_name;
}

using create_device_fn = HT_Plotter_Device_Data* (*)();

// The module, loaded at first use and freed when the process ends.
class loaded_module {
 public:
  loaded_module() : m_handle(platform::load_library(beside_test(module_file_name))) {
    // Aborting ends the whole program, so a module that cannot be loaded never counts as one of a
    // sweep's outcomes.
    if (!m_handle) {
      std::fprintf(stderr, "cannot load the driver module: %s\n",
                   platform::last_load_error().c_str());
      std::abort();
    }
    m_create = reinterpret_cast<create_device_fn>(
        platform::get_proc_address(m_handle, "HD_Create_Plotter_Device"));
    if (!m_create) std::abort();
  }
  ~loaded_module() { platform::free_library(m_handle); }
  // A copy would free the same handle a second time.
  loaded_module(const loaded_module&) = delete;
  loaded_module& operator=(const loaded_module&) = delete;

  HT_Plotter_Device_Data* create_device() const { return m_create(); }

 private:
  platform::module_handle m_handle;
  create_device_fn m_create = nullptr;
};

const loaded_module& the_module() {
  static const loaded_module module;
  return module;
}

// Null when there is no factory or it is of another class. The plain pointer owns nothing, and
// both callers hold the definition for as long as they use it.
HT_Std_Plotter_Class_Factory* factory_of(HT_Plotter_Definition& definition) {
  HT_Smart_Pointer<HT_Plotter_Class_Factory> any = definition.get_class_factory();
  return dynamic_cast<HT_Std_Plotter_Class_Factory*>(any.get());
}

}  // namespace

const char* step_name(step s) {
  switch (s) {
    case step::device:
      return "device";
    case step::definition:
      return "definition";
    case step::model_file:
      return "model file";
    case step::error_handler:
      return "set_error_handler";
    case step::plotter_definition:
      return "set_plotter_definition";
    case step::establish:
      return "establish";
    case step::ready:
      return "picture";
  }
  return "?";
}

module_host::module_host(picture_drawing draw)
    : m_handler(new HT_Error_Handler()),
      m_monitor(new HT_Plot_Progress_Monitor()),
      m_draw(std::move(draw)) {
  // Loading here puts it before prepare, so a failure armed after construction cannot hit the
  // load.
  the_module();
  // Like the host's own HD_Create_Plotter_IO: null when memory runs out.
  HD_Set_Plotter_IO_Maker([this](const HT_Smart_Pointer<HT_Error_Handler>&) -> HT_Plotter_IO* {
    auto* io = new (std::nothrow) HT_Recording_Plotter_IO();
    // The host keeps hold of the channel because documents and job_after read the recorded jobs
    // from it once the picture has ended.
    if (io) m_channel.reset(io);
    return io;
  });
}

// The device goes before the definition it was given. The maker captures this, so it has to be
// taken out before the host is gone.
module_host::~module_host() {
  m_device.reset();
  m_definition.reset();
  HD_Set_Plotter_IO_Maker(nullptr);
}

// Resumes where it stopped: m_next moves on only after a step succeeds, so a throw leaves it
// naming the failed step. After a failure in model_file, the next call keeps the device and
// definition and starts with a new loader. On a ready host it does nothing.
void module_host::prepare() {
  while (m_next != step::ready) {
    switch (m_next) {
      case step::device:
        m_device.reset(the_module().create_device());
        if (!m_device) throw failure_result{m_next};
        break;
      // This first definition serves only to reach the factory and is dropped at the end of the
      // step; the one kept in m_definition comes from the factory.
      case step::definition: {
        // The host reaches the module's class factory through a definition of the device.
        HT_Smart_Pointer<HT_Plotter_Definition> first(m_device->create_plotter_definition());
        HT_Std_Plotter_Class_Factory* factory = factory_of(*first);
        if (!factory) throw failure_result{m_next};
        m_definition.reset(factory->HD_Create_Plotter_Definition(m_handler));
        if (!m_definition) throw failure_result{m_next};
        break;
      }
      case step::model_file: {
        HT_Std_Plotter_Class_Factory* factory = factory_of(*m_definition);
        HT_Smart_Pointer<PM_DRC_Caps_Loader> loader;
        if (factory) loader.reset(factory->HD_Create_Caps_Loader(m_handler));
        // A missing factory and a loader that could not be made end in the same failure result.
        if (!loader) throw failure_result{m_next};
        loader->load(beside_test(model_file_name).c_str(),
                     *m_definition->get_plotter_capabilities(),
                     *m_definition->get_plotter_configuration());
        // A missing shoebox is no failure: the step still completes, just without a progress
        // monitor attached.
        if (HT_Smart_Pointer<HT_Shoebox> shoebox = m_definition->get_shoebox())
          if (HT_App_Shoebox* app = shoebox->get_app_shoebox())
            app->set_progress_monitor(m_monitor.get());
        break;
      }
      case step::error_handler:
        m_device->set_error_handler(m_handler);
        break;
      case step::plotter_definition:
        if (!m_device->set_plotter_definition(m_definition.get())) throw failure_result{m_next};
        break;
      case step::establish:
        m_device->establish_all();
        break;
      // The loop ends before this case can run; it only completes the switch.
      case step::ready:
        break;
    }
    // Needs the enumerators to have consecutive values in the order of the steps.
    m_next = static_cast<step>(static_cast<int>(m_next) + 1);
  }
}

// Repeats the last two steps on a ready host. Earlier it does nothing, since prepare has yet to
// run them.
void module_host::adopt_definition_again() {
  if (m_next != step::ready) return;
  if (!m_device->set_plotter_definition(m_definition.get()))
    throw failure_result{step::plotter_definition};
  m_device->establish_all();
}

// The count taken beforehand lets job_after tell a new document from an older one; when none was
// added the job is empty.
std::string module_host::print_picture() {
  const std::size_t before = documents();
  draw_picture(true);
  return job_after(before);
}

// With no actions the job is just the picture's start and end, from which trailer_of cuts the
// trailer.
std::string module_host::print_empty_picture() {
  const std::size_t before = documents();
  draw_picture(false);
  return job_after(before);
}

// No channel exists until the maker has run, which counts as zero documents.
std::size_t module_host::documents() const { return m_channel ? m_channel->documents().size() : 0; }

void module_host::draw_picture(bool with_actions) {
  HT_Document_Info document;
  document.output_path = "sweep.prn";
  m_device->begin_picture_all(document);
  // Every action is sent even after a failure: the driver must drop what follows.
  if (with_actions) {
    // An empty m_draw selects the built-in small picture.
    if (m_draw)
      m_draw(*m_device);
    else
      m_picture.draw(*m_device);
  }
  m_device->end_picture_all();
}

std::string module_host::job_after(std::size_t before) const {
  if (documents() == before) return std::string();
  return m_channel->documents().back();
}

}  // namespace tvk3_sweep
