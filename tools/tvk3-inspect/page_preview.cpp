// The Cairo preview of a job's pages: see page_preview.h.
#include "page_preview.h"

#include "numbers.h"

#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "page_geometry.h"
#include "pen_table.h"
#include "png_resolution.h"

namespace tvk3::inspect {
namespace {

constexpr double plotter_units_per_inch = 1016;
constexpr double pi = 3.14159265358979323846;
constexpr std::size_t max_path_points = 20000;     // a long polyline is stroked in pieces
constexpr std::size_t max_polygon_points = 1000000;  // polygon buffer limit
constexpr std::int64_t max_raster_width = 1 << 16;

// The fixed line types 1..8 in per cent of the pattern length: dash, gap, ...
struct line_pattern {
  int type;
  std::array<double, 8> parts;
  int count;
};
inline constexpr std::array<line_pattern, 8> default_line_types = {{
    {1, {0, 100}, 2},
    {2, {50, 50}, 2},
    {3, {70, 30}, 2},
    {4, {80, 10, 0, 10}, 4},
    {5, {70, 10, 10, 10}, 4},
    {6, {50, 10, 10, 10, 10, 10}, 6},
    {7, {70, 10, 0, 10, 0, 10}, 6},
    {8, {50, 10, 0, 10, 10, 10, 0, 10}, 8},
}};

struct rgb {
  std::uint8_t r = 0, g = 0, b = 0;
};

// The names of page k's files: NAME.ext for page 1, NAME-k.ext after it.
std::string page_file(const std::string& path, int page) {
  if (page <= 1) return path;
  const std::size_t dot = path.rfind('.');
  const std::size_t slash = path.find_last_of("/\\");
  const bool extension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  const std::string k = "-" + std::to_string(page);
  return extension ? path.substr(0, dot) + k + path.substr(dot) : path + k;
}

cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
  out->insert(out->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

// Writes a whole file under a temporary name and renames it, so that a failed
// write leaves nothing half-written.
bool write_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  const std::string partial = path + ".partial";
  std::FILE* f = std::fopen(partial.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  if (std::fclose(f) != 0 || !ok) {
    std::remove(partial.c_str());
    return false;
  }
  std::remove(path.c_str());
  return std::rename(partial.c_str(), path.c_str()) == 0;
}

}  // namespace

struct page_preview::state {
  preview_options options;
  double scale = 0;  // pixels per plotter unit
  int page = 1;      // the page being read
  int written = 0;
  std::string error;

  page_geometry geometry;
  pen_table pens;

  // The page surface, made at the page's first mark.
  cairo_surface_t* png_surface = nullptr;
  cairo_surface_t* svg_surface = nullptr;
  std::vector<std::uint8_t> svg_bytes;
  cairo_t* cr = nullptr;
  int width_px = 0, height_px = 0;
  int view_rotation = 0;
  std::uint64_t commands = 0;
  std::chrono::steady_clock::time_point page_start;
  bool progress_shown = false;

  // Line attributes.
  double line_type = 0;  // 0 solid (LT without parameters)
  bool solid = true;
  double pattern_length = 4;  // per cent of the diagonal, or millimetres
  bool pattern_mm = false;
  std::array<line_pattern, 8> user_types = default_line_types;
  cairo_line_cap_t cap = CAIRO_LINE_CAP_BUTT;
  cairo_line_join_t join = CAIRO_LINE_JOIN_MITER;
  int fill_type = 1;
  double fill_spacing = 0, fill_angle = 0;

  // The polyline being drawn (in pixels), stroked when it ends.
  std::vector<frame_point> path;
  // Polygon mode: subpolygons in user units.
  bool polygon_mode = false;
  std::vector<std::vector<frame_point>> polygon;
  std::size_t polygon_points = 0;

  // RTL raster.
  double raster_x = 0, raster_y = 0;  // pen position when RTL was entered (user units)
  std::vector<rgb> palette = std::vector<rgb>(256);
  std::vector<std::vector<rgb>> palette_stack;
  double component[3] = {0, 0, 0};
  bool transparent = false;
  double destination_w = 0, destination_h = 0, resolution = 0;
  bool in_block = false;
  std::int64_t row = 0;
  std::vector<std::vector<std::uint8_t>> planes;

  bool drawing_this_page() const { return options.page == 0 || options.page == page; }

  frame_point to_pixels(double ux, double uy) const {
    frame_point f = geometry.to_frame(ux, uy);
    f = geometry.turn(f, geometry.rotation(), view_rotation);
    return {f.x * scale, height_px - f.y * scale};
  }

  void reset_palette() {
    for (int i = 0; i < 256; ++i) {
      const pen_color c = i < 2 ? pen_color{static_cast<std::uint8_t>(i == 0 ? 255 : 0), static_cast<std::uint8_t>(i == 0 ? 255 : 0),
                                            static_cast<std::uint8_t>(i == 0 ? 255 : 0)}
                                : pen_color{};
      palette[static_cast<std::size_t>(i)] = {c.r, c.g, c.b};
    }
  }

  // Makes the page surface at the first mark of a page.
  bool ensure_surface() {
    if (cr != nullptr) return true;
    if (!drawing_this_page()) return false;
    if (!geometry.has_page()) return false;
    view_rotation = geometry.rotation();
    scale = options.dpi / plotter_units_per_inch;
    const double w = std::ceil(geometry.frame_width() * scale), h = std::ceil(geometry.frame_height() * scale);
    if (!(w * h <= 4.0e8)) {
      error = "page " + std::to_string(page) + " is too large to draw at " + std::to_string(static_cast<int>(options.dpi)) + " dpi";
      return false;
    }
    width_px = std::max(1, to_int(w));
    height_px = std::max(1, to_int(h));
    if (!options.svg_path.empty()) {
      svg_bytes.clear();
      svg_surface = cairo_svg_surface_create_for_stream(append_bytes, &svg_bytes, width_px * 72.0 / options.dpi,
                                                        height_px * 72.0 / options.dpi);
      cr = cairo_create(svg_surface);
      cairo_scale(cr, 72.0 / options.dpi, 72.0 / options.dpi);
    } else {
      png_surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width_px, height_px);
      cr = cairo_create(png_surface);
    }
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
      error = "cannot make a drawing surface for page " + std::to_string(page);
      return false;
    }
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    page_start = std::chrono::steady_clock::now();
    progress_shown = false;
    return true;
  }

  double diagonal_mm() const {
    return std::hypot(geometry.frame_width(), geometry.frame_height()) / plotter_units_per_inch * 25.4;
  }

  void set_pen_source(int pen) {
    const pen_color c = pens.color(pen);
    cairo_set_source_rgb(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0);
  }

  double pen_width_px() const {
    const double w = pens.width_mm(pens.selected(), diagonal_mm()) / 25.4 * options.dpi;
    return std::max(w, 1.0);
  }

  void set_stroke() {
    set_pen_source(pens.selected());
    cairo_set_line_width(cr, pen_width_px());
    cairo_set_line_cap(cr, cap);
    cairo_set_line_join(cr, join);
    if (solid) {
      cairo_set_dash(cr, nullptr, 0, 0);
      return;
    }
    const int index = to_int(std::fabs(line_type));
    if (index < 1 || index > 8) {
      cairo_set_dash(cr, nullptr, 0, 0);
      return;
    }
    const line_pattern& p = user_types[static_cast<std::size_t>(index - 1)];
    double total = 0;
    for (int i = 0; i < p.count; ++i) total += p.parts[static_cast<std::size_t>(i)];
    const double length_mm = pattern_mm ? pattern_length : pattern_length / 100 * diagonal_mm();
    const double length_px = length_mm / 25.4 * options.dpi;
    if (total <= 0 || length_px <= 0) {
      cairo_set_dash(cr, nullptr, 0, 0);
      return;
    }
    std::array<double, 8> dashes{};
    for (int i = 0; i < p.count; ++i) dashes[static_cast<std::size_t>(i)] = p.parts[static_cast<std::size_t>(i)] / total * length_px;
    cairo_set_dash(cr, dashes.data(), p.count, 0);
  }

  void stroke_path() {
    if (path.empty()) return;
    if (cr != nullptr && path.size() >= 2) {
      set_stroke();
      bool dot = true;
      for (const frame_point& p : path) dot = dot && p.x == path[0].x && p.y == path[0].y;
      if (dot) {
        // A pen put down without moving leaves a dot of its width.
        cairo_new_path(cr);
        cairo_arc(cr, path[0].x, path[0].y, pen_width_px() / 2, 0, 2 * pi);
        cairo_fill(cr);
      } else {
        cairo_new_path(cr);
        cairo_move_to(cr, path[0].x, path[0].y);
        for (std::size_t i = 1; i < path.size(); ++i) cairo_line_to(cr, path[i].x, path[i].y);
        cairo_stroke(cr);
      }
    }
    const frame_point last = path.back();
    path.clear();
    path.push_back(last);
  }

  void end_path() {
    stroke_path();
    path.clear();
  }

  // A pen movement from (x0, y0) to (x, y) in user units.
  void move(double x0, double y0, double x, double y, bool down) {
    if (polygon_mode) {
      if (polygon_points >= max_polygon_points) return;
      if (polygon.empty() || !down) polygon.emplace_back();
      if (polygon.back().empty()) {
        polygon.back().push_back({x0, y0});
        ++polygon_points;
      }
      polygon.back().push_back({x, y});
      ++polygon_points;
      return;
    }
    if (!down) {
      end_path();
      return;
    }
    if (!ensure_surface()) return;
    if (path.empty()) path.push_back(to_pixels(x0, y0));
    path.push_back(to_pixels(x, y));
    if (path.size() >= max_path_points) stroke_path();
  }

  // Builds the polygon buffer as a Cairo path in pixels.
  void polygon_path() {
    cairo_new_path(cr);
    for (const auto& sub : polygon) {
      if (sub.empty()) continue;
      const frame_point first = to_pixels(sub[0].x, sub[0].y);
      cairo_move_to(cr, first.x, first.y);
      for (std::size_t i = 1; i < sub.size(); ++i) {
        const frame_point p = to_pixels(sub[i].x, sub[i].y);
        cairo_line_to(cr, p.x, p.y);
      }
      cairo_close_path(cr);
    }
  }

  // Parallel lines across the filled area, spacing and angle in user units.
  void hatch(double angle_degrees) {
    double minx = 1e300, miny = 1e300, maxx = -1e300, maxy = -1e300;
    for (const auto& sub : polygon)
      for (const frame_point& p : sub) {
        minx = std::min(minx, p.x);
        maxx = std::max(maxx, p.x);
        miny = std::min(miny, p.y);
        maxy = std::max(maxy, p.y);
      }
    if (minx > maxx) return;
    double spacing = fill_spacing;
    if (spacing <= 0) spacing = 0.01 * std::hypot(geometry.frame_width(), geometry.frame_height()) / std::max(geometry.units_x(), 1e-9);
    const double a = angle_degrees * pi / 180;
    const double dx = std::cos(a), dy = std::sin(a);
    const double cx = (minx + maxx) / 2, cy = (miny + maxy) / 2;
    const double reach = std::hypot(maxx - minx, maxy - miny) / 2 + spacing;
    if (!(reach / spacing < 200000)) return;
    const auto lines = static_cast<long long>(reach / spacing);
    cairo_new_path(cr);
    for (long long k = -lines; k <= lines; ++k) {
      const double ox = cx - dy * static_cast<double>(k) * spacing, oy = cy + dx * static_cast<double>(k) * spacing;
      const frame_point p0 = to_pixels(ox - dx * reach, oy - dy * reach);
      const frame_point p1 = to_pixels(ox + dx * reach, oy + dy * reach);
      cairo_move_to(cr, p0.x, p0.y);
      cairo_line_to(cr, p1.x, p1.y);
    }
    set_pen_source(pens.selected());
    cairo_set_dash(cr, nullptr, 0, 0);
    cairo_set_line_width(cr, pen_width_px());
    cairo_stroke(cr);
  }

  void fill_polygon(bool even_odd) {
    if (polygon.empty() || !ensure_surface()) return;
    cairo_save(cr);
    polygon_path();
    cairo_set_fill_rule(cr, even_odd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    if (fill_type == 3 || fill_type == 4) {
      cairo_clip(cr);
      hatch(fill_angle);
      if (fill_type == 4) hatch(fill_angle + 90);
    } else if (fill_type == 10) {
      const pen_color c = pens.color(pens.selected());
      const double f = std::clamp(fill_spacing, 0.0, 100.0) / 100;
      cairo_set_source_rgb(cr, 1 - f * (1 - c.r / 255.0), 1 - f * (1 - c.g / 255.0), 1 - f * (1 - c.b / 255.0));
      cairo_fill(cr);
    } else {
      set_pen_source(pens.selected());
      cairo_fill(cr);
    }
    cairo_restore(cr);
  }

  void edge_polygon() {
    if (polygon.empty() || !ensure_surface()) return;
    polygon_path();
    set_stroke();
    cairo_stroke(cr);
  }

  // A circle or an arc around a centre, as pen movements (user units).
  void arc(double cx, double cy, double x0, double y0, double sweep_degrees, bool down, bool closed) {
    const double r = std::hypot(x0 - cx, y0 - cy);
    const double start = std::atan2(y0 - cy, x0 - cx);
    const double sweep = sweep_degrees * pi / 180;
    const int steps = std::clamp(to_int(std::fabs(sweep_degrees) / 2), 8, 720);
    double px = x0, py = y0;
    if (closed && polygon_mode) polygon.emplace_back();
    for (int i = 1; i <= steps; ++i) {
      const double t = start + sweep * i / steps;
      const double nx = cx + r * std::cos(t), ny = cy + r * std::sin(t);
      move(px, py, nx, ny, down);
      px = nx;
      py = ny;
    }
  }

  void rectangle(double x0, double y0, double x1, double y1, bool filled) {
    const bool was_polygon = polygon_mode;
    auto saved = std::move(polygon);
    polygon.clear();
    polygon.push_back({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
    if (filled) {
      fill_polygon(true);
    } else {
      edge_polygon();
    }
    polygon = std::move(saved);
    polygon_mode = was_polygon;
  }

  void line_type_command(const job_command& c) {
    end_path();
    const auto& p = c.params;
    if (p.empty()) {
      solid = true;
      return;
    }
    line_type = p[0];
    solid = p[0] == 0 || p[0] == 99 ? p[0] == 0 : false;
    if (p.size() >= 2) pattern_length = p[1];
    pattern_mm = p.size() >= 3 && p[2] == 1;
  }

  void user_line_type(const job_command& c) {
    const auto& p = c.params;
    if (p.empty()) {
      user_types = default_line_types;
      return;
    }
    const int index = to_int(p[0]);
    if (index < 1 || index > 8) return;
    line_pattern& t = user_types[static_cast<std::size_t>(index - 1)];
    if (p.size() == 1) {
      t = default_line_types[static_cast<std::size_t>(index - 1)];
      return;
    }
    t.count = 0;
    for (std::size_t i = 1; i < p.size() && t.count < 8; ++i) t.parts[static_cast<std::size_t>(t.count++)] = p[i];
  }

  void line_attributes(const job_command& c) {
    end_path();
    const auto& p = c.params;
    if (p.empty()) {
      cap = CAIRO_LINE_CAP_BUTT;
      join = CAIRO_LINE_JOIN_MITER;
    }
    for (std::size_t i = 0; i + 1 < p.size(); i += 2) {
      const int v = to_int(p[i + 1]);
      if (p[i] == 1) cap = v == 4 ? CAIRO_LINE_CAP_ROUND : v == 1 ? CAIRO_LINE_CAP_BUTT : CAIRO_LINE_CAP_SQUARE;
      if (p[i] == 2) join = v == 4 ? CAIRO_LINE_JOIN_ROUND : (v == 5 || v == 6) ? CAIRO_LINE_JOIN_BEVEL : CAIRO_LINE_JOIN_MITER;
    }
  }

  void hpgl2(const job_command& c) {
    const auto& p = c.params;
    if (c.kind == command_kind::encoded_point) {
      move(c.x0, c.y0, c.x, c.y, !c.pen_up);
      return;
    }
    if (c.kind == command_kind::encoded_pen) {
      end_path();
      pens.apply(c);
      return;
    }
    if (c.kind != command_kind::mnemonic) return;
    if (c.is("PA") || c.is("PR") || c.is("PU") || c.is("PD")) {
      const bool down = !c.pen_up;
      if (c.is("PU") || (c.is("PD") && p.empty())) end_path();
      double x = c.x0, y = c.y0;
      if (p.empty() && c.is("PD")) {
        // PD without coordinates puts the pen down where it stands.
        return;
      }
      for_each_point(c, [&](double nx, double ny) {
        move(x, y, nx, ny, down);
        x = nx;
        y = ny;
      });
      if (down && c.is("PD") && p.size() == 2 && c.x0 == c.x && c.y0 == c.y) move(x, y, x, y, true);
      return;
    }
    if (c.is("SP") || c.is("PW") || c.is("NP") || c.is("PC") || c.is("CR") || c.is("WU") || c.is("IN")) {
      end_path();
      pens.apply(c);
      if (c.is("IN")) {
        geometry.apply(c);
        solid = true;
        user_types = default_line_types;
        cap = CAIRO_LINE_CAP_BUTT;
        join = CAIRO_LINE_JOIN_MITER;
        fill_type = 1;
        polygon_mode = false;
        polygon.clear();
      }
      return;
    }
    if (c.is("PS") || c.is("IP") || c.is("IR") || c.is("SC") || c.is("RO")) {
      end_path();
      geometry.apply(c);
      return;
    }
    if (c.is("LT")) return line_type_command(c);
    if (c.is("UL")) return user_line_type(c);
    if (c.is("LA")) return line_attributes(c);
    if (c.is("FT")) {
      fill_type = p.empty() ? 1 : to_int(p[0]);
      fill_spacing = p.size() >= 2 ? p[1] : 0;
      fill_angle = p.size() >= 3 ? p[2] : 0;
      return;
    }
    if (c.is("PM")) {
      end_path();
      const int mode = p.empty() ? 0 : to_int(p[0]);
      if (mode == 0) {
        polygon_mode = true;
        polygon.clear();
        polygon_points = 0;
        polygon.emplace_back();
      } else if (mode == 1) {
        polygon.emplace_back();
      } else {
        polygon_mode = false;
      }
      return;
    }
    if (c.is("FP")) {
      fill_polygon(p.empty() || p[0] == 0);
      return;
    }
    if (c.is("EP")) {
      edge_polygon();
      return;
    }
    if (c.is("CI") && !p.empty()) {
      end_path();
      const double r = std::fabs(p[0]);
      const bool was = polygon_mode;
      arc(c.x, c.y, c.x + r, c.y, 360, true, true);
      if (!was) end_path();
      return;
    }
    if ((c.is("AA") || c.is("AR")) && p.size() >= 3) {
      const double cx = c.is("AA") ? p[0] : c.x0 + p[0];
      const double cy = c.is("AA") ? p[1] : c.y0 + p[1];
      arc(cx, cy, c.x0, c.y0, p[2], !c.pen_up, false);
      return;
    }
    if ((c.is("EA") || c.is("RA")) && p.size() >= 2) {
      end_path();
      rectangle(c.x0, c.y0, p[0], p[1], c.is("RA"));
      return;
    }
    if ((c.is("ER") || c.is("RR")) && p.size() >= 2) {
      end_path();
      rectangle(c.x0, c.y0, c.x0 + p[0], c.y0 + p[1], c.is("RR"));
      return;
    }
    if (c.is("PG")) end_page();
  }

  // A raster row of several planes into colours, then onto the page.
  void draw_row(const raster_setup& r) {
    ++row;
    if (!ensure_surface()) return;
    const std::int64_t width = std::min<std::int64_t>(r.width, max_raster_width);
    if (width <= 0 || r.height <= 0) return;
    cairo_surface_t* line = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(width), 1);
    if (cairo_surface_status(line) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(line);
      return;
    }
    cairo_surface_flush(line);
    auto* pixels = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(line));
    const int encoding = r.configured ? r.config[1] : 0;
    const auto byte_at = [&](std::size_t plane, std::size_t i) -> std::uint8_t {
      return plane < planes.size() && i < planes[plane].size() ? planes[plane][i] : 0;
    };
    for (std::int64_t x = 0; x < width; ++x) {
      rgb colour;
      const auto i = static_cast<std::size_t>(x);
      if (encoding == 3) {
        colour = {byte_at(0, 3 * i), byte_at(0, 3 * i + 1), byte_at(0, 3 * i + 2)};
      } else if (encoding == 1 && r.bits_per_plane_pixel == 8) {
        colour = palette[byte_at(0, i)];
      } else {
        // Indexed by plane: the first plane of the row is the index's most significant bit.
        unsigned index = 0;
        for (std::size_t k = 0; k < planes.size(); ++k) index = (index << 1) | ((byte_at(k, i / 8) >> (7 - i % 8)) & 1u);
        colour = palette[index & 255u];
      }
      const bool white = colour.r == 255 && colour.g == 255 && colour.b == 255;
      const std::uint32_t alpha = transparent && white ? 0 : 255;
      pixels[i] = alpha == 0 ? 0u : (0xFF000000u | (std::uint32_t{colour.r} << 16) | (std::uint32_t{colour.g} << 8) | colour.b);
    }
    cairo_surface_mark_dirty(line);
    // The block's top-left corner stands at the pen position; rows run down the page.
    const frame_point corner = to_pixels(raster_x, raster_y);
    const double w_px = destination_w > 0 ? destination_w / 720 * options.dpi
                                          : (resolution > 0 ? static_cast<double>(r.width) / resolution * options.dpi : static_cast<double>(width));
    const double h_px = destination_h > 0 ? destination_h / 720 * options.dpi
                                          : (resolution > 0 ? static_cast<double>(r.height) / resolution * options.dpi : static_cast<double>(r.height));
    const double row_h = h_px / static_cast<double>(r.height);
    cairo_save(cr);
    cairo_rectangle(cr, corner.x, corner.y + row_h * static_cast<double>(row - 1), w_px, row_h);
    cairo_clip(cr);
    cairo_translate(cr, corner.x, corner.y + row_h * static_cast<double>(row - 1));
    cairo_scale(cr, w_px / static_cast<double>(width), row_h);
    cairo_set_source_surface(cr, line, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(line);
  }

  void rtl(const job_command& c, const raster_setup& r) {
    if (c.kind == command_kind::raster_row) {
      if (static_cast<std::size_t>(c.plane) >= planes.size() && planes.size() < 64) planes.resize(static_cast<std::size_t>(c.plane) + 1);
      if (static_cast<std::size_t>(c.plane) < planes.size()) planes[static_cast<std::size_t>(c.plane)].assign(c.decoded.begin(), c.decoded.end());
      if (c.last_plane) {
        planes.resize(static_cast<std::size_t>(c.plane) + 1);
        draw_row(r);
        for (auto& plane : planes) plane.clear();
      }
      return;
    }
    if (c.kind != command_kind::escape) return;
    if (c.group[0] == '%' && !c.parts.empty() && c.parts.back().letter == 'A') {
      end_path();
      raster_x = c.x;
      raster_y = c.y;
      return;
    }
    if (c.group[0] == 'E' && c.group[1] == 0) {
      reset_palette();
      return;
    }
    if (c.group[0] != '*') return;
    for (const escape_part& part : c.parts) {
      const char l = part.letter >= 'a' ? static_cast<char>(part.letter - 32) : part.letter;
      if (c.group[1] == 'v') {
        if (l >= 'A' && l <= 'C') component[l - 'A'] = part.value;
        if (l == 'I' && part.value >= 0 && part.value < 256) {
          const auto byte = [](double v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0)); };
          palette[static_cast<std::size_t>(part.value)] = {byte(component[0]), byte(component[1]), byte(component[2])};
        }
        if (l == 'N') transparent = part.value == 0;
      } else if (c.group[1] == 'p' && l == 'P') {
        if (part.value == 0 && palette_stack.size() < 16) palette_stack.push_back(palette);
        if (part.value == 1 && !palette_stack.empty()) {
          palette = std::move(palette_stack.back());
          palette_stack.pop_back();
        }
      } else if (c.group[1] == 't') {
        if (l == 'H') destination_w = part.value;
        if (l == 'V') destination_h = part.value;
        if (l == 'R') resolution = part.value;
      } else if (c.group[1] == 'r') {
        if (l == 'A') {
          in_block = true;
          row = 0;
          planes.clear();
        }
        if (l == 'C' || l == 'B') in_block = false;
      }
    }
  }

  void show_progress(bool done) {
    if (!options.progress || cr == nullptr) return;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - page_start).count();
    if (!done && seconds < 1) return;
    if (done && !progress_shown) return;
    progress_shown = true;
    std::fprintf(options.err, "\rtvk3-inspect: page %d, %llu commands drawn, %.1f s%s", page, static_cast<unsigned long long>(commands), seconds,
                 done ? "\n" : "");
    std::fflush(options.err);
  }

  bool write_page() {
    end_path();
    if (cr == nullptr) return true;
    show_progress(true);
    bool ok = true;
    cairo_destroy(cr);
    cr = nullptr;
    const int number = options.page != 0 ? 1 : page;
    if (svg_surface != nullptr) {
      cairo_surface_finish(svg_surface);
      ok = cairo_surface_status(svg_surface) == CAIRO_STATUS_SUCCESS;
      cairo_surface_destroy(svg_surface);
      svg_surface = nullptr;
      const std::string file = page_file(options.svg_path, number);
      if (ok && !write_file(file, svg_bytes)) {
        error = "cannot write " + file;
        ok = false;
      }
      svg_bytes.clear();
      svg_bytes.shrink_to_fit();
    }
    if (png_surface != nullptr) {
      std::vector<std::uint8_t> png;
      cairo_surface_flush(png_surface);
      ok = cairo_surface_write_to_png_stream(png_surface, append_bytes, &png) == CAIRO_STATUS_SUCCESS && ok;
      cairo_surface_destroy(png_surface);
      png_surface = nullptr;
      add_png_resolution(png, options.dpi);
      const std::string file = page_file(options.png_path, number);
      if (ok && !write_file(file, png)) {
        error = "cannot write " + file;
        ok = false;
      }
    }
    if (ok) ++written;
    return ok;
  }

  void end_page() {
    if (!write_page() && error.empty()) error = "cannot draw page " + std::to_string(page);
    ++page;
    commands = 0;
  }
};

page_preview::page_preview(preview_options options) : m(std::make_unique<state>()) {
  m->options = std::move(options);
  m->reset_palette();
}

page_preview::~page_preview() {
  if (m->cr != nullptr) cairo_destroy(m->cr);
  if (m->png_surface != nullptr) cairo_surface_destroy(m->png_surface);
  if (m->svg_surface != nullptr) cairo_surface_destroy(m->svg_surface);
}

void page_preview::take(const job_command& c, const raster_setup& raster) {
  if (!m->error.empty()) return;
  ++m->commands;
  if ((m->commands & 0xFFFF) == 0) m->show_progress(false);
  if (c.kind == command_kind::universal_exit) {
    // A job ends its page; what it drew is written.
    if (m->cr != nullptr) m->end_page();
    return;
  }
  if (c.kind == command_kind::mnemonic || c.kind == command_kind::encoded_point || c.kind == command_kind::encoded_pen) {
    m->hpgl2(c);
  } else {
    m->rtl(c, raster);
  }
}

bool page_preview::finish(std::string& error) {
  if (m->error.empty() && m->cr != nullptr) m->end_page();
  if (m->error.empty() && m->written == 0) {
    // A job that draws nothing still shows its empty page.
    if (m->ensure_surface()) m->write_page();
  }
  if (m->error.empty() && m->written == 0)
    m->error = m->options.page != 0 ? "the job has no page " + std::to_string(m->options.page) : "the job sets up no page to draw";
  error = m->error;
  return error.empty();
}

int page_preview::pages_written() const { return m->written; }

}  // namespace tvk3::inspect
