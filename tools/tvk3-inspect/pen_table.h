// The HP-GL/2 pens of a page: how many NP makes, which colours PC gives them
// with the colour range of CR, their widths from PW and WU, and the pen SP
// selects. Pens 0 (white) and 1 (black) exist without any definition. Shared
// by the checks and the preview.
#pragma once

#include <array>
#include <cstdint>

#include "job_command.h"

namespace tvk3::inspect {

struct pen_color {
  std::uint8_t r = 0, g = 0, b = 0;
};

class pen_table {
 public:
  static constexpr int max_pens = 256;  // pens this table keeps (more are counted as defined by NP)

  pen_table() { reset(); }
  // Takes NP, PC, CR, PW, WU, SP and IN.
  void apply(const job_command& c);
  void reset();

  int selected() const { return m_selected; }
  // A pen that NP or PC made, or pen 0 or 1.
  bool defined(double pen) const;
  pen_color color(int pen) const;
  // The colours are RTL's palette too: raster palette entries change pens,
  // and ESC*p#P saves and restores them all.
  using palette = std::array<pen_color, max_pens>;
  void set_color(int pen, pen_color c) {
    if (pen >= 0 && pen < max_pens) m_colors[static_cast<std::size_t>(pen)] = c;
  }
  const palette& colors() const { return m_colors; }
  void set_colors(const palette& colors) { m_colors = colors; }
  // Width in millimetres (relative widths in per cent of the page diagonal
  // are turned into millimetres with the given diagonal).
  double width_mm(int pen, double diagonal_mm) const;

 private:
  std::array<pen_color, max_pens> m_colors{};
  std::array<double, max_pens> m_widths{};
  std::array<bool, max_pens> m_set{};
  double m_count = 2;  // NP
  bool m_relative_width = false;
  double m_range[6] = {0, 255, 0, 255, 0, 255};
  int m_selected = 0;
};

}  // namespace tvk3::inspect
