// One run of the host application: load the module, build the definition,
// hand both to the device and run every picture through the picture cycle
// into one job file, each action as soon as the picture file has given it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "host/exception.h"

#include "picture_file.h"
#include "plot_config.h"

namespace tvk3_plot {

struct plot_request {
  std::string module_path;
  std::string output_path;  // "-" is standard output
  bool quiet = false;
  bool describe = false;             // print the definition instead of plotting
  std::string config_path;           // a plot configuration file, or empty
  std::vector<custom_setting> sets;  // --set, after the configuration file
  std::string picture_path;          // the picture file, read as the job is written
  std::string picture_text;          // without a picture file: the pictures' text (the demo)
};

// The host's part of every run: reads the model file beside the module into
// the definition, then lays the configuration file and --set over it and
// prints the warnings.
void configure(const plot_request& request, HT_Plotter_Definition& definition,
               const HT_Smart_Pointer<HT_Error_Handler>& handler);

// A path as the file system takes it: the bytes as given on POSIX, UTF-8
// turned into UTF-16 on Windows.
std::filesystem::path to_path(const std::string& name);

// Prints a module error with its code, message, where and what texts and trace.
void print_module_error(const HT_Exception& error);

// Runs the request; returns the exit status (0 written, 1 aborted or a module
// error, 2 unusable input) after printing what went wrong.
int run_plot(const plot_request& request);

}  // namespace tvk3_plot
