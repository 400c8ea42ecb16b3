// RTL raster output: the raster block of each of the four raster formats,
// rows in each format, dithering, wide rows and the end of a block.
#include <gtest/gtest.h>

#include <array>
#include <bitset>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "description/optional_commands.h"
#include "driver/rt_dither_tables.h"
#include "tests/driver/raster_fixture.h"
#include "tests/support/bytes.h"

namespace {

using tvk3_test::bytes_of;
using tvk3_test::readable;
using bytes = std::vector<unsigned char>;

bytes grey_pixels(int n, unsigned char v) { return bytes(static_cast<std::size_t>(3 * n), v); }

class raster_test : public tvk3_test::raster_test {};

TEST_F(raster_test, BlockStartOfEachFormat) {
  const std::string common = "<ESC>%1A<ESC>*p0P<ESC>*v1N<ESC>&a0N";
  const std::string size = "<ESC>*r1200s800T<ESC>*t1440h960V<ESC>*b2M<ESC>*t600R";
  std::string grey_palette;
  for (int n = 0; n < 256; ++n) {
    const std::string v = std::to_string(n);
    grey_palette += "<ESC>*v" + v + "A<ESC>*v" + v + "B<ESC>*v" + v + "C<ESC>*v" + v + "I";
  }
  const struct {
    tvk3_test::raster_format format;
    std::string expected;
  } cases[] = {
      {tvk3_test::monochrome_dithered,
       "TR0MC0;" + common + size + "<ESC>*v255a255b255c0I<ESC>*v0a0b0c1I<ESC>*r3A"},
      {tvk3_test::colour_dithered,
       "TR0MC0;" + common + size +
           "<ESC>*v255a255b255c0I<ESC>*v255a255b000c1I<ESC>*v255a000b255c2I"
           "<ESC>*v255a000b000c3I<ESC>*v000a255b255c4I<ESC>*v000a255b000c5I"
           "<ESC>*v000a000b255c6I<ESC>*v000a000b000c7I<ESC>*r3A"},
      {tvk3_test::grey_contone, "TR0MC0;" + common + "<ESC>*v6W<00><01><08><08><08><08>" + size +
                                    grey_palette + "<ESC>*r3A"},
      {tvk3_test::rgb_contone,
       "TR0MC0;" + common + "<ESC>*v6W<00><03><08><08><08><08>" + size + "<ESC>*r3A"},
  };
  for (const auto& c : cases) {
    start(c.format);
    EXPECT_EQ(readable(block_start()), readable(bytes_of(c.expected))) << c.format.name;
    driver->end_picture_all();
  }
}

TEST_F(raster_test, BlockEndLeavesRtlAndForgetsThePenPosition) {
  host.set_capability(tvk3::optional_commands::hpgl2_capability.data(),
                      static_cast<int>(tvk3::optional_commands::merge_control));
  start(tvk3_test::monochrome_dithered);
  driver->move_to_image_corner(100, 200, 0);
  EXPECT_EQ(driver->last_x(), 100);
  mark();
  driver->end_raster();
  EXPECT_EQ(readable(since()), "<ESC>*rC<ESC>*p1P<ESC>%0BMC1TR1");
  EXPECT_EQ(driver->last_x(), 0);
  EXPECT_EQ(driver->last_y(), 0);
}

// A picture given up inside a block (memory ran out for a row) ends the
// block before the trailer; one given up after the block ends it once only.
TEST_F(raster_test, AbortInsideABlockLeavesRtlBeforeTheTrailer) {
  for (const bool inside : {true, false}) {
    SCOPED_TRACE(inside ? "inside the block" : "after the block");
    start(tvk3_test::monochrome_dithered);
    block_start();
    if (!inside) driver->end_raster();
    mark();
    driver->abort_picture();
    const std::string after = readable(since());
    const std::string block_end = "<ESC>*rC<ESC>*p1P<ESC>%0B";
    EXPECT_EQ(after.rfind(block_end, 0) == 0, inside) << after;
    EXPECT_EQ(after.find(block_end, inside ? 1 : 0), std::string::npos) << after;
    EXPECT_NE(after.find("@PJL EOJ"), std::string::npos) << after;
  }
}

TEST_F(raster_test, ImageCornerIsAPenUpMove) {
  start(tvk3_test::monochrome_dithered);
  mark();
  driver->move_to_image_corner(100, 200, 1);
  EXPECT_EQ(since(), "PA100,200");
  EXPECT_TRUE(driver->pen_is_up());
}

TEST_F(raster_test, RowsInEachFormat) {
  bytes bits{0xFF, 0x00};
  bytes three{10, 20, 30, 40, 50, 60, 70, 80, 90};
  const struct {
    const char* name;
    tvk3_test::raster_format format;
    bytes input;
    int kind;
    std::string expected;
  } cases[] = {
      {"16 white pixels go out unpacked: a repeat of 2 is not shorter",
       tvk3_test::monochrome_dithered, grey_pixels(16, 255), 24, "<ESC>*b0m2W<00><00>"},
      {"16 black pixels", tvk3_test::monochrome_dithered, grey_pixels(16, 0), 24,
       "<ESC>*b0m2W<FF><FF>"},
      {"32 black pixels pack", tvk3_test::monochrome_dithered, grey_pixels(32, 0), 24,
       "<ESC>*b2m2W<FD><FF>"},
      {"bits with black ink", tvk3_test::monochrome_dithered, bits, 1, "<ESC>*b0m2W<FF><00>"},
      {"colour rows are three planes, the last ends the row", tvk3_test::colour_dithered,
       grey_pixels(16, 255), 24,
       "<ESC>*b0m2V<00><00><ESC>*b0m2V<00><00><ESC>*b0m2W<00><00>"},
      {"pure red needs yellow and magenta, sent first", tvk3_test::colour_dithered,
       bytes{255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0,
             255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0},
       24, "<ESC>*b0m1V<FF><ESC>*b0m1V<FF><ESC>*b0m1W<00>"},
      {"300 equal grey bytes", tvk3_test::grey_contone, grey_pixels(300, 0x40), 24,
       "<ESC>*b2m6W<85>@<85>@<CD>@"},
      {"grey of a colour", tvk3_test::grey_contone, bytes{200, 100, 50}, 24, "<ESC>*b0m1W<7C>"},
      {"RGB bytes as they come", tvk3_test::rgb_contone, three, 24,
       "<ESC>*b0m9W<0A><14><1E>(2<3C>FPZ"},
      {"bits in RGB: black ink, then seven white pixels", tvk3_test::rgb_contone, bytes{0x80}, 1,
       "<ESC>*b2m4W<FE><00><EC><FF>"},
  };
  for (const auto& c : cases) {
    start(c.format);
    driver->begin_raster(16, 1, 16, 16, 600);
    EXPECT_EQ(readable(row(c.input, c.kind)), readable(bytes_of(c.expected))) << c.name;
    driver->end_picture_all();
  }
}

// A 1-bit row is whole bytes: inside a block it is cut to the block's
// width (13 pixels of 16), outside one all 8n pixels go.
TEST_F(raster_test, BitRowsAreCutToTheBlockWidth) {
  const struct {
    const char* name;
    tvk3_test::raster_format format;
    std::string in_block, outside;
  } cases[] = {
      {"grey contone", tvk3_test::grey_contone, "<ESC>*b2m2W<F4><00>", "<ESC>*b2m2W<F1><00>"},
      {"RGB contone", tvk3_test::rgb_contone, "<ESC>*b2m2W<DA><00>", "<ESC>*b2m2W<D1><00>"},
      {"monochrome dithered", tvk3_test::monochrome_dithered, "<ESC>*b0m2W<FF><F8>",
       "<ESC>*b0m2W<FF><FF>"},
  };
  for (const auto& c : cases) {
    start(c.format);
    driver->begin_raster(13, 1, 16, 16, 600);
    EXPECT_EQ(readable(row({0xFF, 0xFF}, 1)), readable(bytes_of(c.in_block))) << c.name;
    driver->end_raster();
    EXPECT_EQ(readable(row({0xFF, 0xFF}, 1)), readable(bytes_of(c.outside))) << c.name;
    driver->end_picture_all();
  }
}

TEST_F(raster_test, IndexedRowsUseTheRasterPaletteButIndexZeroIsWhite) {
  start(tvk3_test::rgb_contone);
  driver->begin_raster(3, 1, 16, 16, 600);
  driver->set_raster_palette_entry(1, 2, 3, 0);
  driver->set_raster_palette_entry(40, 50, 60, 7);
  EXPECT_EQ(readable(row({0, 7, 0}, 8)),
            readable(bytes_of("<ESC>*b2m8W<FE><FF><02>(2<3C><FE><FF>")));
}

TEST_F(raster_test, ThirtyTwoBitRowsAreBlueGreenRedAndOnlyForKind24) {
  start(tvk3_test::rgb_contone);
  driver->begin_raster(2, 1, 16, 16, 600);
  const bytes pixels{1, 2, 3, 99, 4, 5, 6, 99};
  mark();
  driver->send_raster_row32(2, pixels.data(), 24);
  EXPECT_EQ(readable(since()), "<ESC>*b0m6W<03><02><01><06><05><04>");
  driver->send_raster_row32(2, pixels.data(), 1);
  driver->send_raster_row32(2, pixels.data(), 8);
  EXPECT_EQ(since(), "");
}

// Rows wider than the first buffers are sent whole.
TEST_F(raster_test, WideRowsAreSentWhole) {
  const struct {
    const char* name;
    tvk3_test::raster_format format;
    int pixels;
    std::string header;
    std::size_t data;
  } cases[] = {
      {"RGB contone", tvk3_test::rgb_contone, 20001, "\x1b*b0m60003W", 60003},
      {"grey contone", tvk3_test::grey_contone, 30001, "\x1b*b0m30001W", 30001},
      {"monochrome dithered", tvk3_test::monochrome_dithered, 40000, "\x1b*b0m5000W", 5000},
  };
  for (const auto& c : cases) {
    start(c.format);
    driver->begin_raster(c.pixels, 1, 16, 16, 600);
    bytes input;
    // Every pixel differs from its neighbour, so nothing packs.
    for (int x = 0; x < c.pixels; ++x) {
      // Plane byte k is k mod 251 + 1: black pixels where its bits are set.
      const bool ink = ((x / 8 % 251 + 1) & (0x80 >> (x % 8))) != 0;
      const auto v = static_cast<unsigned char>(ink ? 0 : 255);
      const auto w = static_cast<unsigned char>(x % 251);
      if (c.format.kind == 4)
        input.insert(input.end(),
                     {w, static_cast<unsigned char>(w + 1), static_cast<unsigned char>(w + 2)});
      else if (c.format.format_code == 3)
        input.insert(input.end(), {w, w, w});
      else
        input.insert(input.end(), {v, v, v});
    }
    const std::string written = row(input, 24, c.pixels);
    EXPECT_EQ(written.substr(0, c.header.size()), c.header) << c.name;
    EXPECT_EQ(written.size(), c.header.size() + c.data) << c.name;
    driver->end_picture_all();
  }
}

// Red, green, blue rows are converted in place; 32-bit rows go through the
// component rows and dither_row. Both give the same bytes in every format.
TEST_F(raster_test, RgbRowsAndThirtyTwoBitRowsGiveTheSameBytes) {
  std::vector<bytes> rgb_rows, bgrx_rows;
  unsigned seed = 7;
  for (int y = 0; y < 40; ++y) {
    const int n = 1 + y * 7 % 70;
    bytes rgb, bgrx;
    for (int x = 0; x < n; ++x) {
      unsigned char p[3];
      for (unsigned char& v : p) {
        seed = seed * 1103515245u + 12345u;
        // Runs of equal pixels now and then, so that PackBits has work.
        v = static_cast<unsigned char>(y % 3 == 0 ? (x / 5) * 40 : seed >> 16);
      }
      rgb.insert(rgb.end(), {p[0], p[1], p[2]});
      bgrx.insert(bgrx.end(), {p[2], p[1], p[0], 0});
    }
    rgb_rows.push_back(rgb);
    bgrx_rows.push_back(bgrx);
  }
  for (const auto& format : {tvk3_test::monochrome_dithered, tvk3_test::colour_dithered,
                             tvk3_test::grey_contone, tvk3_test::rgb_contone}) {
    start(format);
    driver->begin_raster(70, 40, 16, 16, 600);
    mark();
    for (const bytes& r : rgb_rows)
      driver->send_raster_row(static_cast<int>(r.size() / 3), r.data(), 24, 0, 0, 0);
    const std::string from_rgb = since();
    driver->end_raster();
    driver->begin_raster(70, 40, 16, 16, 600);
    mark();
    for (const bytes& r : bgrx_rows)
      driver->send_raster_row32(static_cast<int>(r.size() / 4), r.data(), 24);
    EXPECT_EQ(readable(from_rgb), readable(since())) << format.name;
    driver->end_picture_all();
  }
}

// --- Dithering ------------------------------------------------------------------------

int cells_set(HPGL2_Driver& driver, unsigned char value) {
  int set = 0;
  for (int r = 0; r < 16; ++r) {
    for (int component = 0; component < 3; ++component)
      std::fill_n(driver.raster_component_row(component), 16, value);
    driver.dither_row(r, 16, false);
    const unsigned char* plane = driver.raster_plane(0);
    set += static_cast<int>(std::bitset<8>(plane[0]).count() + std::bitset<8>(plane[1]).count());
  }
  return set;
}

// Over the 16 x 16 cells a value sets as many cells as its ink amount, as
// the thresholds are 1 to 256 once each; black sets all of them.
TEST_F(raster_test, DitherSetsAsManyCellsAsTheInkAmount) {
  start(tvk3_test::monochrome_dithered);
  EXPECT_EQ(cells_set(*driver, 255), 0) << "white";
  EXPECT_EQ(cells_set(*driver, 0), 256) << "black";
  EXPECT_EQ(cells_set(*driver, 128), 68) << "mid grey: 255 - curve[128]";
  for (int v = 1; v < 255; ++v)
    ASSERT_EQ(cells_set(*driver, static_cast<unsigned char>(v)), 255 - tvk3::tone_curve[v])
        << "value " << v;
}

// The matrix holds each threshold 1 to 256 once and is its 8 x 8 quarter
// with 1, 2 and 3 added to the other quarters; every ink amount sets exactly
// that many of the 256 mask cells (255 all of them).
TEST(DitherTables, MatrixAndMasks) {
  std::vector<int> seen(257, 0);
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 16; ++c) {
      const int m = tvk3::dither_matrix[r][c];
      ASSERT_TRUE(m >= 1 && m <= 256) << r << ", " << c;
      ++seen[static_cast<std::size_t>(m)];
      const int added = (r >= 8 ? 2 : 0) + (c >= 8 ? 1 : 0);
      EXPECT_EQ(m, tvk3::dither_matrix[r % 8][c % 8] + added) << r << ", " << c;
    }
  for (int m = 1; m <= 256; ++m) EXPECT_EQ(seen[static_cast<std::size_t>(m)], 1) << m;
  for (int ink = 0; ink < 256; ++ink) {
    int set = 0;
    for (int r = 0; r < 16; ++r)
      set += static_cast<int>(std::bitset<16>(tvk3::dither_masks[r][ink]).count());
    EXPECT_EQ(set, ink == 255 ? 256 : ink) << "ink amount " << ink;
  }
}

TEST_F(raster_test, DitherToneCurveKnownValues) {
  const struct {
    int v, curve;
  } cases[] = {{0, 0}, {3, 12}, {15, 42}, {31, 73}, {128, 187}, {143, 198}, {255, 255}};
  for (const auto& c : cases) EXPECT_EQ(tvk3::tone_curve[c.v], c.curve) << c.v;
}

// The matrix position: row by the dither row, column by the pixel; a partial
// group keeps its other bits clear; the row counter starts again per block.
TEST_F(raster_test, DitherPhaseFollowsRowAndColumn) {
  start(tvk3_test::monochrome_dithered);
  // Ink amount 1 sets only the cell with threshold 1: row 0, column 0.
  unsigned char value = 0;
  while (255 - tvk3::tone_curve[value] > 1) ++value;
  ASSERT_EQ(255 - tvk3::tone_curve[value], 1);
  driver->begin_raster(20, 2, 16, 16, 600);
  const bytes input = grey_pixels(20, value);
  EXPECT_EQ(readable(row(input, 24)), "<ESC>*b0m3W<80><00><80>");
  EXPECT_EQ(readable(row(input, 24)), "<ESC>*b2m2W<FE><00>") << "row 1 has no threshold 1";
  driver->end_raster();
  driver->begin_raster(20, 2, 16, 16, 600);
  EXPECT_EQ(readable(row(input, 24)), "<ESC>*b0m3W<80><00><80>") << "a new block starts at row 0";
}

// Colour rows dither each component into its plane: red into cyan, which
// goes out last.
TEST_F(raster_test, ColourPlanesComeFromRedGreenBlue) {
  start(tvk3_test::colour_dithered);
  driver->begin_raster(16, 1, 16, 16, 600);
  bytes input;
  for (int x = 0; x < 16; ++x) input.insert(input.end(), {0, 255, 255});  // cyan
  EXPECT_EQ(readable(row(input, 24)),
            "<ESC>*b0m2V<00><00><ESC>*b0m2V<00><00><ESC>*b0m2W<FF><FF>");
}

// --- Colour dithered rows as the printer reads them ---------------------------------

// The planes of one row transfer (ESC*b<m>m<n>V ... ESC*b<m>m<n>W), each
// decoded from method 0 (as they are) or 2 (PackBits).
std::vector<bytes> planes_of_row(const std::string& job) {
  std::vector<bytes> planes;
  std::size_t at = 0;
  while (at < job.size()) {
    if (job.compare(at, 3, "\x1b*b") != 0) {
      ADD_FAILURE() << "not a plane transfer at " << at << ": " << readable(job.substr(at));
      break;
    }
    std::size_t end = 0;
    const int method = std::stoi(job.substr(at + 3), &end);
    const std::size_t count_at = at + 3 + end + 1;  // past the 'm'
    const int count = std::stoi(job.substr(count_at), &end);
    const char terminator = job[count_at + end];
    const std::string data = job.substr(count_at + end + 1, static_cast<std::size_t>(count));
    bytes plane;
    if (method == 0) {
      plane.assign(data.begin(), data.end());
    } else {
      for (std::size_t i = 0; i < data.size();) {
        const auto header = static_cast<signed char>(data[i++]);
        if (header >= 0) {
          for (int k = 0; k <= header; ++k) plane.push_back(static_cast<unsigned char>(data[i++]));
        } else if (header != -128) {
          plane.insert(plane.end(), static_cast<std::size_t>(1 - header),
                       static_cast<unsigned char>(data[i++]));
        }
      }
    }
    planes.push_back(plane);
    at = count_at + end + 1 + static_cast<std::size_t>(count);
    if (terminator == 'W') break;
  }
  EXPECT_EQ(at, job.size()) << "the row ends with its W plane";
  return planes;
}

// The palette entries ESC*v<r>a<g>b<b>c<i>I written by a block start.
std::map<int, std::array<int, 3>> palette_of_block(const std::string& job) {
  std::map<int, std::array<int, 3>> palette;
  const std::regex entry("\x1b\\*v(\\d+)a(\\d+)b(\\d+)c(\\d+)I");
  for (auto it = std::sregex_iterator(job.begin(), job.end(), entry); it != std::sregex_iterator();
       ++it)
    palette[std::stoi((*it)[4])] = {std::stoi((*it)[1]), std::stoi((*it)[2]), std::stoi((*it)[3])};
  return palette;
}

// Each of the eight ink combinations, read back as the printer does (the
// first plane of a row is the least significant bit of the palette index),
// selects the palette entry of its own colour.
TEST_F(raster_test, ColourDitheredInkCombinationsSelectTheirOwnPaletteEntry) {
  start(tvk3_test::colour_dithered);
  const auto palette = palette_of_block(block_start(16, 8));
  ASSERT_EQ(palette.size(), 8u);
  const struct {
    const char* name;
    unsigned char r, g, b;
  } inks[] = {
      {"white", 255, 255, 255}, {"yellow", 255, 255, 0}, {"magenta", 255, 0, 255},
      {"red", 255, 0, 0},       {"cyan", 0, 255, 255},   {"green", 0, 255, 0},
      {"blue", 0, 0, 255},      {"black", 0, 0, 0},
  };
  for (const auto& ink : inks) {
    bytes input;
    for (int x = 0; x < 16; ++x) input.insert(input.end(), {ink.r, ink.g, ink.b});
    const std::vector<bytes> planes = planes_of_row(row(input, 24));
    ASSERT_FALSE(planes.empty()) << ink.name;
    for (int x = 0; x < 16; ++x) {
      int index = 0;
      for (std::size_t p = 0; p < planes.size(); ++p) {
        ASSERT_EQ(planes[p].size(), 2u) << ink.name << ", plane " << p + 1;
        if (planes[p][static_cast<std::size_t>(x / 8)] & (0x80 >> (x % 8))) index |= 1 << p;
      }
      ASSERT_TRUE(palette.count(index)) << ink.name << ": index " << index << " has no entry";
      EXPECT_EQ(palette.at(index), (std::array<int, 3>{ink.r, ink.g, ink.b}))
          << ink.name << ", pixel " << x << ": index " << index;
    }
  }
}

}  // namespace
