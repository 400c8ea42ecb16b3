// tvk3-inspect: reads a print job of the TVK3 printer family and lists its
// commands, checks it before it is printed, or draws a preview of its pages.
// It reads only the job's bytes and never loads the driver module.
#include <cstdio>
#include <string>

#include <CLI/CLI.hpp>

#include "inspect_run.h"

#if !defined(_WIN32)
#include <unistd.h>
#endif

int main(int argc, char** argv) {
  CLI::App app{"tvk3-inspect: list, check and preview a TVK3 print job"};
  app.allow_windows_style_options(false);
  tvk3::inspect::inspect_request request;
  bool quiet = false;
  app.add_option("JOB", request.job_path, "the print job")->required();
  app.add_flag("--rows", request.every_row, "list every raster row instead of one line per block");
  app.add_flag("--check", request.check, "check the job (exit 1 with findings)");
  app.add_option("--png", request.png_path, "draw the pages into a PNG file (page k > 1 into NAME-k.png)");
  app.add_option("--svg", request.svg_path, "draw the pages into an SVG file (page k > 1 into NAME-k.svg)");
  app.add_option("--dpi", request.dpi, "preview resolution in dots per inch (default 100)")->check(CLI::Range(1.0, 2400.0));
  app.add_option("--page", request.page, "draw only page K (from 1)")->check(CLI::PositiveNumber);
  app.add_flag("--quiet", quiet, "no progress line");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e);
    return code == 0 ? 0 : 2;
  }
  const bool preview = !request.png_path.empty() || !request.svg_path.empty();
  request.list = !request.check && !preview;
#if defined(_WIN32)
  request.progress = false;
#else
  request.progress = !quiet && isatty(STDERR_FILENO) != 0;
#endif
  return tvk3::inspect::run_inspect(request, stdout, stderr);
}
