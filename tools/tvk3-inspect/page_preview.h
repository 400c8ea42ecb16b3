// The preview: draws each page of a job with Cairo as the reader hands out
// its commands, into a PNG (with its resolution) or an SVG file per page.
// HP-GL/2 vectors with the page set-up, pens, line types, ends and joins,
// polygons with solid and hatched fills, circles and arcs; RTL raster rows
// placed at the pen position, scaled to their destination size, in their
// palette or contone format and with the source transparency. Memory stays
// flat: a page is one surface, raster rows are drawn as they come.
//
// Page 1 goes to the file named; page k > 1 to NAME-k with the same extension
// (with a page chosen, that page goes to the file named).
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "job_command.h"
#include "job_reader.h"

namespace tvk3::inspect {

struct preview_options {
  std::string png_path;
  std::string svg_path;
  double dpi = 100;
  int page = 0;  // 0: every page
  bool progress = false;
  std::FILE* err = stderr;
};

class page_preview {
 public:
  explicit page_preview(preview_options options);
  ~page_preview();
  void take(const job_command& c, const raster_setup& raster);
  // Writes the last page. False (with the reason) when a file could not be
  // written or the job has no page to draw.
  bool finish(std::string& error);
  int pages_written() const;

 private:
  struct state;
  std::unique_ptr<state> m;
};

}  // namespace tvk3::inspect
