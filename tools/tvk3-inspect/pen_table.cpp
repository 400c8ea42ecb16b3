// Pen palette state of HP-GL/2 with its default colours.
#include "pen_table.h"

#include "numbers.h"

#include <algorithm>
#include <cmath>

namespace tvk3::inspect {
namespace {

// The default palette: white, black, red, green, yellow, blue, magenta, cyan.
struct default_pen {
  std::uint8_t r, g, b;
};
inline constexpr std::array<default_pen, 8> default_pens = {{
    {255, 255, 255}, {0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {255, 255, 0}, {0, 0, 255}, {255, 0, 255}, {0, 255, 255},
}};

pen_color default_color(int pen) {
  // A pen outside 0 to 7 takes entry 1, so pen 8 and pen 200 both start out black.
  const default_pen& d = pen >= 0 && pen < 8 ? default_pens[static_cast<std::size_t>(pen)] : default_pens[1];
  return {d.r, d.g, d.b};
}

std::uint8_t scale_to_byte(double v, double low, double high) {
  // An empty range would divide by zero, so it gives 0. The clamp holds values outside the range
  // at its ends. With a range of 0 to 100, 50 gives 0.5 * 255 = 127.5, rounded to 128.
  if (high == low) return 0;
  const double f = std::clamp((v - low) / (high - low), 0.0, 1.0);
  return static_cast<std::uint8_t>(std::lround(f * 255));
}

}  // namespace

void pen_table::reset() {
  for (int i = 0; i < max_pens; ++i) {
    m_colors[static_cast<std::size_t>(i)] = default_color(i);
    m_widths[static_cast<std::size_t>(i)] = 0.35;
    m_set[static_cast<std::size_t>(i)] = false;
  }
  m_count = 2;
  m_relative_width = false;
  m_selected = 0;
  const double range[6] = {0, 255, 0, 255, 0, 255};
  std::copy(std::begin(range), std::end(range), m_range);
}

bool pen_table::defined(double pen) const {
  // The number stays a double until it is known to be below max_pens, so a huge one is compared
  // but not used as an index. After NP8, pens 0 to 7 are defined, and pen 20 only once PC has set
  // it.
  if (pen < 0) return false;
  if (pen <= 1 || pen < m_count) return true;
  return pen < max_pens && m_set[static_cast<std::size_t>(pen)];
}

pen_color pen_table::color(int pen) const {
  if (pen < 0 || pen >= max_pens) return default_color(1);
  return m_colors[static_cast<std::size_t>(pen)];
}

double pen_table::width_mm(int pen, double diagonal_mm) const {
  const double w = pen >= 0 && pen < max_pens ? m_widths[static_cast<std::size_t>(pen)] : 0.35;
  // A relative width of 0.1 on a diagonal of 1000 mm gives 0.1 / 100 * 1000 = 1 mm.
  return m_relative_width ? w / 100 * diagonal_mm : w;
}

void pen_table::apply(const job_command& c) {
  if (c.kind == command_kind::encoded_pen && !c.params.empty()) {
    m_selected = to_int(c.params[0]);
    return;
  }
  const auto& p = c.params;
  const int code = c.code();
  if (code == 0) return;
  if (code == mnemonic_code("IN")) {
    reset();
  } else if (code == mnemonic_code("NP")) {
    m_count = p.empty() ? 8 : std::max(2.0, p[0]);
  } else if (code == mnemonic_code("CR")) {
    if (p.size() >= 6) {
      // Low and high for red, green and blue in turn, as PC reads them. Colours already set are
      // not rescaled.
      std::copy(p.begin(), p.begin() + 6, m_range);
    } else {
      const double range[6] = {0, 255, 0, 255, 0, 255};
      std::copy(std::begin(range), std::end(range), m_range);
    }
  } else if (code == mnemonic_code("PC")) {
    if (p.empty()) {
      // m_set is left alone, so pens that PC defined stay defined, now with default colours.
      for (int i = 0; i < max_pens; ++i) m_colors[static_cast<std::size_t>(i)] = default_color(i);
      return;
    }
    const double pen = p[0];
    if (pen < 0 || pen >= max_pens) return;
    const auto i = static_cast<std::size_t>(pen);
    m_set[i] = true;
    m_colors[i] = p.size() >= 4 ? pen_color{scale_to_byte(p[1], m_range[0], m_range[1]), scale_to_byte(p[2], m_range[2], m_range[3]),
                                            scale_to_byte(p[3], m_range[4], m_range[5])}
                                : default_color(static_cast<int>(pen));
  } else if (code == mnemonic_code("PW")) {
    const double w = p.empty() ? (m_relative_width ? 0.1 : 0.35) : p[0];
    if (p.size() >= 2) {
      if (p[1] >= 0 && p[1] < max_pens) m_widths[static_cast<std::size_t>(p[1])] = w;
    } else {
      m_widths.fill(w);
    }
  } else if (code == mnemonic_code("WU")) {
    m_relative_width = !p.empty() && p[0] == 1;
    // The stored widths are bare numbers read in the current unit, so a change of unit must
    // replace them all: 0.35 mm taken as per cent would become 3.5 mm on a 1000 mm diagonal.
    m_widths.fill(m_relative_width ? 0.1 : 0.35);
  } else if (code == mnemonic_code("SP")) {
    m_selected = p.empty() ? 0 : to_int(p[0]);
  }
}

}  // namespace tvk3::inspect
