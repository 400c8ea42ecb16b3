// Page set-up of HP-GL/2: plot size, rotation, scaling points and scaling.
#include "page_geometry.h"

#include <cmath>

namespace tvk3::inspect {

// Updates the page state one command at a time and derives unit sizes and turned points from it.
// The default points span the whole frame as size and rotation stand at the call, so apply changes
// those first. m_points_set records that IP or IR placed the points, which a later RO then leaves
// alone.
void page_geometry::default_points() {
  m_p1x = m_p1y = 0;
  m_p2x = frame_width();
  m_p2y = frame_height();
}

bool page_geometry::apply(const job_command& c) {
  const auto& p = c.params;
  const int code = c.code();
  if (code == mnemonic_code("PS")) {
    if (p.size() >= 1) {
      m_length = p[0];
      // A single PS value makes a square page; a zero or negative side leaves has_page false.
      m_width = p.size() >= 2 ? p[1] : p[0];
      m_has_page = m_length > 0 && m_width > 0;
    }
    m_points_set = false;
    default_points();
  } else if (code == mnemonic_code("RO")) {
    const int r = p.empty() ? 0 : static_cast<int>(std::lround(p[0]));
    m_rotation = (r == 90 || r == 180 || r == 270) ? r : 0;
    if (!m_points_set) default_points();
  } else if (code == mnemonic_code("IP")) {
    if (p.size() >= 2) {
      // With P1 alone, P2 keeps its distance: from (0, 0) and (1000, 800), IP 100,50 puts P2 at
      // (1100, 850).
      const double dx = m_p2x - m_p1x, dy = m_p2y - m_p1y;
      m_p1x = p[0];
      m_p1y = p[1];
      if (p.size() >= 4) {
        m_p2x = p[2];
        m_p2y = p[3];
      } else {
        m_p2x = m_p1x + dx;
        m_p2y = m_p1y + dy;
      }
      m_points_set = true;
    } else {
      m_points_set = false;
      default_points();
    }
  } else if (code == mnemonic_code("IR")) {
    if (p.size() >= 2) {
      const double w = frame_width(), h = frame_height();
      m_p1x = p[0] / 100 * w;
      m_p1y = p[1] / 100 * h;
      if (p.size() >= 4) {
        m_p2x = p[2] / 100 * w;
        m_p2y = p[3] / 100 * h;
      }
      m_points_set = true;
    } else {
      m_points_set = false;
      default_points();
    }
  } else if (code == mnemonic_code("SC")) {
    if (p.size() >= 4) {
      m_scaled = true;
      m_point_factor = p.size() >= 5 && std::lround(p[4]) == 2;
      for (int i = 0; i < 4; ++i) m_sc[i] = p[i];
    } else {
      m_scaled = false;
    }
  } else if (code == mnemonic_code("IN")) {
    // Must precede default_points, which reads the rotation through the frame's extent; the page
    // size survives IN.
    m_rotation = 0;
    m_scaled = false;
    m_points_set = false;
    default_points();
  } else {
    return false;
  }
  return true;
}

double page_geometry::units_x() const {
  if (!m_scaled) return 1;
  if (m_point_factor) return std::fabs(m_sc[1]);
  const double sx = m_sc[1] - m_sc[0];
  // Absolute, as either range may run backwards: points 10160 apart over user units 0 to 254 give
  // 40. An empty range gives 1 instead of a division by zero.
  return sx != 0 ? std::fabs((m_p2x - m_p1x) / sx) : 1;
}

double page_geometry::units_y() const {
  if (!m_scaled) return 1;
  if (m_point_factor) return std::fabs(m_sc[3]);
  const double sy = m_sc[3] - m_sc[2];
  return sy != 0 ? std::fabs((m_p2y - m_p1y) / sy) : 1;
}

// Counterclockwise rotation of the frame by r: a point (x', y') of the rotated
// frame stands at base (L - y', x') for 90, (L - x', S - y') for 180 and
// (y', S - x') for 270, with L and S the long and short side.
frame_point page_geometry::turn(frame_point p, int from_rotation, int to_rotation) const {
  if (from_rotation == to_rotation) return p;
  const double L = long_side(), S = short_side();
  // b is the point in the unrotated frame, which the second switch turns onward: with L 1000 and S
  // 600, (100, 200) at 90 becomes b (800, 100), then (500, 800) at 270.
  frame_point b = p;
  switch (from_rotation) {
    case 90: b = {L - p.y, p.x}; break;
    case 180: b = {L - p.x, S - p.y}; break;
    case 270: b = {p.y, S - p.x}; break;
    default: break;
  }
  switch (to_rotation) {
    case 90: return {b.y, L - b.x};
    case 180: return {L - b.x, S - b.y};
    case 270: return {S - b.y, b.x};
    default: return b;
  }
}

}  // namespace tvk3::inspect
