// The picture cycle as the host runs it, with the job written to a temporary
// file that replaces the output only when every picture was written.
#include "plot_session.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "actions.h"
#include "describe.h"
#include "driver_module.h"
#include "host/caps_loader.h"
#include "host/class_factory.h"
#include "host/plotter_io.h"
#include "host/smart_pointer.h"
#include "host/standard_routines.h"
#include "json_text.h"
#include "picture_file.h"
#include "platform/platform.h"
#include "progress_display.h"
#include "usage_error.h"

namespace tvk3_plot {
namespace {

std::filesystem::path to_path(const std::string& utf8) {
  return std::filesystem::path(platform::from_utf8(utf8));
}

void print_module_error(const HT_Exception& error) {
  const std::string message = platform::to_utf8(HT_Error_Message(error).str());
  std::fprintf(stderr, "tvk3-plot: error %d: %s\n", error.code(),
               message.empty() ? "(no message text)" : message.c_str());
  if (error.where())
    std::fprintf(stderr, "  where: %s\n", platform::to_utf8(error.where()).c_str());
  std::fprintf(stderr, "  what: %s\n", platform::to_utf8(error.what_text()).c_str());
  for (int i = 0; i < error.trace_count(); ++i)
    std::fprintf(stderr, "  passed on by: %s\n", platform::to_utf8(error.trace(i)).c_str());
}

// Removes the temporary job file unless it was handed over.
class temporary_job {
 public:
  explicit temporary_job(const std::string& output) : m_output(output) {
    if (output != "-") m_temporary = output + ".partial";
  }
  ~temporary_job() {
    if (!m_temporary.empty() && !m_kept) {
      std::error_code ignored;
      std::filesystem::remove(to_path(m_temporary), ignored);
    }
  }
  const std::string& write_path() const { return m_temporary.empty() ? m_output : m_temporary; }
  // Moves the finished job to its place; false (with a message) on failure.
  bool keep() {
    m_kept = true;
    if (m_temporary.empty()) return true;
    std::error_code error;
    std::filesystem::rename(to_path(m_temporary), to_path(m_output), error);
    if (!error) return true;
    std::fprintf(stderr, "tvk3-plot: cannot write %s: %s\n", m_output.c_str(),
                 error.message().c_str());
    m_kept = false;
    return false;
  }

 private:
  std::string m_output;
  std::string m_temporary;
  bool m_kept = false;
};

// The model file beside a module: its path with the extension ".DRC".
std::string model_file_of(const std::string& module_path) {
  const std::size_t dot = module_path.rfind('.');
  const std::size_t slash = module_path.find_last_of("/\\");
  const bool has_extension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (has_extension ? module_path.substr(0, dot) : module_path) + ".DRC";
}

// The host's part: read the model file into the definition, then lay the
// user's configuration and --set over it.
void configure(const plot_request& request, HT_Plotter_Definition& definition,
               const HT_Smart_Pointer<HT_Error_Handler>& handler) {
  HT_Smart_Pointer<HT_Plotter_Class_Factory> any = definition.get_class_factory();
  auto* factory = dynamic_cast<HT_Std_Plotter_Class_Factory*>(any.get());
  HT_Smart_Pointer<PM_DRC_Caps_Loader> loader;
  if (factory) loader.reset(factory->HD_Create_Caps_Loader(handler));
  if (!loader) throw module_failure{"the driver module offers no caps loader (out of memory)"};
  const std::u16string model = platform::from_utf8(model_file_of(request.module_path));
  loader->load(model.c_str(), *definition.get_plotter_capabilities(),
               *definition.get_plotter_configuration());

  std::vector<std::string> warnings;
  if (!request.config_path.empty()) {
    const nlohmann::json config =
        parse_json_text(read_whole_file(request.config_path), request.config_path);
    warnings = apply_plot_config(config, request.config_path, definition);
  }
  for (const custom_setting& setting : request.sets) apply_custom_setting(setting, definition);
  for (const std::string& w : check_media_selection(definition)) warnings.push_back(w);
  for (const std::string& w : warnings) std::fprintf(stderr, "tvk3-plot: warning: %s\n", w.c_str());
}

// Hands the pictures to the device as the reader gives them. On cancellation
// or a failure the driver reported, the picture is ended and reading stops.
class device_sink final : public picture_sink {
 public:
  // Thrown to stop the reading once the job cannot go on.
  struct stopped {};

  device_sink(HT_Plotter_Device_Data& device, HT_Document_Info& document, progress_display& monitor,
              const HT_Smart_Pointer<HT_File_Plotter_IO>& channel)
      : m_device(device), m_document(document), m_monitor(monitor), m_channel(channel) {}

  void begin_picture(int number) override {
    m_document.name.str() = u"picture " + platform::from_utf8(std::to_string(number));
    m_device.begin_picture_all(m_document);
    m_number = number;
    m_done = 0;
  }
  void run(const prepared_action& action) override {
    if (m_monitor.cancelled() || m_monitor.failure_reported()) return;
    action(m_device);
    // The number of actions is known only when the picture ends.
    m_monitor.progress(m_number, ++m_done, -1, bytes_written());
  }
  void end_picture(int number, long) override {
    m_device.end_picture_all();
    m_monitor.progress(number, m_done, m_done, bytes_written());
    if (m_monitor.cancelled() || m_monitor.failure_reported()) throw stopped{};
  }

 private:
  std::uint64_t bytes_written() const { return m_channel ? m_channel->bytes_written() : 0; }

  HT_Plotter_Device_Data& m_device;
  HT_Document_Info& m_document;
  progress_display& m_monitor;
  const HT_Smart_Pointer<HT_File_Plotter_IO>& m_channel;
  int m_number = 0;
  long m_done = 0;
};

// Reads the pictures of the request into the sink.
void read_pictures(const plot_request& request, picture_sink& sink) {
  if (request.picture_path.empty())
    read_picture_text(request.picture_text, std::string(), sink);
  else
    read_picture_file(request.picture_path, sink);
}

}  // namespace

int run_plot(const plot_request& request) {
  // A job written to a file is removed when the picture file turns out to be
  // unusable part-way; one on standard output cannot be taken back, so the
  // file is checked whole before anything is written there.
  if (!request.describe && request.output_path == "-") {
    checking_sink check;
    read_pictures(request, check);
  }

  driver_module module(request.module_path);
  temporary_job job(request.output_path);

  // The channel the device gets is a file writer the session can watch.
  HT_Smart_Pointer<HT_File_Plotter_IO> channel;
  HD_Set_Plotter_IO_Maker([&channel](const HT_Smart_Pointer<HT_Error_Handler>&) {
    auto* io = new HT_File_Plotter_IO();
    channel.reset(io);
    return static_cast<HT_Plotter_IO*>(io);
  });
  struct restore_maker {
    ~restore_maker() { HD_Set_Plotter_IO_Maker(nullptr); }
  } restore;

  HT_Smart_Pointer<progress_display> monitor(
      new progress_display(!request.quiet && stderr_is_terminal()));
  int status = 0;
  const long dropped_before = HD_Standard_Routine_Dropped();
  try {
    HT_Smart_Pointer<HT_Error_Handler> handler(new HT_Error_Handler());
    HT_Smart_Pointer<HT_Plotter_Device_Data> device(module.create_device());
    HT_Smart_Pointer<HT_Plotter_Definition> definition(module.create_definition(*device, handler));
    configure(request, *definition, handler);
    if (request.describe) {
      std::fputs(describe_definition(*definition).c_str(), stdout);
      return 0;
    }
    if (HT_Smart_Pointer<HT_Shoebox> shoebox = definition->get_shoebox())
      if (HT_App_Shoebox* app = shoebox->get_app_shoebox()) app->set_progress_monitor(monitor.get());

    device->set_error_handler(handler);
    device->set_plotter_definition(definition.get());
    device->establish_all();

    HT_Document_Info document;
    document.output_path = job.write_path();
    device_sink sink(*device, document, *monitor, channel);
    try {
      read_pictures(request, sink);
    } catch (const device_sink::stopped&) {
    }
  } catch (const usage_error&) {
    // The picture file is unusable part-way: the job written so far is
    // removed on the way out, and the caller reports the error.
    monitor->finish();
    throw;
  } catch (const HT_Exception& error) {
    monitor->finish();
    print_module_error(error);
    return 1;
  } catch (HT_Exception* error) {
    monitor->finish();
    print_module_error(*error);
    delete error;
    return 1;
  } catch (const module_failure& failure) {
    monitor->finish();
    std::fprintf(stderr, "tvk3-plot: %s\n", failure.message.c_str());
    return 1;
  }
  monitor->finish();
  if (const long dropped = HD_Standard_Routine_Dropped() - dropped_before; dropped > 0)
    std::fprintf(stderr, "tvk3-plot: warning: %ld primitives could not be drawn by the host's standard routines\n",
                 dropped);

  if (channel && !channel->error().empty()) {
    std::fprintf(stderr, "tvk3-plot: the job was aborted: %s\n", channel->error().c_str());
    status = 1;
  } else if (monitor->failure_reported()) {
    // The driver's failure report: a write that did not go through, or memory
    // that ran out inside a picture.
    std::fprintf(stderr,
                 "tvk3-plot: the job was aborted: the driver could not complete a picture (a write "
                 "to the output failed or memory ran out)\n");
    status = 1;
  } else if (monitor->cancelled()) {
    std::fprintf(stderr, "tvk3-plot: the job was cancelled\n");
    status = 1;
  }
  if (status == 0 && !job.keep()) status = 1;
  return status;
}

}  // namespace tvk3_plot
