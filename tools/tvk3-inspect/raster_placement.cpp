// Placement of raster blocks on the sheet: see raster_placement.h.
#include "raster_placement.h"

#include <algorithm>
#include <cmath>

namespace tvk3::inspect {
namespace {

constexpr double plotter_units_per_inch = 1016;
constexpr double decipoints_per_inch = 720;

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

}  // namespace

void raster_placement::start_block(int mode) {
  m_open = true;
  m_row = 0;
  m_block = raster_block{};
  m_block.width = m_width;
  m_block.height = m_height;
  // Modes 0 and 2 start at the sheet's left edge on the CAP's row, 1 and 3 at the CAP.
  m_block.a0 = (mode == 1 || mode == 3) ? m_cap.x : 0;
  m_block.f0 = m_cap.y;
  const double at_resolution = plotter_units_per_inch / (m_resolution > 0 ? m_resolution : 300);
  m_block.column = m_block.row = at_resolution;
  if (mode == 2 || mode == 3) {
    // Scaled: the destination size spans the source; one size given keeps the pixels square.
    const bool w = m_dest_w > 0 && m_block.width > 0, h = m_dest_h > 0 && m_block.height > 0;
    if (w) m_block.column = m_dest_w / decipoints_per_inch * plotter_units_per_inch / static_cast<double>(m_block.width);
    if (h) m_block.row = m_dest_h / decipoints_per_inch * plotter_units_per_inch / static_cast<double>(m_block.height);
    if (w && !h) m_block.row = m_block.column;
    if (h && !w) m_block.column = m_block.row;
  }
}

void raster_placement::take(const job_command& c, const page_geometry& g) {
  if (c.kind == command_kind::universal_exit) {
    *this = raster_placement{};
    return;
  }
  if (c.kind == command_kind::raster_row) {
    if (c.last_plane && m_open) ++m_row;
    return;
  }
  if (c.kind != command_kind::escape) return;
  if (c.group[0] == 'E' && c.group[1] == 0) {
    *this = raster_placement{};
    return;
  }
  if (c.group[0] == '%' && c.group[1] == 0 && !c.parts.empty() && c.parts.back().letter == 'A') {
    // ESC%1A takes the pen position as the CAP; ESC%0A keeps the last one.
    if (c.parts.back().value == 1) m_cap = g.to_sheet(c.x, c.y);
    return;
  }
  if (c.group[0] != '*') return;
  for (const escape_part& part : c.parts) {
    const char l = upper(part.letter);
    if (c.group[1] == 't') {
      if (l == 'H') m_dest_w = part.has_value ? part.value : -1;
      if (l == 'V') m_dest_h = part.has_value ? part.value : -1;
      if (l == 'R' && part.value > 0) m_resolution = part.value;
    } else if (c.group[1] == 'r') {
      if (l == 'S') m_width = part.value > 0 ? static_cast<std::int64_t>(std::min(part.value, 1e12)) : 0;
      if (l == 'T') m_height = part.value > 0 ? static_cast<std::int64_t>(std::min(part.value, 1e12)) : 0;
      if (l == 'A') start_block(static_cast<int>(std::lround(std::clamp(part.value, -1.0, 4.0))));
      if ((l == 'C' || l == 'B') && m_open) {
        m_open = false;
        m_cap.y = m_block.f0 + m_block.row * static_cast<double>(m_row);
      }
    } else if (c.group[1] == 'b' && l == 'Y' && m_open && part.value > 0) {
      m_row += static_cast<std::int64_t>(std::min(part.value, 1e12));
    }
  }
}

}  // namespace tvk3::inspect
