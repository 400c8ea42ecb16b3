// The preview: draws each page of a job with Cairo as the reader hands out
// its commands, into a PNG (with its resolution) or an SVG file per page.
// HP-GL/2 vectors with the page set-up, pens, line types, ends and joins,
// polygons with solid and hatched fills, circles and arcs; RTL raster rows
// placed where the RTL rules put them (see raster_placement.h), decoded by
// the configuration in effect with the palette they share with the pens,
// written pixel by pixel with the source and pattern transparency and the
// raster operation of MC.
//
// Memory stays flat in the job's size and in the resolution: a PNG page is
// drawn in bands of a few megabytes, one band per pass over the job, and
// written row by row. The caller reads the job from its start for every
// pass (draw_pages does it all). An SVG page is drawn in one pass.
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
  std::size_t band_bytes = 24u << 20;  // memory of one band of a PNG page (at least 16 rows are drawn at once)
};

class page_preview {
 public:
  explicit page_preview(preview_options options);
  ~page_preview();
  void take(const job_command& c, const raster_setup& raster);
  // True when the rest of the job changes nothing of what this pass draws.
  bool pass_done() const;
  // At the end of a pass (the job read to its end or until pass_done): true
  // when the job is to be read again from its start for another pass.
  bool next_pass();
  // Writes the last page. False (with the reason) when a file could not be
  // written or the job has no page to draw.
  bool finish(std::string& error);
  int pages_written() const;

 private:
  struct state;
  std::unique_ptr<state> m;
};

// Draws the pages of the job at job_path, reading it as often as the bands
// need. False (with the reason) as finish() gives it, or when the job cannot
// be read.
bool draw_pages(const std::string& job_path, const preview_options& options, std::string& error);

}  // namespace tvk3::inspect
