// The page as HP-GL/2 sets it up: the plot size of PS, the rotation of RO,
// the scaling points of IP and IR and the user units of SC. Maps user units
// to plotter units (1016 per inch) in the rotated frame. Shared by the
// checks and the preview, fed with the reader's commands.
//
// The frame before rotation runs X along the longer side of the plot size.
// RO turns it counterclockwise; scaling points are read in the frame of the
// rotation in effect, and default scaling points follow the rotation.
#pragma once

#include "job_command.h"

namespace tvk3::inspect {

struct frame_point {
  double x = 0, y = 0;
};

class page_geometry {
 public:
  // Takes PS, IP, IR, SC, RO and IN and returns true; ignores every other
  // command and returns false.
  bool apply(const job_command& c);

  bool has_page() const { return m_has_page; }
  int rotation() const { return m_rotation; }
  // Extent of the rotated frame in plotter units.
  double frame_width() const { return (m_rotation == 90 || m_rotation == 270) ? short_side() : long_side(); }
  double frame_height() const { return (m_rotation == 90 || m_rotation == 270) ? long_side() : short_side(); }
  double long_side() const { return m_length > m_width ? m_length : m_width; }
  double short_side() const { return m_length > m_width ? m_width : m_length; }

  // A user-unit point in plotter units of the rotated frame.
  frame_point to_frame(double ux, double uy) const {
    if (!m_scaled) return {ux, uy};
    if (m_point_factor) {
      // SC xmin,xfactor,ymin,yfactor,2: user units of a fixed size in plotter units.
      return {m_p1x + (ux - m_sc[0]) * m_sc[1], m_p1y + (uy - m_sc[2]) * m_sc[3]};
    }
    const double sx = m_sc[1] - m_sc[0], sy = m_sc[3] - m_sc[2];
    const double fx = sx != 0 ? (ux - m_sc[0]) / sx : 0;
    const double fy = sy != 0 ? (uy - m_sc[2]) / sy : 0;
    return {m_p1x + fx * (m_p2x - m_p1x), m_p1y + fy * (m_p2y - m_p1y)};
  }
  // The inverse of to_frame, as near as rounding allows (infinite or NaN
  // where the scaling is degenerate).
  frame_point to_user(double fx, double fy) const {
    if (!m_scaled) return {fx, fy};
    if (m_point_factor) return {m_sc[0] + (fx - m_p1x) / m_sc[1], m_sc[2] + (fy - m_p1y) / m_sc[3]};
    return {m_sc[0] + (fx - m_p1x) / (m_p2x - m_p1x) * (m_sc[1] - m_sc[0]), m_sc[2] + (fy - m_p1y) / (m_p2y - m_p1y) * (m_sc[3] - m_sc[2])};
  }
  // Plotter units per user unit along x and y (for radii and widths).
  double units_x() const;
  double units_y() const;
  // True when a frame point lies on the page, within tolerance plotter units.
  bool on_page(frame_point p, double tolerance) const {
    return p.x >= -tolerance && p.y >= -tolerance && p.x <= frame_width() + tolerance && p.y <= frame_height() + tolerance;
  }
  // A frame point of the given rotation turned into the frame of another.
  frame_point turn(frame_point p, int from_rotation, int to_rotation) const;

  // The sheet itself: PS gives its length (along the media feed) and its
  // width (across the media). A sheet point (a, f) lies a plotter units
  // across and f along the sheet from the corner where RTL's logical page
  // begins; RTL columns run along a, rows along f. The frame before rotation
  // has its X axis along the longer side: along the feed when the length is
  // the longer side (X = f, Y = a), else across the media, from the far edge
  // (X = width - a, Y = f).
  double sheet_width() const { return m_width; }
  double sheet_length() const { return m_length; }
  frame_point frame_to_sheet(frame_point p) const {
    const frame_point b = turn(p, m_rotation, 0);
    return m_length > m_width ? frame_point{b.y, b.x} : frame_point{m_width - b.x, b.y};
  }
  // A user-unit point on the sheet.
  frame_point to_sheet(double ux, double uy) const { return frame_to_sheet(to_frame(ux, uy)); }

 private:
  void default_points();

  bool m_has_page = false;
  double m_length = 0, m_width = 0;
  int m_rotation = 0;
  bool m_points_set = false;  // IP or IR gave the scaling points
  double m_p1x = 0, m_p1y = 0, m_p2x = 0, m_p2y = 0;
  bool m_scaled = false;
  bool m_point_factor = false;  // SC type 2
  double m_sc[4] = {0, 1, 0, 1};
};

}  // namespace tvk3::inspect
