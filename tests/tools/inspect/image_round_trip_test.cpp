// The image round trip: an asymmetric test image (a black border, four
// coloured quadrants and a white letter F) drawn by tvk3-plot through the
// driver module in each raster set-up, as each kind of image, on a page
// wider than high and on one higher than wide; tvk3-inspect's preview of the
// job is compared with the test image placed in its frame by this test,
// from the picture file alone:
//
// - position: both pictures blurred over 9 x 9 pixels (so that dots of
//   ink count as their share), the shift of the preview that matches the
//   placed image best is at most 2 device pixels either way;
// - colour: the mean of each uniform region (a quadrant, the F, the border,
//   each split where the dark bar or the clip crosses it), away from its
//   edges, within 14 levels of what the set-up prints: the colour itself
//   (contone), for colour dithering the share of paper the tone curve
//   leaves (level v prints 255 - curve[v] of 256 cells with ink), and in
//   the monochrome colour system, where the host hands the driver its
//   images as 1-bit halftones, ink in proportion to the grey. Index8
//   images, and every image in the pen-indexed colour system, reach the
//   driver as the nearest entries of the device's palette, which for a
//   printer without pens is a ramp of greys. A turned or mirrored image
//   puts the quadrants' colours in the wrong places and fails.
//
// Transparent images are drawn over a dark bar: where the image is white the
// bar shows, elsewhere the merge control MC1,168 keeps the page and the
// image (destination and source, bit by bit; for dithered ink, the page
// under the share of paper). Clipped images show only inside their triangle.
//
// The preview runs at the device resolution (600 dpi), so a device pixel of
// the picture is a pixel of the preview; the window's origin is the page's
// bottom left corner.
#include <gtest/gtest.h>

#include <cairo.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cairo_image.h"
#include "page_preview.h"

namespace tvk3::inspect::testing {
namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

// The tone curve of dithered printing: entry v is the lightened level of v.
constexpr std::array<int, 256> tone_curve = {
    0,   3,   6,   12,  14,  17,  20,  22,  25,  28,  30,  32,  35,  37,  39,  42,  44,  46,  48,  50,  52,  54,  56,  58,  60,  62,  64,
    66,  68,  70,  72,  73,  75,  77,  79,  80,  82,  84,  85,  87,  89,  90,  92,  93,  95,  97,  98,  100, 101, 102, 104, 105, 107, 108,
    110, 111, 112, 114, 115, 116, 118, 119, 120, 122, 123, 124, 126, 127, 128, 129, 130, 132, 133, 134, 135, 136, 138, 139, 140, 141, 142,
    143, 144, 145, 146, 147, 148, 149, 150, 151, 152, 153, 154, 155, 156, 157, 158, 159, 160, 161, 162, 163, 164, 165, 166, 167, 168, 169,
    170, 170, 171, 172, 173, 174, 175, 176, 177, 178, 178, 179, 180, 181, 182, 183, 183, 184, 185, 186, 187, 188, 188, 189, 190, 191, 191,
    192, 193, 194, 194, 195, 196, 197, 197, 198, 199, 200, 200, 201, 202, 202, 203, 204, 204, 205, 206, 207, 207, 208, 209, 209, 210, 210,
    211, 212, 212, 213, 214, 214, 215, 215, 216, 217, 217, 218, 218, 219, 220, 220, 221, 221, 222, 222, 223, 224, 224, 225, 225, 226, 226,
    227, 227, 228, 228, 229, 229, 230, 230, 231, 231, 232, 232, 233, 233, 234, 234, 235, 235, 236, 236, 237, 237, 238, 238, 239, 239, 239,
    240, 240, 241, 241, 242, 242, 242, 243, 243, 244, 244, 245, 245, 245, 246, 246, 246, 247, 247, 248, 248, 248, 249, 249, 249, 250, 250,
    251, 251, 251, 252, 252, 252, 253, 253, 253, 254, 254, 254, 255};

struct rgb {
  int r = 255, g = 255, b = 255;
};

// The test image: 483 x 320 pixels (a width that is not a whole number of
// bytes of 1-bit pixels), row 0 at the top.
constexpr int image_w = 483, image_h = 320, border = 16;
enum region : int { border_region, red_quadrant, green_quadrant, blue_quadrant, yellow_quadrant, letter_f, region_count };
const std::array<rgb, region_count> region_colour = {{{0, 0, 0}, {255, 0, 0}, {0, 153, 0}, {0, 0, 255}, {255, 204, 0}, {255, 255, 255}}};

int region_at(int c, int r) {
  if (c < border || r < border || c >= image_w - border || r >= image_h - border) return border_region;
  const bool f = (c >= 60 && c < 84 && r >= 40 && r < 136) || (c >= 60 && c < 180 && r >= 40 && r < 64) ||
                 (c >= 60 && c < 150 && r >= 80 && r < 100);
  if (f) return letter_f;
  const bool left = c < image_w / 2, top = r < image_h / 2;
  return top ? (left ? red_quadrant : green_quadrant) : (left ? blue_quadrant : yellow_quadrant);
}

void write_test_image(const std::string& path) {
  const int row_bytes = (image_w * 3 + 3) / 4 * 4;
  std::vector<std::uint8_t> file(54 + static_cast<std::size_t>(row_bytes) * image_h, 0);
  auto put = [&](std::size_t at, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) file[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  file[0] = 'B';
  file[1] = 'M';
  put(2, static_cast<std::uint32_t>(file.size()), 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, image_w, 4);
  put(22, image_h, 4);
  put(26, 1, 2);
  put(28, 24, 2);
  for (int r = 0; r < image_h; ++r) {
    const std::size_t line = 54 + static_cast<std::size_t>(image_h - 1 - r) * static_cast<std::size_t>(row_bytes);
    for (int c = 0; c < image_w; ++c) {
      const rgb p = region_colour[static_cast<std::size_t>(region_at(c, r))];
      file[line + static_cast<std::size_t>(c) * 3] = static_cast<std::uint8_t>(p.b);
      file[line + static_cast<std::size_t>(c) * 3 + 1] = static_cast<std::uint8_t>(p.g);
      file[line + static_cast<std::size_t>(c) * 3 + 2] = static_cast<std::uint8_t>(p.r);
    }
  }
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
}

// Where the image lies in the window (device pixels, y up): its top left
// pixel at (left, top); the frame around it and the bar under the
// transparent image.
constexpr int left = 300, top = 900;
constexpr int bar_low = 620, bar_high = 680, bar_left = 200, bar_right = 879;

// The raster set-ups and how they print a colour; palette_grey: every image
// reaches the driver as entries of the device's palette of greys.
enum class tone { colour, colour_dither, halftone };
struct setup {
  const char* name;
  json raster;
  tone printing;
  bool palette_grey;
};

const setup setups[] = {
    {"rgb_contone", {{"entry", "Color_600dpi"}, {"selector", 0}, {"color_mode", 1}, {"kind", 4}}, tone::colour, false},
    {"colour_dither", {{"entry", "Color_600dpi"}, {"selector", 1}, {"color_mode", 1}, {"kind", 4}}, tone::colour_dither, false},
    {"grey_contone", {{"entry", "Mono_600dpi"}, {"selector", 0}, {"color_mode", 2}, {"kind", 1}}, tone::halftone, false},
    {"mono_dither", {{"entry", "Mono_600dpi"}, {"selector", 1}, {"color_mode", 2}, {"kind", 1}}, tone::halftone, false},
    {"pen_indexed", {{"entry", "255_Virtual_Pens"}, {"selector", 0}, {"color_mode", 0}, {"kind", 3}}, tone::colour_dither, true},
};

enum class kind { bitonal, index8, rgb32, shared, reduced, transparent, clipped };
const std::pair<kind, const char*> kinds[] = {{kind::bitonal, "bitonal"}, {kind::index8, "index8"},
                                              {kind::rgb32, "rgb32"},     {kind::shared, "shared"},
                                              {kind::reduced, "reduced"}, {kind::transparent, "transparent"},
                                              {kind::clipped, "clipped"}};

// The bar is dark grey; the pen-indexed colour system draws it with pen 1
// and the monochrome one with its black pen, both black.
rgb bar_colour_of(const setup& s) { return s.palette_grey || s.printing == tone::halftone ? rgb{0, 0, 0} : rgb{64, 64, 64}; }

struct image_case {
  std::string name;
  const setup* set_up;
  kind what;
  bool wide;  // the page is wider than high
};

std::vector<image_case> all_cases() {
  std::vector<image_case> out;
  for (const setup& s : setups)
    for (const auto& [k, kind_name] : kinds)
      for (const bool wide : {true, false})
        out.push_back({std::string(s.name) + "_" + kind_name + (wide ? "_wide" : "_long"), &s, k, wide});
  return out;
}

int grey_of(const rgb& c) { return std::min(255, (c.r * 30 + c.g * 59 + c.b * 11) / 100); }

// The paper a dithered level leaves: 255 - curve[v] of 256 cells get ink.
double paper(int v) { return 1.0 - (255.0 - tone_curve[static_cast<std::size_t>(v)]) / 256.0; }

// What the set-up prints for a source colour s over the page colour d;
// merged: MC1,168 (d and s), else the source covers the page.
std::array<double, 3> printed(tone t, rgb s, rgb d, bool merged) {
  if (t == tone::halftone) s.r = s.g = s.b = grey_of(s);
  const int sv[3] = {s.r, s.g, s.b}, dv[3] = {d.r, d.g, d.b};
  std::array<double, 3> out{};
  for (int k = 0; k < 3; ++k) {
    const double page = merged ? dv[k] : 255;
    const auto i = static_cast<std::size_t>(k);
    if (t == tone::colour_dither) {
      out[i] = page * paper(sv[k]);
    } else if (t == tone::halftone) {
      out[i] = page * sv[k] / 255.0;
    } else {
      out[i] = merged ? (dv[k] & sv[k]) : sv[k];
    }
  }
  return out;
}

struct expected_pixel {
  int label = -1;  // -1: outside the image
  std::array<double, 3> colour{};
};

// Each case runs in a folder of its own (ctest runs them side by side).
class image_round_trip : public ::testing::TestWithParam<image_case> {
 public:
  static fs::path work_root() { return fs::path(TVK3_TEST_WORK) / "image_round_trip"; }
};

json picture_of(const image_case& c, const std::string& image_file) {
  json actions = json::array();
  // The frame, 20 pixels around the image.
  actions.push_back({{"op", "polyline"},
                     {"points", json::array({json::array({left - 20, top + 20}), json::array({left + image_w + 19, top + 20}),
                                             json::array({left + image_w + 19, top - image_h - 19}),
                                             json::array({left - 20, top - image_h - 19}), json::array({left - 20, top + 20})})},
                     {"rendition", {{"color", json::array({0, 0, 0})}, {"index", 1}, {"line_weight", 2}}}});
  if (c.what == kind::transparent) {
    const rgb bar = bar_colour_of(*c.set_up);
    actions.push_back({{"op", "polygon"},
                       {"points", json::array({json::array({bar_left, bar_low}), json::array({bar_right, bar_low}),
                                               json::array({bar_right, bar_high}), json::array({bar_left, bar_high})})},
                       {"rendition", {{"color", json::array({bar.r, bar.g, bar.b})}, {"index", 1}}}});
  }
  json image;
  switch (c.what) {
    case kind::bitonal:
    case kind::index8:
    case kind::rgb32:
      image = {{"op", "image"},
               {"kind", c.what == kind::bitonal ? "bitonal" : c.what == kind::index8 ? "index8" : "rgb32"},
               {"start", json::array({left, top})},
               {"end", json::array({left + image_w - 1, top - image_h + 1})},
               {"file", image_file}};
      break;
    default:
      image = {{"op", "shared_image"}, {"point", json::array({left, top})}, {"file", image_file}};
      if (c.what == kind::transparent) image["transparent_background"] = true;
      if (c.what == kind::clipped)
        image["clip"] = json::array({json::array({left, top}), json::array({left + image_w, top}), json::array({left, top - image_h})});
      break;
  }
  actions.push_back(image);
  return {{"pictures", json::array({{{"actions", actions}}})}};
}

json config_of(const image_case& c) {
  json raster = c.set_up->raster;
  raster["resolution"] = json::array({600, 600});
  // Image mode 6 draws shared images at full size; mode 1 at quality 50 reduces them tenfold.
  const int mode = c.what == kind::reduced ? 1 : 6;
  raster["image_modes"] = json::array({mode, mode});
  raster["quality"] = 50;
  raster["merge"] = false;
  json media = {{"area", c.wide ? json::array({0, 80, 0, 50}) : json::array({0, 50, 0, 80})}, {"settings_flag", true}};
  return {{"media", media}, {"raster", raster}};
}

struct image : cairo_image {
  rgb at(int x, int y) const {
    const std::uint32_t p = pixel(x, y);
    return {static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255), static_cast<int>(p & 255)};
  }
};

TEST_P(image_round_trip, preview_shows_the_image_as_placed) {
  const image_case& c = GetParam();
  const fs::path work = work_root() / c.name;
  fs::remove_all(work);
  fs::create_directories(work);
  const std::string picture = (work / "picture.json").string(), config = (work / "config.json").string();
  const std::string job = (work / "job.prn").string();
  const std::string image_file = (work / "test-image.bmp").string();
  write_test_image(image_file);
  std::ofstream(picture) << picture_of(c, image_file).dump();
  std::ofstream(config) << config_of(c).dump();
  const std::string command = std::string("\"") + TVK3_PLOT + "\" --quiet --module \"" + TVK3_NO_PENS_MODULE + "\" --config \"" + config +
                              "\" -o \"" + job + "\" \"" + picture + "\"";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  preview_options options;
  options.png_path = (work / "preview.png").string();
  options.dpi = 600;
  std::string error;
  ASSERT_TRUE(draw_pages(job, options, error)) << error;
  image shown;
  shown.surface = cairo_image_surface_create_from_png(options.png_path.c_str());
  ASSERT_EQ(cairo_surface_status(shown.surface), CAIRO_STATUS_SUCCESS);

  // The placed image: window pixel (x, y) is preview pixel (x, height - 1 - y).
  const int height = shown.height();
  const int x0 = left - 40, x1 = left + image_w + 40, y0 = height - 1 - (top + 40), y1 = height - 1 - (top - image_h - 40);
  ASSERT_GE(x0, 0);
  ASSERT_GE(y0, 0);
  ASSERT_LE(x1, shown.width());
  ASSERT_LE(y1, height);
  const bool merged = c.what == kind::transparent;
  const tone t = c.set_up->printing;
  const int w = x1 - x0, h = y1 - y0;
  std::vector<expected_pixel> expected(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  auto at = [&](int x, int y) -> expected_pixel& { return expected[static_cast<std::size_t>(y - y0) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x - x0)]; };
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const int wy = height - 1 - y;  // window y
      const int col = x - left, row = top - wy;
      if (col < 0 || row < 0 || col >= image_w || row >= image_h) continue;
      const bool on_bar = merged && wy >= bar_low && wy <= bar_high;
      const bool inside_clip = c.what != kind::clipped || static_cast<double>(col) / image_w + static_cast<double>(row) / image_h < 1.0;
      const int reg = region_at(col, row);
      rgb source = region_colour[static_cast<std::size_t>(reg)];
      if (c.what == kind::bitonal) {
        source = grey_of(source) < 128 ? rgb{0, 0, 0} : rgb{255, 255, 255};
      } else if (c.what == kind::index8 || c.set_up->palette_grey) {
        source.r = source.g = source.b = grey_of(source);
      }
      expected_pixel& e = at(x, y);
      e.label = reg * 4 + (on_bar ? 1 : 0) + (inside_clip ? 0 : 2);
      e.colour = inside_clip ? printed(t, source, on_bar ? bar_colour_of(*c.set_up) : rgb{}, merged) : std::array<double, 3>{255, 255, 255};
    }
  }

  // Position: the shift of the blurred preview that best matches the blurred placed image.
  const int reduction = c.what == kind::reduced ? 10 : 1;
  {
    const int reach = 8, radius = 4, shift = 4;
    const int bx0 = left - reach, bx1 = left + image_w + reach, by0 = height - 1 - (top + reach), by1 = height - 1 - (top - image_h - reach);
    // Summed-area tables of the grey of both pictures over the search area.
    const int ax0 = bx0 - radius - shift, ay0 = by0 - radius - shift, aw = bx1 - bx0 + 2 * (radius + shift), ah = by1 - by0 + 2 * (radius + shift);
    auto table = [&](bool preview) {
      std::vector<double> sums(static_cast<std::size_t>(aw + 1) * static_cast<std::size_t>(ah + 1), 0);
      for (int y = 0; y < ah; ++y)
        for (int x = 0; x < aw; ++x) {
          const int px = ax0 + x, py = ay0 + y;
          double v = 255;
          if (preview) {
            const rgb p = shown.at(px, py);
            v = (p.r + p.g + p.b) / 3.0;
          } else if (px >= x0 && py >= y0 && px < x1 && py < y1 && at(px, py).label >= 0) {
            const auto& e = at(px, py).colour;
            v = (e[0] + e[1] + e[2]) / 3;
          } else if (merged && height - 1 - py >= bar_low && height - 1 - py <= bar_high && px >= bar_left && px <= bar_right) {
            v = (bar_colour_of(*c.set_up).r + bar_colour_of(*c.set_up).g + bar_colour_of(*c.set_up).b) / 3.0;
          }
          const std::size_t i = static_cast<std::size_t>(y + 1) * static_cast<std::size_t>(aw + 1) + static_cast<std::size_t>(x + 1);
          sums[i] = v + sums[i - 1] + sums[i - static_cast<std::size_t>(aw + 1)] - sums[i - static_cast<std::size_t>(aw + 1) - 1];
        }
      return sums;
    };
    const std::vector<double> tp = table(true), te = table(false);
    auto box = [&](const std::vector<double>& sums, int px, int py) {
      const int x = px - ax0 - radius, y = py - ay0 - radius, n = 2 * radius + 1;
      auto v = [&](int xx, int yy) { return sums[static_cast<std::size_t>(yy) * static_cast<std::size_t>(aw + 1) + static_cast<std::size_t>(xx)]; };
      return (v(x + n, y + n) - v(x, y + n) - v(x + n, y) + v(x, y)) / (n * n);
    };
    double best = 1e300;
    int best_dx = 0, best_dy = 0;
    for (int dy = -shift; dy <= shift; ++dy)
      for (int dx = -shift; dx <= shift; ++dx) {
        double d = 0;
        for (int y = by0; y < by1; y += 2)
          for (int x = bx0; x < bx1; x += 2) d += std::fabs(box(tp, x + dx, y + dy) - box(te, x, y));
        if (d < best) {
          best = d;
          best_dx = dx;
          best_dy = dy;
        }
      }
    EXPECT_TRUE(std::abs(best_dx) <= 2 && std::abs(best_dy) <= 2)
        << c.name << ": the preview matches the placed image best when shifted by " << best_dx << "," << best_dy << " pixels (see "
        << work.string() << ")";
  }

  // Colour: the mean of each region, away from its edges.
  const int margin = 3 + reduction + (reduction > 1 ? 2 : 0);
  struct sum {
    double v[3] = {0, 0, 0};
    double want[3] = {0, 0, 0};
    long long n = 0;
  };
  std::map<int, sum> regions;
  for (int y = y0 + margin; y < y1 - margin; ++y) {
    for (int x = x0 + margin; x < x1 - margin; ++x) {
      const expected_pixel& e = at(x, y);
      if (e.label < 0) continue;
      bool uniform = true;
      for (const int dy : {-margin, 0, margin})
        for (const int dx : {-margin, 0, margin}) uniform = uniform && at(x + dx, y + dy).label == e.label;
      if (!uniform) continue;
      sum& s = regions[e.label];
      const rgb p = shown.at(x, y);
      s.v[0] += p.r;
      s.v[1] += p.g;
      s.v[2] += p.b;
      for (int k = 0; k < 3; ++k) s.want[k] += e.colour[static_cast<std::size_t>(k)];
      ++s.n;
    }
  }
  static const char* const region_names[] = {"border", "red quadrant", "green quadrant", "blue quadrant", "yellow quadrant", "letter F"};
  int compared = 0;
  for (const auto& [label, s] : regions) {
    if (s.n < 64) continue;
    ++compared;
    for (int k = 0; k < 3; ++k) {
      const double mean = s.v[k] / static_cast<double>(s.n), want = s.want[k] / static_cast<double>(s.n);
      EXPECT_NEAR(mean, want, 14.0) << c.name << ": " << region_names[label / 4] << ((label & 1) != 0 ? " over the bar" : "")
                                    << ((label & 2) != 0 ? " outside the clip" : "") << ", component " << "RGB"[k] << " (see "
                                    << work.string() << ")";
    }
  }
  EXPECT_GE(compared, c.what == kind::reduced ? 4 : 5) << c.name;  // reduced: the border and the F are too thin for the margin
}

INSTANTIATE_TEST_SUITE_P(cases, image_round_trip, ::testing::ValuesIn(all_cases()),
                         [](const ::testing::TestParamInfo<image_case>& i) { return i.param.name; });

}  // namespace
}  // namespace tvk3::inspect::testing
