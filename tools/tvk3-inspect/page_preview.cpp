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
#include "png_stream.h"
#include "raster_placement.h"

namespace tvk3::inspect {
namespace {

constexpr double plotter_units_per_inch = 1016;
constexpr double pi = 3.14159265358979323846;
constexpr std::size_t max_path_points = 20000;     // a long polyline is stroked in pieces
constexpr std::size_t max_polygon_points = 1000000;  // polygon buffer limit
constexpr std::int64_t max_raster_width = 1 << 20;  // source pixels of a row that are drawn
constexpr int max_page_width_px = 32767;              // the widest band Cairo can draw

// Raster operation codes: 252 (source or pattern), 168 (destination and
// (source or pattern)), the codes MC0 and MC1 give.
constexpr int rop_source = 252;
constexpr int rop_merge = 168;

// A raster operation of three operands on 0xRRGGBB words, bit by bit: bit k
// of the code is the result for pattern bit (k >> 2), source bit (k >> 1 & 1)
// and destination bit (k & 1).
std::uint32_t raster_operation(int code, std::uint32_t d, std::uint32_t s, std::uint32_t p) {
  std::uint32_t out = 0;
  for (int k = 0; k < 8; ++k) {
    if (((code >> k) & 1) == 0) continue;
    out |= ((k & 4) != 0 ? p : ~p) & ((k & 2) != 0 ? s : ~s) & ((k & 1) != 0 ? d : ~d);
  }
  return out & 0xFFFFFFu;
}

constexpr std::uint32_t white_word = 0xFFFFFFu;
constexpr std::uint32_t skipped = 0x1000000u;  // a source pixel that leaves the page as it is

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

// What one pass over the job builds up as it reads; every pass starts from
// it anew.
struct pass_state {
  double scale = 0;  // pixels per plotter unit
  int page = 1;      // the page being read
  page_geometry geometry;
  pen_table pens;

  // The band surface, made at the target page's first mark.
  cairo_surface_t* png_surface = nullptr;
  cairo_surface_t* svg_surface = nullptr;
  cairo_t* cr = nullptr;
  std::uint64_t commands = 0;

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
  raster_placement placement;
  std::vector<pen_table::palette> palette_stack;
  double component[3] = {0, 0, 0};
  std::uint64_t configurations_seen = 0;
  bool source_transparent = true;   // ESC*v#N (and TR): white source pixels leave the page as it is
  bool pattern_transparent = true;  // ESC*v#O
  int rop = rop_source;             // MC
  std::uint32_t foreground = 0;     // ESC*v#S: the pattern's colour (solid)
  std::vector<std::vector<std::uint8_t>> planes;
  std::vector<std::uint32_t> row_colours;
  // Which source column each pixel column of the page shows (-1: none), for
  // the block that starts at block_key.
  std::vector<std::int32_t> column_of;
  int first_column_px = 0;
  std::uint64_t block_key = 0, column_key = ~std::uint64_t{0};
};

}  // namespace

struct page_preview::state : pass_state {
  preview_options options;
  int written = 0;
  std::string error;
  std::vector<std::uint8_t> svg_bytes;

  // Banding: each pass draws one band of the target page.
  int target_page = 1;
  int band = 0;
  int band_top = 0;      // the band's first pixel row on the page
  int band_rows = 0;     // pixel rows of a band
  int width_px = 0, height_px = 0;
  bool stop = false;        // the pass has drawn its band; the rest of the job changes nothing of it
  bool page_done = false;   // the target page is complete
  png_stream png;
  std::chrono::steady_clock::time_point page_start;
  bool progress_shown = false;

  bool drawing_this_page() const { return page == target_page; }

  // The page is shown as the sheet lies with RTL's logical page turned by a
  // half turn: its first row at the bottom, its first column at the right.
  // Pixels of the band: x to the right, y down from the band's top.
  frame_point sheet_to_pixels(frame_point sheet) const {
    return {(geometry.sheet_width() - sheet.x) * scale, (geometry.sheet_length() - sheet.y) * scale - band_top};
  }
  frame_point to_pixels(double ux, double uy) const { return sheet_to_pixels(geometry.to_sheet(ux, uy)); }

  // Starts a pass from the job's first byte.
  void begin_pass() {
    static_cast<pass_state&>(*this) = pass_state{};
    stop = false;
  }

  // Makes the band's surface at the first mark of the target page.
  bool ensure_surface() {
    if (cr != nullptr) return true;
    if (stop || !drawing_this_page() || !geometry.has_page()) return false;
    scale = options.dpi / plotter_units_per_inch;
    const double w = std::ceil(geometry.sheet_width() * scale), h = std::ceil(geometry.sheet_length() * scale);
    const bool svg = !options.svg_path.empty();
    if (!(w <= max_page_width_px && w * h <= 4.0e9) || (svg && !(w * h <= 4.0e8))) {
      error = "page " + std::to_string(page) + " is too large to draw at " + std::to_string(static_cast<int>(options.dpi)) + " dpi";
      return false;
    }
    width_px = std::max(1, to_int(w));
    height_px = std::max(1, to_int(h));
    if (svg) {
      band_rows = height_px;
      svg_bytes.clear();
      svg_surface = cairo_svg_surface_create_for_stream(append_bytes, &svg_bytes, width_px * 72.0 / options.dpi,
                                                        height_px * 72.0 / options.dpi);
      cr = cairo_create(svg_surface);
      cairo_scale(cr, 72.0 / options.dpi, 72.0 / options.dpi);
    } else {
      const std::size_t row_bytes = static_cast<std::size_t>(width_px) * 4;
      band_rows = static_cast<int>(std::min<std::size_t>(std::max<std::size_t>(options.band_bytes / row_bytes, 16), static_cast<std::size_t>(height_px)));
      png_surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width_px, std::min(band_rows, height_px - band_top));
      cr = cairo_create(png_surface);
    }
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
      error = "cannot make a drawing surface for page " + std::to_string(page);
      return false;
    }
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    if (band == 0) {
      page_start = std::chrono::steady_clock::now();
      progress_shown = false;
    }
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
        rop = rop_source;
        source_transparent = true;
      }
      return;
    }
    if (c.is("PS") || c.is("IP") || c.is("IR") || c.is("SC") || c.is("RO")) {
      end_path();
      geometry.apply(c);
      return;
    }
    if (c.is("MC") || c.is("TR")) return merge_and_transparency(c);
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

  // The colour of source pixel i of the row in the configuration in effect,
  // or skipped when the source transparency leaves it out.
  void row_colours_of(const raster_setup& r, std::int64_t width) {
    row_colours.resize(static_cast<std::size_t>(width));
    const auto byte_at = [&](std::size_t plane, std::size_t i) -> unsigned {
      return plane < planes.size() && i < planes[plane].size() ? planes[plane][i] : 0u;
    };
    const auto bit_at = [&](std::size_t plane, std::size_t i) -> unsigned { return (byte_at(plane, i / 8) >> (7 - i % 8)) & 1u; };
    const bool cmy = r.colour_space() == 1;
    const int encoding = r.encoding();
    const std::size_t index_planes =
        r.configured ? static_cast<std::size_t>(r.bits_per_index()) : std::min<std::size_t>(planes.size(), 8);
    const auto& palette = pens.colors();
    for (std::int64_t x = 0; x < width; ++x) {
      const auto i = static_cast<std::size_t>(x);
      std::uint32_t colour = 0;
      if (encoding == raster_setup::direct_by_pixel) {
        colour = (byte_at(0, 3 * i) << 16) | (byte_at(0, 3 * i + 1) << 8) | byte_at(0, 3 * i + 2);
        if (cmy) colour ^= white_word;
      } else if (encoding == raster_setup::direct_by_plane) {
        colour = (bit_at(0, i) != 0 ? 0xFF0000u : 0) | (bit_at(1, i) != 0 ? 0xFF00u : 0) | (bit_at(2, i) != 0 ? 0xFFu : 0);
        if (cmy) colour ^= white_word;
      } else {
        unsigned index = 0;
        if (encoding == raster_setup::indexed_by_pixel) {
          const auto bits = static_cast<std::size_t>(r.bits_per_index());
          const std::size_t at = i * bits;
          const unsigned byte = byte_at(0, at / 8);
          index = (byte >> (8 - bits - at % 8)) & ((1u << bits) - 1);
        } else {
          // Indexed by plane: plane 1 holds the index's least significant bit.
          for (std::size_t k = 0; k < index_planes; ++k) index |= bit_at(k, i) << k;
        }
        const pen_color c = palette[index % pen_table::max_pens];
        colour = (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
      }
      if (colour == white_word && source_transparent) colour |= skipped;
      row_colours[i] = colour;
    }
  }

  // Which source column every pixel column shows for the open block: a
  // pixel shows the column its centre lies in.
  void map_columns(const raster_block& b) {
    column_key = block_key;
    const double x0 = (geometry.sheet_width() - b.a0) * scale, step = b.column * scale;
    const auto left_edge = [&](std::int64_t c) { return std::floor(x0 - static_cast<double>(c + 1) * step - 0.5) + 1; };
    const auto right_edge = [&](std::int64_t c) { return std::floor(x0 - static_cast<double>(c) * step - 0.5); };
    const std::int64_t width = std::min<std::int64_t>(b.width, max_raster_width);
    column_of.clear();
    if (width <= 0 || !(step > 0)) return;
    const double first = std::max(0.0, left_edge(width - 1)), last = std::min(static_cast<double>(width_px - 1), right_edge(0));
    if (!(first <= last)) return;
    first_column_px = static_cast<int>(first);
    column_of.assign(static_cast<std::size_t>(last - first) + 1, -1);
    for (std::int64_t c = 0; c < width; ++c) {
      const double lo = std::max(first, left_edge(c)), hi = std::min(last, right_edge(c));
      for (double j = lo; j <= hi; ++j) column_of[static_cast<std::size_t>(j - first)] = static_cast<std::int32_t>(c);
    }
  }

  // A raster row, decoded from its planes, onto the page where the block
  // puts it.
  void draw_row(const raster_setup& r) {
    if (!placement.block_open() || !ensure_surface()) return;
    const raster_block& b = placement.block();
    const std::int64_t k = placement.row();
    if (b.width <= 0 || (b.height > 0 && k >= b.height) || !(b.row > 0) || !(b.column > 0)) return;
    const std::int64_t width = std::min<std::int64_t>(b.width, max_raster_width);
    // Pixel rows whose centres lie in the row, within the band.
    const double y0 = (geometry.sheet_length() - b.f0) * scale - band_top, step = b.row * scale;
    const double top = std::floor(y0 - static_cast<double>(k + 1) * step - 0.5) + 1, bottom = std::floor(y0 - static_cast<double>(k) * step - 0.5);
    if (svg_surface != nullptr) {
      draw_row_vector(r, b, k, width);
      return;
    }
    const int band_height = cairo_image_surface_get_height(png_surface);
    const double from = std::max(0.0, top), to = std::min(static_cast<double>(band_height - 1), bottom);
    if (!(from <= to)) return;
    row_colours_of(r, width);
    if (column_key != block_key) map_columns(b);
    if (column_of.empty()) return;
    cairo_surface_flush(png_surface);
    unsigned char* data = cairo_image_surface_get_data(png_surface);
    const int stride = cairo_image_surface_get_stride(png_surface);
    const std::uint32_t pattern = foreground;
    const bool pattern_leaves = pattern == white_word && pattern_transparent;
    for (int y = static_cast<int>(from); y <= static_cast<int>(to); ++y) {
      auto* line = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride) + first_column_px;
      for (std::size_t j = 0; j < column_of.size(); ++j) {
        const std::int32_t c = column_of[j];
        if (c < 0) continue;
        const std::uint32_t s = row_colours[static_cast<std::size_t>(c)];
        if ((s & skipped) != 0 || pattern_leaves) continue;
        const std::uint32_t d = line[j] & white_word;
        const std::uint32_t out = (rop == rop_source && pattern == 0) ? s : raster_operation(rop, d, s, pattern);
        line[j] = 0xFF000000u | out;
      }
    }
    cairo_surface_mark_dirty_rectangle(png_surface, first_column_px, static_cast<int>(from), static_cast<int>(column_of.size()),
                                       static_cast<int>(to - from) + 1);
  }

  // The SVG preview draws a row as a small image (without raster operations).
  void draw_row_vector(const raster_setup& r, const raster_block& b, std::int64_t k, std::int64_t width) {
    row_colours_of(r, width);
    cairo_surface_t* line = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(width), 1);
    if (cairo_surface_status(line) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(line);
      return;
    }
    cairo_surface_flush(line);
    auto* pixels = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(line));
    for (std::int64_t x = 0; x < width; ++x) {
      const std::uint32_t s = row_colours[static_cast<std::size_t>(x)];
      pixels[x] = (s & skipped) != 0 ? 0u : (0xFF000000u | s);
    }
    cairo_surface_mark_dirty(line);
    const frame_point corner = sheet_to_pixels({b.a0, b.f0 + b.row * static_cast<double>(k + 1)});
    cairo_save(cr);
    cairo_translate(cr, corner.x, corner.y);
    cairo_scale(cr, -b.column * scale, b.row * scale);
    cairo_set_source_surface(cr, line, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_rectangle(cr, 0, 0, static_cast<double>(width), 1);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_surface_destroy(line);
  }

  // A configuration that was taken replaces the palette by its default one.
  void default_palette(const raster_setup& r) {
    configurations_seen = r.configurations;
    const int encoding = r.encoding();
    if (encoding != raster_setup::indexed_by_plane && encoding != raster_setup::indexed_by_pixel) return;
    static constexpr std::array<std::uint32_t, 8> rgb_order = {0x000000, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    const int bits = r.bits_per_index();
    for (int i = 0; i < pen_table::max_pens; ++i) {
      std::uint32_t c = 0;
      if (bits == 1) {
        c = i == 0 ? white_word : 0;
      } else if (i < (1 << bits) && i < 8) {
        c = r.colour_space() == 1 ? (rgb_order[static_cast<std::size_t>(i)] ^ white_word) : rgb_order[static_cast<std::size_t>(i)];
      }
      pens.set_color(i, {static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8), static_cast<std::uint8_t>(c)});
    }
  }

  // A palette entry's component as a byte: the configuration's bits per
  // primary give its range; device CMY counts ink.
  std::uint8_t component_byte(const raster_setup& r, int k, double v) const {
    const bool indexed = r.encoding() == raster_setup::indexed_by_plane || r.encoding() == raster_setup::indexed_by_pixel;
    const double top = r.configured && indexed ? std::ldexp(1.0, r.bits_per_primary(k)) - 1 : 255;
    const double f = std::clamp(v / top, 0.0, 1.0);
    const auto b = static_cast<std::uint8_t>(std::lround(f * 255));
    return r.colour_space() == 1 ? static_cast<std::uint8_t>(255 - b) : b;
  }

  void rtl(const job_command& c, const raster_setup& r) {
    if (r.configurations != configurations_seen) default_palette(r);
    if (c.kind == command_kind::raster_row) {
      if (static_cast<std::size_t>(c.plane) >= planes.size() && planes.size() < 64) planes.resize(static_cast<std::size_t>(c.plane) + 1);
      if (static_cast<std::size_t>(c.plane) < planes.size()) planes[static_cast<std::size_t>(c.plane)].assign(c.decoded.begin(), c.decoded.end());
      if (c.last_plane) {
        planes.resize(static_cast<std::size_t>(c.plane) + 1);
        draw_row(r);
        for (auto& plane : planes) plane.clear();
      }
      placement.take(c, geometry);
      return;
    }
    placement.take(c, geometry);
    if (c.kind != command_kind::escape) return;
    if (c.group[0] == '%' && !c.parts.empty() && c.parts.back().letter == 'A') {
      end_path();
      return;
    }
    if (c.group[0] == 'E' && c.group[1] == 0) {
      pens.reset();
      palette_stack.clear();
      source_transparent = pattern_transparent = true;
      rop = rop_source;
      foreground = 0;
      return;
    }
    if (c.group[0] != '*') return;
    for (const escape_part& part : c.parts) {
      const char l = part.letter >= 'a' ? static_cast<char>(part.letter - 32) : part.letter;
      if (c.group[1] == 'v') {
        if (l >= 'A' && l <= 'C') component[l - 'A'] = part.value;
        if (l == 'I' && part.value >= 0 && part.value < pen_table::max_pens) {
          pens.set_color(static_cast<int>(part.value),
                         {component_byte(r, 0, component[0]), component_byte(r, 1, component[1]), component_byte(r, 2, component[2])});
          component[0] = component[1] = component[2] = 0;
        }
        if (l == 'N') source_transparent = part.value == 0;
        if (l == 'O') pattern_transparent = part.value == 0;
        if (l == 'S' && part.value >= 0 && part.value < pen_table::max_pens) {
          const pen_color f = pens.color(static_cast<int>(part.value));
          foreground = (std::uint32_t{f.r} << 16) | (std::uint32_t{f.g} << 8) | f.b;
        }
      } else if (c.group[1] == 'p' && l == 'P') {
        if (part.value == 0 && palette_stack.size() < 16) palette_stack.push_back(pens.colors());
        if (part.value == 1 && !palette_stack.empty()) {
          pens.set_colors(palette_stack.back());
          palette_stack.pop_back();
        }
      } else if (c.group[1] == 'r' && l == 'A') {
        ++block_key;
        planes.clear();
      }
    }
  }

  // MC and TR: the raster operation and the source transparency they share with RTL.
  void merge_and_transparency(const job_command& c) {
    const auto& p = c.params;
    if (c.is("MC")) {
      const bool on = !p.empty() && p[0] != 0;
      rop = !on ? rop_source : (p.size() >= 2 && p[1] >= 0 && p[1] <= 255 ? to_int(p[1]) : rop_merge);
    } else {
      source_transparent = p.empty() || p[0] != 0;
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

  // Writes the band drawn in this pass; the page's file is complete after its last band.
  bool write_band() {
    end_path();
    if (cr == nullptr) return true;
    const int number = options.page != 0 ? 1 : page;
    bool ok = true;
    cairo_destroy(cr);
    cr = nullptr;
    if (svg_surface != nullptr) {
      show_progress(true);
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
      page_done = true;
      if (ok) ++written;
      return ok;
    }
    cairo_surface_flush(png_surface);
    const std::string file = page_file(options.png_path, number);
    if (band == 0 && !png.open(file, width_px, height_px, options.dpi)) {
      error = "cannot write " + file;
      ok = false;
    }
    const int rows = cairo_image_surface_get_height(png_surface);
    const unsigned char* data = cairo_image_surface_get_data(png_surface);
    const int stride = cairo_image_surface_get_stride(png_surface);
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width_px) * 3);
    for (int y = 0; ok && y < rows; ++y) {
      const auto* line = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
      for (int x = 0; x < width_px; ++x) {
        rgb[static_cast<std::size_t>(x) * 3] = static_cast<std::uint8_t>(line[x] >> 16);
        rgb[static_cast<std::size_t>(x) * 3 + 1] = static_cast<std::uint8_t>(line[x] >> 8);
        rgb[static_cast<std::size_t>(x) * 3 + 2] = static_cast<std::uint8_t>(line[x]);
      }
      ok = png.write_row(rgb);
      if (!ok) error = "cannot write " + file;
    }
    cairo_surface_destroy(png_surface);
    png_surface = nullptr;
    ++band;
    band_top += rows;
    if (ok && band_top >= height_px) {
      show_progress(true);
      ok = png.close();
      if (!ok) error = "cannot write " + file;
      if (ok) ++written;
      page_done = true;
    }
    return ok;
  }

  // A page ends. The target page's band is written; when that completes the
  // page, the pass goes on with the next page, else it is over and the next
  // pass draws the page's next band.
  void end_page() {
    if (cr != nullptr) {
      if (!write_band() && error.empty()) error = "cannot draw page " + std::to_string(page);
      if (page_done) {
        page_done = false;
        band = 0;
        band_top = 0;
        if (options.page != 0) {
          stop = true;  // the one page asked for is written
        } else {
          target_page = page + 1;
        }
      } else {
        stop = true;
      }
    } else if (page == target_page && options.page == 0) {
      target_page = page + 1;  // a page without a mark has no file; the next one is drawn
    }
    ++page;
    commands = 0;
  }

  // Called when a pass has read what it needs: true when another pass over
  // the job is needed.
  bool next_pass() {
    if (!error.empty()) return false;
    if (!stop && cr != nullptr) end_page();  // the job ended inside the target page
    if (!error.empty() || !stop) return false;
    if (band == 0) return false;  // stopped after the page asked for, not inside a page
    begin_pass();
    return true;
  }

  // An empty page for a job that draws nothing: every band white.
  void write_empty_page() {
    target_page = page;
    band = 0;
    band_top = 0;
    stop = false;
    while (error.empty() && !page_done && ensure_surface()) write_band();
  }
};

page_preview::page_preview(preview_options options) : m(std::make_unique<state>()) {
  m->options = std::move(options);
  if (m->options.page != 0) m->target_page = m->options.page;
}

page_preview::~page_preview() {
  if (m->cr != nullptr) cairo_destroy(m->cr);
  if (m->png_surface != nullptr) cairo_surface_destroy(m->png_surface);
  if (m->svg_surface != nullptr) cairo_surface_destroy(m->svg_surface);
}

void page_preview::take(const job_command& c, const raster_setup& raster) {
  if (!m->error.empty() || m->stop) return;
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

bool page_preview::pass_done() const { return m->stop || !m->error.empty(); }

bool page_preview::next_pass() { return m->next_pass(); }

bool page_preview::finish(std::string& error) {
  if (m->error.empty() && m->cr != nullptr) m->end_page();
  if (m->error.empty() && m->written == 0 && m->options.page == 0) {
    // A job that draws nothing still shows its empty page.
    m->page = 1;
    m->write_empty_page();
  }
  if (m->error.empty() && m->written == 0)
    m->error = m->options.page != 0 ? "the job has no page " + std::to_string(m->options.page) : "the job sets up no page to draw";
  error = m->error;
  return error.empty();
}

int page_preview::pages_written() const { return m->written; }

bool draw_pages(const std::string& job_path, const preview_options& options, std::string& error) {
  page_preview preview(options);
  do {
    job_reader reader(byte_source::open_file(job_path));
    job_command c;
    while (!preview.pass_done() && reader.next(c)) preview.take(c, reader.raster());
    if (reader.source_failed()) {
      error = "reading " + job_path + " failed";
      return false;
    }
  } while (preview.next_pass());
  return preview.finish(error);
}

}  // namespace tvk3::inspect
