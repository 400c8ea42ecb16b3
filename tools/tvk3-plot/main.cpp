// tvk3-plot: the host application. Loads the driver module by path and runs
// the pictures of a picture file (or the built-in demo) into a print job.
#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "configure_session.h"
#include "demo_picture.h"
#include "driver_module.h"
#include "inspect_run.h"
#include "image_actions.h"
#include "interrupt.h"
#include "output_target.h"
#include "platform/platform.h"
#include "plot_session.h"

namespace {

// True when the job goes to a file (which --check can read back), not to a
// device, a pipe or standard output.
bool is_replaced_file(const std::string& path) {
  // Building the target only classifies the path and opens nothing, so this probe leaves the disk
  // as it was. A path that does not exist yet counts as a file, "-" as a stream. A refused path
  // also gives true, so that the --check test in run does not hide the real reason behind its own
  // message.
  try {
    return tvk3_plot::output_target(path).kind() == tvk3_plot::target_kind::file;
  } catch (const tvk3_plot::target_refused&) {
    return true;  // the run itself says why it cannot go there
  }
}

// Turns the arguments into one request and gives the exit status: 2 for bad usage or a job that
// cannot be read back, 1 for findings of --check, otherwise what run_configure or run_plot
// returns.
int run(int argc, char** argv) {
  CLI::App app{"tvk3-plot: run pictures through the TVK3 driver module into a print job"};
  // Paths may start with '/' (also under Wine); they are never options.
  app.allow_windows_style_options(false);
  std::string picture_path;
  std::string output_path;
  std::string module_path;
  std::string config_path;
  std::vector<std::string> sets;
  bool demo = false;
  bool describe = false;
  bool quiet = false;
  bool check = false;
  std::string configure_path;
  app.add_option("PICTURE", picture_path, "picture file (JSON)");
  app.add_option("-o,--out", output_path,
                 "where the job goes: a file (replaced only by a complete job), a printer device, "
                 "a pipe, or - for standard output");
  app.add_option("--module", module_path, "the driver module to load");
  app.add_option("--config", config_path, "a plot configuration, laid over the model's defaults");
  app.add_option("--set", sets, "set one custom configuration item (NAME=VALUE), after --config");
  app.add_flag("--demo", demo, "run the built-in demo picture");
  app.add_flag("--describe", describe, "print the plotter definition and the effective settings");
  app.add_flag("--quiet", quiet, "no progress display");
  app.add_option("--configure", configure_path,
                 "open the driver's custom properties dialog for a plot configuration file "
                 "(created from the model's defaults when missing); OK writes the edited custom "
                 "items into it, Cancel leaves it unchanged. Needs Windows");
  app.add_flag("--check", check, "check the job just written as tvk3-inspect --check does (exit 1 with findings)");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 prints the help or the error itself and gives 0 for --help. Its various error codes
    // are folded into 2, the status of every other usage error here.
    const int code = app.exit(e);
    return code == 0 ? 0 : 2;
  }

  try {
    const bool configuring = !configure_path.empty();
    // Each way of running counts as one, so the sum catches both extremes: no choice gives 0, and
    // --demo with a picture file gives 2. Both are refused.
    const int modes = (demo ? 1 : 0) + (describe ? 1 : 0) + (picture_path.empty() ? 0 : 1) +
                      (configuring ? 1 : 0);
    if (modes != 1)
      throw tvk3_plot::usage_error{
          "give one of a picture file, --demo or --describe, or --configure (see --help)"};
    if (configuring) {
      // Tested ahead of the platform branch, so a wrong combination gets the same message on every
      // system.
      if (!config_path.empty() || !sets.empty() || check || !output_path.empty())
        throw tvk3_plot::usage_error{"--configure takes no --config, --set, --check or --out"};
#if defined(_WIN32)
      tvk3_plot::configure_request request;
      request.module_path = module_path.empty() ? tvk3_plot::driver_module::default_path() : module_path;
      request.config_path = configure_path;
      return tvk3_plot::run_configure(request);
#else
      throw tvk3_plot::usage_error{"--configure: the custom properties dialog needs Windows"};
#endif
    }
    tvk3_plot::plot_request request;
    request.quiet = quiet;
    request.describe = describe;
    request.config_path = config_path;
    for (const std::string& s : sets) request.sets.push_back(tvk3_plot::parse_set_option(s));
    request.module_path = module_path.empty() ? tvk3_plot::driver_module::default_path() : module_path;
    if (describe) {
      // An --out value is not used with --describe; "-" is the name output_target takes for
      // standard output.
      request.output_path = "-";
    } else if (demo) {
      request.picture_text = tvk3_plot::demo_picture_text();
      request.output_path = output_path.empty() ? std::string("demo.prn") : output_path;
    } else {
      tvk3_plot::set_image_folder(tvk3_plot::folder_of(picture_path));
      request.picture_path = picture_path;
      if (output_path.empty()) {
        const std::size_t dot = picture_path.rfind('.');
        const std::size_t slash = picture_path.find_last_of("/\\");
        // A dot counts only after the last separator. "plots/site.json" becomes "plots/site.prn",
        // but in "plots/a.b/site" the dot at 7 lies before the slash at 9, so the name is kept
        // whole and becomes "plots/a.b/site.prn".
        const bool has_extension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
        output_path = (has_extension ? picture_path.substr(0, dot) : picture_path) + ".prn";
      }
      request.output_path = output_path;
    }
    // Must follow the choice of default names, so that --demo --check works on demo.prn, and
    // precede run_plot, so that a refusal comes before any job is written.
    if (check && (describe || !is_replaced_file(request.output_path)))
      throw tvk3_plot::usage_error{"--check needs a job written to a file (-o FILE)"};
    const int status = tvk3_plot::run_plot(request);
    // After a failed run the path may still hold an older file, which output_target keeps;
    // checking that would report on the wrong job.
    if (status != 0 || !check) return status;
    std::vector<tvk3::inspect::finding> findings;
    if (!tvk3::inspect::check_job(request.output_path, findings)) {
      std::fprintf(stderr, "tvk3-plot: cannot read %s back to check it\n", request.output_path.c_str());
      return 2;
    }
    if (findings.empty()) return 0;
    std::fprintf(stderr, "tvk3-plot: the check of %s found:\n", request.output_path.c_str());
    tvk3::inspect::print_findings(findings, stderr);
    return 1;
  } catch (const tvk3_plot::usage_error& e) {
    std::fprintf(stderr, "tvk3-plot: %s\n", e.message.c_str());
    return 2;
  }
}

// The one handler that nothing passes: whatever a reader, the host or the
// module let through ends the run with exit status 1 and a message, after the
// stack has been unwound (so that a half-written job is removed).
int run_guarded(int argc, char** argv) {
  // Installed before run, so the handlers are in place before any output is opened.
  tvk3_plot::install_interrupt_handlers();
  try {
    return run(argc, argv);
  } catch (const tvk3_plot::usage_error& e) {
    std::fprintf(stderr, "tvk3-plot: %s\n", e.message.c_str());
    return 2;
  } catch (const std::bad_alloc&) {
    // This handler has to stand before the one for std::exception, its base class, which would
    // otherwise take it. Like the two after it, it falls through to the status 1 below.
    std::fprintf(stderr, "tvk3-plot: out of memory\n");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tvk3-plot: internal error: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "tvk3-plot: internal error: an unexpected exception\n");
  }
  return 1;
}

}  // namespace

#if defined(_WIN32)
// Windows hands the arguments over as UTF-16; the rest of the program reads UTF-8.
int wmain(int argc, wchar_t** wargv) {
  std::vector<std::string> arguments;
  for (int i = 0; i < argc; ++i) {
    std::u16string wide(reinterpret_cast<const char16_t*>(wargv[i]));
    arguments.push_back(platform::to_utf8(wide));
  }
  // Filled only once arguments is complete: a later push_back there could move the strings and
  // leave these pointers dangling.
  std::vector<char*> argv;
  for (std::string& a : arguments) argv.push_back(a.data());
  // Keeps the promise of a standard main that argv[argc] is null; argc itself does not count it.
  argv.push_back(nullptr);
  return run_guarded(argc, argv.data());
}
#else
// Here the arguments go on as the bytes the system gave, with no conversion.
int main(int argc, char** argv) { return run_guarded(argc, argv); }
#endif
