// One pass of tvk3-inspect over a job: the reader feeds the listing, the
// checks and the preview that were asked for, all at once. tvk3-plot uses the
// checks from here too.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "job_checks.h"
#include "job_reader.h"

namespace tvk3::inspect {

struct inspect_request {
  std::string job_path;
  bool list = true;
  bool every_row = false;
  bool check = false;
  std::string png_path;  // empty: no PNG preview
  std::string svg_path;  // empty: no SVG preview
  double dpi = 100;
  int page = 0;          // 0: every page
  bool progress = true;  // a progress line for slow pages (on a terminal)
};

// Runs the request, writing the listing and findings to out and messages to
// err. Returns the exit status: 0 clean, 1 findings, 2 the job or an output
// file could not be used.
int run_inspect(const inspect_request& request, std::FILE* out, std::FILE* err);

// The checks alone over every command the reader gives. The job ends at
// job_length bytes, or where its last command ends when job_length is negative.
std::vector<finding> check_commands(job_reader& reader, std::int64_t job_length = -1);

// The checks alone, for a job just written: findings, or an empty list.
// Returns false when the job cannot be read.
bool check_job(const std::string& path, std::vector<finding>& findings);

// "OFFSET: text" lines for findings.
void print_findings(const std::vector<finding>& findings, std::FILE* out);

}  // namespace tvk3::inspect
