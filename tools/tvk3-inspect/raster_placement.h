// Where a raster block lies on the sheet, by the RTL rules: the active
// position (CAP) taken from the HP-GL/2 pen with ESC%1A (kept with ESC%0A),
// the start mode of ESC*r#A (at the left edge of the sheet or at the CAP,
// scaled or at the resolution), the destination size of ESC*t#H and #V in
// decipoints, the resolution of ESC*t#R and the rows that ESC*b#W and
// ESC*b#Y move down by, the source width ESC*r#S and height ESC*r#T.
// Columns run across the sheet, rows along it (see
// page_geometry). Shared by the checks and the preview.
#pragma once

#include <cstdint>

#include "job_command.h"
#include "page_geometry.h"

namespace tvk3::inspect {

struct raster_block {
  double a0 = 0, f0 = 0;               // sheet point of the first column's and first row's outer corner
  double column = 0, row = 0;          // plotter units per source pixel across and along the sheet
  std::int64_t width = 0, height = 0;  // source pixels per row; rows the block announced (0: not said)
};

class raster_placement {
 public:
  // Takes every command after the reader has read it; g is the page set-up
  // in effect. A raster row's last plane moves the block on by one row.
  void take(const job_command& c, const page_geometry& g);

  bool block_open() const { return m_open; }
  const raster_block& block() const { return m_block; }
  // The row the next raster row lands on (rows since the block's start).
  std::int64_t row() const { return m_row; }
  // The destination sizes given, for the checks (decipoints; -1 when absent).
  double destination_width() const { return m_dest_w; }
  double destination_height() const { return m_dest_h; }

 private:
  void start_block(int mode);

  frame_point m_cap{};     // the active position on the sheet
  double m_dest_w = -1, m_dest_h = -1;  // decipoints; -1: not given
  double m_resolution = 300;
  std::int64_t m_width = 0, m_height = 0;  // ESC*r#S, ESC*r#T
  bool m_open = false;
  raster_block m_block;
  std::int64_t m_row = 0;
};

}  // namespace tvk3::inspect
