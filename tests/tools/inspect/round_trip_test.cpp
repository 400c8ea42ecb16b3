// The round trip: tvk3-plot writes the job of a picture file through the
// driver module, tvk3-inspect's preview draws that job, and the test draws
// the picture file itself with Cairo, without the module. The share of
// inked pixels that find no pixel of their colour nearby in the other image
// stays small; a fault of placement, rotation, mirroring, colour or a lost
// primitive moves it far above the limit.
//
// How the window of the picture lies on the previewed page: upright (x to
// the right, y up, the origin at the bottom left), on a page wider than high
// and on one higher than wide (set up turned) alike.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "byte_source.h"
#include "job_reader.h"
#include "cairo_image.h"
#include "page_preview.h"

namespace tvk3::inspect::testing {
namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

constexpr double units_per_inch = 1016;  // device units of the window

struct round_trip_case {
  const char* name;
  const char* picture;  // a picture file under the test pictures, or "demo"
  const char* config;   // a sample configuration, or "" for the model's defaults
  double width_mm, height_mm;  // media area
  bool grey;                   // the configuration sends pens in grey
  double dpi;                  // preview resolution
  double limit;                // share of unmatched inked pixels allowed
};

const round_trip_case cases[] = {
    {"demo_on_a0", "demo.json", "", 841, 1189, false, 20, 0.12},
    {"small_sheet_on_a4_in_grey", "small_sheet.json", "group-02.json", 210, 297, true, 100, 0.08},
    {"small_sheet_on_b2_landscape", "small_sheet.json", "group-11.json", 728, 515, false, 100, 0.08},
};

struct image : cairo_image {
  std::uint32_t at(int x, int y) const { return pixel(x, y); }
};

std::uint8_t grey_of(int r, int g, int b) { return static_cast<std::uint8_t>(std::min(255, (r * 30 + g * 59 + b * 11) / 100)); }

void source(cairo_t* cr, const json& colour, bool grey) {
  int r = colour[0], g = colour[1], b = colour[2];
  if (grey) r = g = b = grey_of(r, g, b);
  cairo_set_source_rgb(cr, r / 255.0, g / 255.0, b / 255.0);
}

// Draws the picture's actions as the host hands them to a printer.
void draw_picture(cairo_t* cr, const json& actions, double window_h, bool grey, double dpi) {
  const double s = dpi / units_per_inch;
  cairo_matrix_t to_page;
  cairo_matrix_init(&to_page, s, 0, 0, -s, 0, window_h * s);  // y up
  for (const json& a : actions) {
    const std::string op = a["op"];
    const json r = a.value("rendition", json::object());
    const json colour = a.contains("color") ? a["color"] : r.value("color", json::array({0, 0, 0}));
    const double weight = r.value("line_weight", 0);
    const double width_px = std::max(weight * 0.025 / 25.4 * dpi, 1.0);
    cairo_save(cr);
    cairo_set_matrix(cr, &to_page);
    if (r.contains("contour_clip")) {
      cairo_new_path(cr);
      for (const json& p : r["contour_clip"]) cairo_line_to(cr, p[0].get<double>(), p[1].get<double>());
      cairo_close_path(cr);
      cairo_clip(cr);
    }
    cairo_new_path(cr);
    bool fill = false;
    if (op == "polyline") {
      for (const json& p : a["points"]) cairo_line_to(cr, p[0].get<double>(), p[1].get<double>());
    } else if (op == "polygon") {
      for (const json& p : a["points"]) cairo_line_to(cr, p[0].get<double>(), p[1].get<double>());
      cairo_close_path(cr);
      fill = true;
    } else if (op == "polytriangle") {
      const json& p = a["points"];
      for (std::size_t i = 2; i < p.size(); ++i) {
        cairo_move_to(cr, p[i - 2][0].get<double>(), p[i - 2][1].get<double>());
        cairo_line_to(cr, p[i - 1][0].get<double>(), p[i - 1][1].get<double>());
        cairo_line_to(cr, p[i][0].get<double>(), p[i][1].get<double>());
        cairo_close_path(cr);
      }
      fill = true;
    } else if (op == "dot") {
      const json& p = a["point"];
      cairo_rectangle(cr, p[0].get<double>(), p[1].get<double>(), 3, 3);
      fill = true;
    } else if (op == "arc") {
      const double cx = a["center"][0], cy = a["center"][1], rx = a["radii"][0], ry = a["radii"][1];
      const double start = a["start"], end = a["end"], rot = a["rotation"];
      for (int i = 0; i <= 256; ++i) {
        const double t = start + (end - start) * i / 256;
        cairo_line_to(cr, cx + rx * std::cos(t) * std::cos(rot) - ry * std::sin(t) * std::sin(rot),
                      cy + rx * std::cos(t) * std::sin(rot) + ry * std::sin(t) * std::cos(rot));
      }
    }
    cairo_identity_matrix(cr);
    source(cr, colour, grey);
    if (fill) {
      cairo_fill(cr);
    } else {
      cairo_set_line_width(cr, width_px);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
      cairo_stroke(cr);
    }
    cairo_restore(cr);
  }
}

bool inked(std::uint32_t p) { return ((p >> 16) & 255) < 230 || ((p >> 8) & 255) < 230 || (p & 255) < 230; }

bool near(std::uint32_t a, std::uint32_t b) {
  for (int shift : {16, 8, 0})
    if (std::abs(static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255)) > 72) return false;
  return true;
}

// An inked pixel is matched when the other image has a pixel of its colour
// within two pixels.
double unmatched_share(const image& a, const image& b) {
  const int w = std::min(a.width(), b.width()), h = std::min(a.height(), b.height());
  long long inked_pixels = 0, unmatched = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      for (const auto& [self, other] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
        const std::uint32_t p = self->at(x, y);
        if (!inked(p)) continue;
        ++inked_pixels;
        bool found = false;
        for (int dy = -2; dy <= 2 && !found; ++dy)
          for (int dx = -2; dx <= 2 && !found; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx >= 0 && ny >= 0 && nx < w && ny < h && near(p, other->at(nx, ny))) found = true;
          }
        if (!found) ++unmatched;
      }
    }
  }
  return inked_pixels == 0 ? 1.0 : static_cast<double>(unmatched) / static_cast<double>(inked_pixels);
}

class round_trip : public ::testing::TestWithParam<round_trip_case> {};

TEST_P(round_trip, preview_of_the_job_matches_the_picture) {
  const round_trip_case& c = GetParam();
  const fs::path work = fs::path(TVK3_TEST_WORK) / c.name;
  fs::remove_all(work);
  fs::create_directories(work);
  const std::string job = (work / "job.prn").string();
  std::string command = std::string("\"") + TVK3_PLOT + "\" --quiet -o \"" + job + "\"";
  command += " \"" + std::string(TVK3_PICTURES) + "/" + c.picture + "\"";
  if (*c.config != 0) command += " --config \"" + std::string(TVK3_MODELS) + "/" + c.config + "\"";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  // The preview of the job.
  preview_options options;
  options.png_path = (work / "preview.png").string();
  options.dpi = c.dpi;
  {
    std::string error;
    ASSERT_TRUE(draw_pages(job, options, error)) << error;
  }
  image shown;
  shown.surface = cairo_image_surface_create_from_png(options.png_path.c_str());
  ASSERT_EQ(cairo_surface_status(shown.surface), CAIRO_STATUS_SUCCESS);

  // The picture drawn directly, on a page of the media area's size.
  std::ifstream in(std::string(TVK3_PICTURES) + "/" + c.picture);
  const json pictures = json::parse(in);
  const double window_h = std::round(c.height_mm * units_per_inch / 25.4);
  image expected;
  expected.surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, shown.width(), shown.height());
  cairo_t* cr = cairo_create(expected.surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  draw_picture(cr, pictures["pictures"][0]["actions"], window_h, c.grey, c.dpi);
  cairo_destroy(cr);
  cairo_surface_flush(expected.surface);
  cairo_surface_write_to_png(expected.surface, (work / "expected.png").string().c_str());

  const double share = unmatched_share(shown, expected);
  RecordProperty("unmatched_share", std::to_string(share));
  EXPECT_LT(share, c.limit) << c.name << ": see " << work.string();
  std::printf("%s: unmatched share %.4f\n", c.name, share);
}

// A page drawn in bands of 16 rows, each in its own pass over the job, has
// the pixels of the page drawn in one band: vectors that cross the band
// edges, raster rows split between bands, hatching and the title block.
TEST(round_trip_bands, banded_page_has_the_pixels_of_a_whole_page) {
  const fs::path work = fs::path(TVK3_TEST_WORK) / "bands";
  fs::remove_all(work);
  fs::create_directories(work);
  const std::string job = (work / "job.prn").string();
  const std::string command = std::string("\"") + TVK3_PLOT + "\" --quiet --demo --module \"" + TVK3_NO_PENS_MODULE + "\" --config \"" +
                              TVK3_MODELS + "/../tests/tools/fixtures/config_colour_dither.json\" -o \"" + job + "\"";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  image pages[2];
  const std::size_t budgets[2] = {1, std::size_t{1} << 40};
  for (int i = 0; i < 2; ++i) {
    preview_options options;
    options.png_path = (work / ("page-" + std::to_string(i) + ".png")).string();
    options.dpi = 40;
    options.band_bytes = budgets[i];
    std::string error;
    ASSERT_TRUE(draw_pages(job, options, error)) << error;
    pages[i].surface = cairo_image_surface_create_from_png(options.png_path.c_str());
    ASSERT_EQ(cairo_surface_status(pages[i].surface), CAIRO_STATUS_SUCCESS);
  }
  ASSERT_EQ(pages[0].width(), pages[1].width());
  ASSERT_EQ(pages[0].height(), pages[1].height());
  long long different = 0, inked = 0;
  for (int y = 0; y < pages[0].height(); ++y)
    for (int x = 0; x < pages[0].width(); ++x) {
      different += pages[0].at(x, y) != pages[1].at(x, y) ? 1 : 0;
      inked += pages[1].at(x, y) != 0xFFFFFFu ? 1 : 0;
    }
  EXPECT_EQ(different, 0);
  EXPECT_GT(inked, 1000);
}

// The demo's picture file is the built-in demo: both give the same job.
TEST(round_trip_demo, picture_file_is_the_built_in_demo) {
  const fs::path work = fs::path(TVK3_TEST_WORK) / "demo_file";
  fs::remove_all(work);
  fs::create_directories(work);
  const std::string a = (work / "built_in.prn").string(), b = (work / "file.prn").string();
  ASSERT_EQ(std::system(("\"" + std::string(TVK3_PLOT) + "\" --quiet --demo -o \"" + a + "\"").c_str()), 0);
  ASSERT_EQ(std::system(("\"" + std::string(TVK3_PLOT) + "\" --quiet \"" + TVK3_PICTURES + "/demo.json\" -o \"" + b + "\"").c_str()), 0);
  std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
  const std::string ja((std::istreambuf_iterator<char>(fa)), std::istreambuf_iterator<char>());
  const std::string jb((std::istreambuf_iterator<char>(fb)), std::istreambuf_iterator<char>());
  EXPECT_FALSE(ja.empty());
  EXPECT_TRUE(ja == jb);
}

INSTANTIATE_TEST_SUITE_P(pictures, round_trip, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<round_trip_case>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace tvk3::inspect::testing
