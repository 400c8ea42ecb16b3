// The picture cycle as the host runs it, with the job written to its output
// target: a file is replaced only when every picture was written, a device
// or a pipe gets the job directly; a signal cancels the plot.
#include "plot_session.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>

#include "action_count.h"
#include "actions.h"
#include "describe.h"
#include "driver_module.h"
#include "image_actions.h"
#include "host/caps_loader.h"
#include "host/class_factory.h"
#include "host/plotter_io.h"
#include "host/smart_pointer.h"
#include "host/source_image.h"
#include "host/standard_routines.h"
#include "interrupt.h"
#include "json_text.h"
#include "output_target.h"
#include "picture_file.h"
#include "platform/platform.h"
#include "progress_display.h"
#include "target_channel.h"
#include "usage_error.h"

namespace tvk3_plot {

void print_module_error(const HT_Exception& error) {
  // The host's own exceptions (the model-file reader's) have no message
  // text: their what text, which says what is wrong, stands in the first line.
  std::string message = platform::to_utf8(HT_Error_Message(error).str());
  if (message.empty() && error.what_text() != nullptr) message = platform::to_utf8(error.what_text());
  std::fprintf(stderr, "tvk3-plot: error %d: %s\n", error.code(),
               message.empty() ? "(no message text)" : message.c_str());
  if (error.where())
    std::fprintf(stderr, "  where: %s\n", platform::to_utf8(error.where()).c_str());
  std::fprintf(stderr, "  what: %s\n", platform::to_utf8(error.what_text()).c_str());
  for (int i = 0; i < error.trace_count(); ++i)
    std::fprintf(stderr, "  passed on by: %s\n", platform::to_utf8(error.trace(i)).c_str());
}

std::filesystem::path to_path(const std::string& name) {
#if defined(_WIN32)
  return std::filesystem::path(platform::from_utf8(name));
#else
  return std::filesystem::path(name);  // the bytes as given
#endif
}

namespace {

// The model file beside a module: its path with the extension ".DRC".
std::string model_file_of(const std::string& module_path) {
  const std::size_t dot = module_path.rfind('.');
  const std::size_t slash = module_path.find_last_of("/\\");
  const bool has_extension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (has_extension ? module_path.substr(0, dot) : module_path) + ".DRC";
}

}  // namespace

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

namespace {

// Ends a run that a signal stopped: a file target keeps what it held, a
// stream gets what the driver ended well formed.
int report_interrupt(output_target& target, int signal) {
  const char* name = interrupt_signal_name(signal);
  if (target.kind() == target_kind::file) {
    target.abandon();
    std::fprintf(stderr, "tvk3-plot: interrupted by %s; the job was not written (%s)\n", name,
                 target.what_is_left().c_str());
    return 128 + signal;
  }
  const bool opened = target.is_open();
  const bool closed = target.publish();
  if (!opened || target.bytes_delivered() == 0)
    std::fprintf(stderr, "tvk3-plot: interrupted by %s; nothing was sent to %s\n", name,
                 target.name().c_str());
  else
    std::fprintf(stderr,
                 "tvk3-plot: interrupted by %s; the job sent to %s was ended early, after %llu "
                 "bytes\n",
                 name, target.name().c_str(),
                 static_cast<unsigned long long>(target.bytes_delivered()));
  if (opened && !closed) std::fprintf(stderr, "tvk3-plot: %s\n", target.error().c_str());
  return 128 + signal;
}

// A module error; when the output could not be opened, the system's reason too.
int report_module_error(const HT_Exception& error, output_target& target) {
  if (const int signal = interrupt_signal()) return report_interrupt(target, signal);
  print_module_error(error);
  if (target.failed()) std::fprintf(stderr, "tvk3-plot: %s\n", target.error().c_str());
  target.abandon();
  return 1;
}

// Hands the pictures to the device as the reader gives them. Each picture
// is a job of its own: the definition is given to the device again before
// every picture after the first (the driver lets go of the progress monitor
// at the end of each one), so that a failure or a cancel in any picture is
// seen and each starts from the definition as configured. Once the job
// cannot go on, the open picture gets its end (the job its trailer) and the
// reading stops.
class device_sink final : public picture_sink {
 public:
  // Thrown to stop the reading once the job cannot go on.
  struct stopped {};

  device_sink(HT_Plotter_Device_Data& device, HT_Plotter_Definition& definition,
              HT_Document_Info& document, progress_display& monitor,
              const HT_Smart_Pointer<target_channel>& channel, std::function<bool()> job_stopped,
              int& pictures_begun, std::vector<long> totals)
      : m_device(device),
        m_definition(definition),
        m_document(document),
        m_monitor(monitor),
        m_channel(channel),
        m_job_stopped(std::move(job_stopped)),
        m_pictures_begun(pictures_begun),
        m_totals(std::move(totals)) {}

  void begin_picture(int number) override {
    if (m_job_stopped()) throw stopped{};
    if (m_pictures_begun > 0) m_device.set_plotter_definition(&m_definition);
    ++m_pictures_begun;
    m_number = number;
    m_done = 0;
    // Unknown (below 0) when the file could not be counted ahead.
    m_total = static_cast<std::size_t>(number - 1) < m_totals.size()
                  ? m_totals[static_cast<std::size_t>(number - 1)]
                  : -1;
    m_document.name.str() = u"picture " + platform::from_utf8(std::to_string(number));
    m_device.begin_picture_all(m_document);
    m_open = true;
    m_monitor.progress(m_number, m_done, m_total, bytes_written());
    // Large images advance the progress band by band.
    set_band_observer([this](int band, int bands) {
      m_monitor.band_progress(m_number, m_done, m_total, band, bands, bytes_written());
    });
  }
  void run(const prepared_action& action) override {
    if (m_job_stopped()) {
      end_open_picture();
      throw stopped{};
    }
    action(m_device);
    m_monitor.progress(m_number, ++m_done, m_total, bytes_written());
  }
  void end_picture(int, long) override {
    end_open_picture();
    if (m_job_stopped()) throw stopped{};
  }

 private:
  void end_open_picture() {
    if (!m_open) return;
    m_open = false;
    // Also after a cancel: the job gets its trailer.
    m_device.end_picture_all();
    m_monitor.progress(m_number, m_done, m_done, bytes_written());
  }
  std::uint64_t bytes_written() const { return m_channel ? m_channel->bytes_written() : 0; }

  HT_Plotter_Device_Data& m_device;
  HT_Plotter_Definition& m_definition;
  HT_Document_Info& m_document;
  progress_display& m_monitor;
  const HT_Smart_Pointer<target_channel>& m_channel;
  std::function<bool()> m_job_stopped;
  int& m_pictures_begun;
  std::vector<long> m_totals;  // actions per picture, counted ahead for the display
  long m_total = -1;
  int m_number = 0;
  long m_done = 0;
  bool m_open = false;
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
  // The target is judged before anything runs: a folder or a read-only file
  // is refused with nothing written.
  std::unique_ptr<output_target> target_holder;
  try {
    target_holder = std::make_unique<output_target>(request.describe ? "-" : request.output_path);
  } catch (const target_refused& refused) {
    std::fprintf(stderr, "tvk3-plot: %s\n", refused.message.c_str());
    return 1;
  }
  // A job written to a file is removed when the picture file turns out to be
  // unusable part-way; one sent to standard output, a device or a pipe
  // cannot be taken back, so there the file is checked whole first.
  if (!request.describe && target_holder->kind() != target_kind::file) {
    checking_sink check;
    read_pictures(request, check);
  }
  output_target& target = *target_holder;
  driver_module module(request.module_path);

  // The channel the device gets writes to the target and is watched by the session.
  HT_Smart_Pointer<target_channel> channel;
  HD_Set_Plotter_IO_Maker([&channel, &target](const HT_Smart_Pointer<HT_Error_Handler>&) {
    auto* io = new target_channel(target);
    channel.reset(io);
    return static_cast<HT_Plotter_IO*>(io);
  });
  struct restore_maker {
    ~restore_maker() {
      HD_Set_Plotter_IO_Maker(nullptr);
      HD_Set_Shared_Image_Cancel_Query(nullptr);
      set_band_observer(nullptr);
    }
  } restore;

  HT_Smart_Pointer<progress_display> monitor(
      new progress_display(!request.quiet && stderr_is_terminal()));
  // A failure at the end of a picture (its last bytes are written when the
  // channel closes) is not the driver's to see: the target tells it.
  const auto stopped = [&monitor, &target] {
    return monitor->cancelled() || monitor->failure_reported() || monitor->interrupted() ||
           interrupt_signal() != 0 || target.failed();
  };
  // A shared image making a large band stops there too.
  HD_Set_Shared_Image_Cancel_Query(stopped);
  int status = 0;
  int pictures_begun = 0;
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
    document.output_path = request.output_path;
    // The progress line says "done of total": the actions are counted ahead.
    std::vector<long> totals;
    if (monitor->shown()) {
      if (request.picture_path.empty())
        totals = count_picture_text_actions(request.picture_text);
      else if (auto counted = count_picture_file_actions(request.picture_path))
        totals = std::move(*counted);
    }
    device_sink sink(*device, *definition, document, *monitor, channel, stopped, pictures_begun,
                     std::move(totals));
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
    return report_module_error(error, target);
  } catch (HT_Exception* error) {
    monitor->finish();
    const int result = report_module_error(*error, target);
    delete error;
    return result;
  } catch (const module_failure& failure) {
    monitor->finish();
    std::fprintf(stderr, "tvk3-plot: %s\n", failure.message.c_str());
    return 1;
  }
  monitor->finish();
  if (const long dropped = HD_Standard_Routine_Dropped() - dropped_before; dropped > 0)
    std::fprintf(stderr, "tvk3-plot: warning: %ld primitives could not be drawn by the host's standard routines\n",
                 dropped);

  if (const int signal = interrupt_signal()) return report_interrupt(target, signal);
  if (pictures_begun == 0) {
    std::fprintf(stderr, "tvk3-plot: %s: no pictures; nothing was written\n",
                 request.picture_path.empty() ? "the request" : request.picture_path.c_str());
    return 2;
  }
  if (target.failed()) {
    std::fprintf(stderr, "tvk3-plot: the job was aborted: %s; %s\n", target.error().c_str(),
                 target.what_is_left().c_str());
    status = 1;
  } else if (monitor->failure_reported()) {
    // The driver's failure report without a failed write: memory that ran
    // out inside a picture, or a number the printer cannot take.
    std::fprintf(stderr,
                 "tvk3-plot: the job was aborted: the driver could not complete a picture (a write "
                 "to the output failed, memory ran out or a number was beyond what the printer "
                 "takes); %s\n",
                 target.what_is_left().c_str());
    status = 1;
  } else if (monitor->cancelled()) {
    std::fprintf(stderr, "tvk3-plot: the job was cancelled; %s\n", target.what_is_left().c_str());
    status = 1;
  }
  if (status != 0) {
    target.abandon();
    return status;
  }
  if (!target.publish()) {
    std::fprintf(stderr, "tvk3-plot: the job was aborted: %s; %s\n", target.error().c_str(),
                 target.what_is_left().c_str());
    return 1;
  }
  return 0;
}

}  // namespace tvk3_plot
