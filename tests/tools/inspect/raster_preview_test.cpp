// The preview reads RTL by the published rules: small jobs written by hand,
// drawn at 72 dpi, where one source pixel of a block scaled to 10 decipoints
// per pixel is exactly one pixel of the preview. Each case names the pixels
// it expects.
//
// The pages: PS1016,2032 is wider than long, so its X axis runs across the
// sheet and the preview shows the frame as it is (x right, y up): the block
// at the pen position (1016, 508) has its first pixel just left of and
// below preview pixel (72, 36) and runs to the left, its rows upwards.
// PS2032,1016 is longer than wide: X runs along the sheet, the preview is
// 72 wide and 144 high, and the block at pen (1016, 508) starts at preview
// pixel (36, 72) in the same way.
#include <gtest/gtest.h>

#include <cairo.h>

#include <filesystem>
#include <string>
#include <vector>

#include "job_text.h"
#include "page_preview.h"

namespace tvk3::inspect::testing {
namespace {

namespace fs = std::filesystem;

struct pixel_check {
  int x, y;              // preview pixel
  std::uint32_t colour;  // 0xRRGGBB
};

struct raster_case {
  const char* name;
  std::string body;  // HP-GL/2 and RTL after the page set-up
  bool long_page;    // PS2032,1016 instead of PS1016,2032
  std::vector<pixel_check> pixels;
};

// A block of w x h source pixels at the pen position, scaled to 10 decipoints a pixel.
std::string block(int w, int h, const std::string& configuration, const std::string& rows) {
  return "PU1016,508;<ESC>%1A<ESC>*p0P" + configuration + "<ESC>*r" + std::to_string(w) + "s" + std::to_string(h) + "T<ESC>*t" +
         std::to_string(10 * w) + "h" + std::to_string(10 * h) + "V<ESC>*b0M<ESC>*r3A" + rows + "<ESC>*rC<ESC>*p1P<ESC>%0B";
}

const std::string rgb_direct = "<ESC>*v6W<00><03><08><08><08><08>";
// Two rows of two pixels: the first red, green; the second blue, yellow.
const std::string two_by_two = "<ESC>*b6W<FF><00><00><00><FF><00><ESC>*b6W<00><00><FF><FF><FF><00>";
// A red square under the first pixels of the block.
const std::string red_under = "PC2,255,0,0;SP2;PU900,400;RA1100,600;";

const raster_case cases[] = {
    // Placement and orientation: the first row's first pixel at the pen's
    // corner, columns to the left, rows upwards, on both kinds of page.
    {"wide_page_places_the_first_pixel_at_the_pen", block(2, 2, rgb_direct, two_by_two), false,
     {{71, 35, 0xFF0000}, {70, 35, 0x00FF00}, {71, 34, 0x0000FF}, {70, 34, 0xFFFF00}, {72, 35, 0xFFFFFF}, {71, 36, 0xFFFFFF}}},
    {"long_page_places_the_first_pixel_at_the_pen", block(2, 2, rgb_direct, two_by_two), true,
     {{35, 71, 0xFF0000}, {34, 71, 0x00FF00}, {35, 70, 0x0000FF}, {34, 70, 0xFFFF00}, {36, 71, 0xFFFFFF}, {35, 72, 0xFFFFFF}}},
    // Indexed by plane, plane 1 is the index's least significant bit:
    // pixels 1, 2, 4, 3 of entries red, green, blue, yellow.
    {"plane_one_is_the_least_significant_bit",
     block(4, 1,
           "<ESC>*v255a0b0c1I<ESC>*v0a255b0c2I<ESC>*v255a255b0c3I<ESC>*v0a0b255c4I<ESC>*v0a0b0c5I<ESC>*v0a0b0c6I",
           "<ESC>*b1V<90><ESC>*b1V<50><ESC>*b1W<20>"),
     false, {{71, 35, 0xFF0000}, {70, 35, 0x00FF00}, {69, 35, 0x0000FF}, {68, 35, 0xFFFF00}}},
    // A configuration of 255 bits per index is refused: the rows stay
    // indexed by plane, the first bit of grey 128 is index 1 (here grey 1)
    // and the other seven index 0 (grey 0).
    {"refused_configuration_keeps_planes_of_one_bit",
     block(8, 1, "<ESC>*v6W<00><01><FF><08><08><08><ESC>*v0a0b0c0I<ESC>*v1a1b1c1I<ESC>*v128a128b128c128I",
           "<ESC>*b8W<80><80><80><80><80><80><80><80>"),
     false, {{71, 35, 0x010101}, {70, 35, 0x000000}, {64, 35, 0x000000}}},
    {"eight_bits_per_index_by_pixel",
     block(8, 1, "<ESC>*v6W<00><01><08><08><08><08><ESC>*v0a0b0c0I<ESC>*v1a1b1c1I<ESC>*v128a128b128c128I",
           "<ESC>*b8W<80><80><80><80><80><01><00><80>"),
     false, {{71, 35, 0x808080}, {66, 35, 0x010101}, {65, 35, 0x000000}, {64, 35, 0x808080}}},
    // The palette is the pens': PC gives entry 2 without any raster palette entry.
    {"palette_shared_with_the_pens", "NP8;PC2,0,0,255;" + block(2, 1, "", "<ESC>*b1V<00><ESC>*b1W<C0>"), false,
     {{71, 35, 0x0000FF}, {70, 35, 0x0000FF}}},
    // A raster palette entry changes the pen until the palette is popped:
    // the rectangle drawn after the block with pen 2 is red again.
    {"palette_popped_after_the_block",
     "NP8;PC2,255,0,0;" + block(1, 1, "<ESC>*v0a255b0c2I", "<ESC>*b1V<00><ESC>*b1W<80>") + "SP2;PU100,100;RA300,300;", false,
     {{71, 35, 0x00FF00}, {14, 58, 0xFF0000}}},
    // Source transparency: white source pixels leave the red square as it
    // is with ESC*v0N and cover it with ESC*v1N.
    {"transparent_white_leaves_the_page", red_under + block(2, 1, "<ESC>*v0N" + rgb_direct, "<ESC>*b6W<FF><FF><FF><00><00><FF>"), false,
     {{71, 35, 0xFF0000}, {70, 35, 0x0000FF}}},
    {"opaque_white_covers_the_page", red_under + block(2, 1, "<ESC>*v1N" + rgb_direct, "<ESC>*b6W<FF><FF><FF><00><00><FF>"), false,
     {{71, 35, 0xFFFFFF}, {70, 35, 0x0000FF}}},
    {"tr0_makes_the_source_opaque", red_under + "TR0;" + block(1, 1, rgb_direct, "<ESC>*b3W<FF><FF><FF>"), false, {{71, 35, 0xFFFFFF}}},
    // MC1,168: destination and (source or pattern), the pattern black: a
    // magenta pixel over red leaves red; MC0 paints magenta.
    {"merge_control_ands_the_source_with_the_page",
     red_under + "MC1,168;" + block(2, 1, "<ESC>*v1N" + rgb_direct, "<ESC>*b6W<FF><00><FF><00><FF><FF>"), false,
     {{71, 35, 0xFF0000}, {70, 35, 0x000000}}},
    {"merge_control_off_paints_the_source", red_under + "MC0;" + block(1, 1, "<ESC>*v1N" + rgb_direct, "<ESC>*b3W<FF><00><FF>"), false,
     {{71, 35, 0xFF00FF}}},
    // Pattern transparency: a white pattern (foreground entry 0) leaves the
    // page alone where it is transparent.
    {"white_pattern_transparent_leaves_the_page",
     red_under + "MC1,240;" + block(1, 1, "<ESC>*v1N<ESC>*v0S<ESC>*v0O" + rgb_direct, "<ESC>*b3W<00><00><FF>"), false,
     {{71, 35, 0xFF0000}}},
    {"white_pattern_opaque_paints_it",
     red_under + "MC1,240;" + block(1, 1, "<ESC>*v1N<ESC>*v0S<ESC>*v1O" + rgb_direct, "<ESC>*b3W<00><00><FF>"), false,
     {{71, 35, 0xFFFFFF}}},
    // Exact tones on a fractional scale (7 decipoints a pixel, 0.7 preview
    // pixels): every pixel the block covers has the source colour, none is
    // blended with the page.
    {"tones_stay_exact_when_scaled",
     "PU1016,508;<ESC>%1A<ESC>*p0P" + rgb_direct +
         "<ESC>*r3s3T<ESC>*t21h21V<ESC>*r3A<ESC>*b9W<C8><64><32><C8><64><32><C8><64><32><ESC>*b9W<C8><64><32><C8><64><32><C8><64><32>"
         "<ESC>*b9W<C8><64><32><C8><64><32><C8><64><32><ESC>*rC<ESC>*p1P<ESC>%0B",
     false, {{71, 35, 0xC86432}, {70, 34, 0xC86432}, {70, 35, 0xC86432}, {71, 34, 0xC86432}, {69, 33, 0xFFFFFF}}},
};

std::uint32_t pixel(cairo_surface_t* s, int x, int y) {
  const auto* row = cairo_image_surface_get_data(s) + static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(s);
  return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFFu;
}

// Draws the job at dpi into a PNG under the test's work folder and reads it back.
cairo_surface_t* preview_of(const std::string& name, const std::vector<std::uint8_t>& job, double dpi, std::size_t band_bytes = 24u << 20,
                            int page = 0) {
  // A folder of its own, empty, so that no file of an earlier run is read.
  const fs::path work = fs::path(TVK3_TEST_WORK) / "raster_preview" / name;
  fs::remove_all(work);
  fs::create_directories(work);
  const std::string job_path = (work / (name + ".prn")).string();
  std::FILE* f = std::fopen(job_path.c_str(), "wb");
  EXPECT_NE(f, nullptr);
  if (f == nullptr) return nullptr;
  std::fwrite(job.data(), 1, job.size(), f);
  std::fclose(f);
  preview_options options;
  options.png_path = (work / (name + ".png")).string();
  options.dpi = dpi;
  options.band_bytes = band_bytes;
  options.page = page;
  std::string error;
  EXPECT_TRUE(draw_pages(job_path, options, error)) << error;
  return cairo_image_surface_create_from_png(options.png_path.c_str());
}

cairo_surface_t* png_file(const std::string& folder, const std::string& name) {
  return cairo_image_surface_create_from_png((fs::path(TVK3_TEST_WORK) / "raster_preview" / folder / name).string().c_str());
}

class raster_preview : public ::testing::TestWithParam<raster_case> {};

TEST_P(raster_preview, draws_the_pixels_the_rules_give) {
  const raster_case& c = GetParam();
  const std::string page = c.long_page ? "PS2032,1016;" : "PS1016,2032;";
  cairo_surface_t* s = preview_of(c.name, job_bytes(framed("BP;IN;" + page + "SP1;" + c.body + "PG;")), 72);
  ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(s), c.long_page ? 72 : 144);
  EXPECT_EQ(cairo_image_surface_get_height(s), c.long_page ? 144 : 72);
  for (const pixel_check& p : c.pixels) {
    char expected[8], seen[8];
    std::snprintf(expected, sizeof expected, "%06X", p.colour);
    std::snprintf(seen, sizeof seen, "%06X", pixel(s, p.x, p.y));
    EXPECT_STREQ(seen, expected) << c.name << " at " << p.x << "," << p.y;
  }
  cairo_surface_destroy(s);
}

// Four pages, each drawn to its own file (but the empty one): in one pass
// when a page fits a band, and in bands of 16 rows (a pass each) with the
// same pixels; --page draws only the page asked for.
TEST(preview_pages, every_page_in_its_file_whatever_the_bands) {
  const std::string page = "PS1016,2032;SP1;";
  // Page 2 draws nothing and has no file.
  const std::string job = framed("BP;IN;" + page + "PU100,100;PD1900,900;PU;PG;" + page + "PG;" + page + block(2, 2, rgb_direct, two_by_two) +
                                 "PG;" + page + "PU100,900;PD1900,100;PU;");
  for (const std::size_t band : {std::size_t{24} << 20, std::size_t{1}}) {
    const std::string name = "pages-" + std::to_string(band);
    cairo_surface_t* first = preview_of(name, job_bytes(job), 72, band);
    cairo_surface_t* second = png_file(name, name + "-3.png");
    cairo_surface_t* third = png_file(name, name + "-4.png");
    EXPECT_FALSE(fs::exists(fs::path(TVK3_TEST_WORK) / "raster_preview" / name / (name + "-2.png"))) << name;
    for (cairo_surface_t* s : {first, second, third}) ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS) << name;
    // Page 1 rises to the right (at x 1411 its line is at y 682, preview row
    // 23), page 4 falls (y 317, row 49); page 3 holds the block.
    const auto inked_near = [](cairo_surface_t* s, int x, int y) {
      bool inked = false;
      for (int dy = -2; dy <= 2; ++dy) inked = inked || pixel(s, x, y + dy) != 0xFFFFFFu;
      return inked;
    };
    EXPECT_TRUE(inked_near(first, 100, 23)) << name;
    EXPECT_FALSE(inked_near(first, 100, 49)) << name;
    EXPECT_TRUE(inked_near(third, 100, 49)) << name;
    EXPECT_FALSE(inked_near(third, 100, 23)) << name;
    EXPECT_EQ(pixel(second, 71, 35), 0xFF0000u) << name;
    EXPECT_EQ(pixel(second, 70, 34), 0xFFFF00u) << name;
    EXPECT_FALSE(inked_near(second, 100, 23)) << name;
    for (cairo_surface_t* s : {first, second, third}) cairo_surface_destroy(s);
  }
  cairo_surface_t* only = preview_of("page-3-only", job_bytes(job), 72, 1, 3);
  ASSERT_EQ(cairo_surface_status(only), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(pixel(only, 71, 35), 0xFF0000u);
  EXPECT_FALSE(fs::exists(fs::path(TVK3_TEST_WORK) / "raster_preview" / "page-3-only" / "page-3-only-3.png"));
  cairo_surface_destroy(only);
}

// Hostile blocks: each is drawn without a fault (the sanitizer builds watch)
// or refused with a reason, never half-written.
TEST(preview_hostile_blocks, are_drawn_or_refused_with_a_reason) {
  const std::string page = "BP;IN;PS1016,2032;SP1;PU1016,508;<ESC>%1A";
  const struct {
    const char* name;
    std::string body;
    bool drawn;
  } jobs[] = {
      {"a_billion_columns_in_one_decipoint", page + "<ESC>*r1000000000s1T<ESC>*t1h1V<ESC>*r3A<ESC>*b1W<FF><ESC>*rC<ESC>%0BPG;", true},
      {"no_source_width", page + "<ESC>*r3A<ESC>*b1W<FF><ESC>*rC<ESC>%0BPG;", true},
      {"rows_beyond_the_height_and_a_huge_y_offset",
       page + "<ESC>*r8s1T<ESC>*t80h10V<ESC>*r3A<ESC>*b1W<FF><ESC>*b1W<FF><ESC>*b99999999999Y<ESC>*b1W<FF><ESC>*rC<ESC>%0BPG;", true},
      {"seventy_planes", page + "<ESC>*r8s1T<ESC>*r3A" + [] {
         std::string planes;
         for (int i = 0; i < 70; ++i) planes += "<ESC>*b1V<FF>";
         return planes;
       }() + "<ESC>*b1W<FF><ESC>*rC<ESC>%0BPG;",
       true},
      {"short_direct_rows", page + "<ESC>*v6W<00><03><08><08><08><08><ESC>*r100s2T<ESC>*r3A<ESC>*b1W<FF><ESC>*b0W<ESC>*rC<ESC>%0BPG;", true},
      {"negative_and_huge_destinations",
       page + "<ESC>*r8s2T<ESC>*t-80h1000000000000000V<ESC>*r3A<ESC>*b1W<FF><ESC>*b1W<FF><ESC>*rC<ESC>%0BPG;", true},
      {"a_page_too_large_to_draw", "BP;IN;PS2000000000,2000000000;SP1;PU0,0;PD100,100;PU;PG;", false},
  };
  for (const auto& j : jobs) {
    const fs::path work = fs::path(TVK3_TEST_WORK) / "raster_preview" / j.name;
    fs::remove_all(work);
    fs::create_directories(work);
    const std::string job_path = (work / "job.prn").string();
    const std::vector<std::uint8_t> bytes = job_bytes(framed(j.body));
    std::FILE* f = std::fopen(job_path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    preview_options options;
    options.png_path = (work / "page.png").string();
    options.dpi = 72;
    std::string error;
    const bool drawn = draw_pages(job_path, options, error);
    EXPECT_EQ(drawn, j.drawn) << j.name << ": " << error;
    EXPECT_EQ(fs::exists(options.png_path), j.drawn) << j.name;
    EXPECT_FALSE(fs::exists(options.png_path + ".partial")) << j.name;
    if (!j.drawn) {
      EXPECT_NE(error.find("too large to draw"), std::string::npos) << j.name << ": " << error;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(jobs, raster_preview, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<raster_case>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace tvk3::inspect::testing
