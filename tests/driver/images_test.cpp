// Image rendering: shared images through the three workers (reduction,
// clipping, transparency, bands, cancellation, failed bands), the
// pixel-buffer images and where they land, the method table and the band
// arithmetic.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "description/optional_commands.h"
#include "driver/image_geometry.h"
#include "driver/row_mirroring.h"
#include "host/actions.h"
#include "host/object.h"
#include "host/source_image.h"
#include "host/standard_routines.h"
#include "tests/driver/fake_shared_image.h"
#include "tests/driver/raster_fixture.h"
#include "tests/driver/raster_rows.h"
#include "tests/support/bytes.h"

namespace {

using tvk3_test::bytes_of;
using tvk3_test::fake_shared_image;
using tvk3_test::readable;
using bytes = std::vector<unsigned char>;

constexpr int rgb_colours = 1;
constexpr int pen_indexed_colours = 0;
constexpr int monochrome_colours = 2;

std::size_t occurrences(const std::string& s, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}
// Raster rows (or planes) sent: transfers unpacked and packed.
std::size_t transfers(const std::string& job) {
  return occurrences(job, "\x1b*b0m") + occurrences(job, "\x1b*b2m");
}

HT_RGB32 grey_ramp(int x, int y) {
  const auto v = static_cast<std::uint8_t>((x + 3 * y) % 256);
  return HT_RGB32::rgb(v, v, v);
}

class images_test : public tvk3_test::raster_test {
 protected:
  // Image modes, quality and the scaling bit, then the picture.
  void start_images(const tvk3_test::raster_format& format, int colour_mode, int mode,
                    int quality = 50, bool scaling = false, float dpi = 600) {
    configure(format, colour_mode);
    host.rcm().set_resolution(dpi, dpi);
    host.rcm().set_image_modes(mode, mode);
    host.rcm().set_image_quality(quality);
    if (scaling) host.set_capability(tvk3::optional_commands::rtl_capability.data(), 0x40);
    adopt();
    begin_picture();
  }
  std::string draw(fake_shared_image& image, HT_DCI_Point point,
                   const HT_Rendition* rendition = nullptr) {
    mark();
    auto action = driver->actions().get<HT_DCI_Shared_Image_Action>(HT_ACTION_DCI_IMAGE);
    action(driver.get(), rendition ? rendition : &plain, &point, &image.image);
    return since();
  }
  int right_edge() { return driver->current_options().window_extent().x_max; }

  HT_Rendition plain;
};

// Mode 1 at quality 50 with the scaling bit: every tenth row and column, the
// destination of the whole image; without the bit all of them.
TEST_F(images_test, ReductionFactorTenSendsAHundredByFifty) {
  const struct {
    bool scaling;
    const char* raster;
    std::size_t rows;
  } cases[] = {{false, "\x1b*r1000s500T\x1b*t1200h600V", 500},
               {true, "\x1b*r100s50T\x1b*t1200h600V", 50}};
  for (const auto& c : cases) {
    start_images(tvk3_test::grey_contone, rgb_colours, 1, 50, c.scaling);
    fake_shared_image image(1000, 500, grey_ramp);
    const std::string job = draw(image, {0, 499, 0});
    EXPECT_NE(job.find(c.raster), std::string::npos) << readable(job.substr(0, 80));
    EXPECT_EQ(transfers(job), c.rows) << "rows sent";
    ASSERT_FALSE(image.requests.empty());
    EXPECT_EQ(image.requests[0].reduction_factor, c.scaling ? 10.0 : 1.0);
    EXPECT_EQ(driver->cache().selected_pen, -1) << "the pen is selected again afterwards";
    EXPECT_EQ(image.releases, static_cast<int>(image.requests.size()));
    EXPECT_FALSE(image.image.description.in_use);
    driver->end_picture_all();
  }
}

// A clip region: factor 1, the transparency flag, the clip points rounded as
// trunc(v + 0.5) at or above zero and trunc(v - 0.499999) below it.
TEST_F(images_test, ClipRegionMakesTheRasterTransparentAtFullSize) {
  start_images(tvk3_test::grey_contone, rgb_colours, 1, 50, true);
  fake_shared_image image(1000, 500, grey_ramp);
  HT_Rendition clipped;
  auto* region = new HT_Contour_Set_Data();
  region->contours = {{{10.5f, -2.5f}, {-0.4f, 400.2f}, {900.7f, 3.0f}}};
  clipped.set_contour_clip(region);
  const std::string job = draw(image, {0, 499, 0}, &clipped);
  EXPECT_NE(job.find("MC1,168;\x1b%1A\x1b*p0P\x1b*v0N"), std::string::npos)
      << readable(job.substr(0, 60));
  EXPECT_NE(job.find("\x1b*r1000s500T"), std::string::npos);
  EXPECT_TRUE(driver->raster_transparency());
  ASSERT_FALSE(image.requests.empty());
  EXPECT_EQ(image.requests[0].clip_point_count, 3);
  EXPECT_EQ(image.clip_points[0], (std::vector<int>{11, -2, 0, 400, 901, 3}));
  EXPECT_EQ(image.clip_contour_sizes[0], (std::vector<int>{3}));
}

// RGB rows of a transparent image: alpha 0 white, opaque white just off white
// (the row goes out from its right end: packed, five bytes of 255 first).
TEST_F(images_test, TransparentRgbImageSendsAlphaZeroWhiteAndOpaqueWhiteOffWhite) {
  start_images(tvk3_test::rgb_contone, rgb_colours, 6);
  const HT_RGB32 row[] = {HT_RGB32::rgb(10, 20, 30), HT_RGB32::rgb(255, 255, 255),
                          HT_RGB32::rgb(5, 5, 5, 0)};
  fake_shared_image image(3, 1, [&](int x, int) { return row[x]; });
  image.image.description.transparent_background = true;
  const std::string job = draw(image, {0, 0, 0});
  EXPECT_NE(job.find(bytes_of("<ESC>*b2m7W<FC><FF><03><FE><0A><14><1E>")), std::string::npos)
      << readable(job);
  EXPECT_EQ(image.requests[0].format_code, HT_BAND_FORMAT_RGBA32);
  EXPECT_EQ(image.requests[0].transparent_index, 0);
}

// On a rotated page the bands are cut with the remainder at the top, and a
// row count that is a multiple of the band size gives a top band without
// rows. The bands come from the bottom up, so that band is asked for last;
// every row is sent.
TEST_F(images_test, RotatedPageAsksForTheEmptyRemainderBandLast) {
  start_images(tvk3_test::rgb_contone, rgb_colours, 6);
  ASSERT_TRUE(driver->rotated_page());
  // RGB, factor 1, transparent, no clip: 512000 / 16000 bytes = 32 rows a band.
  fake_shared_image image(4000, 64, grey_ramp);
  image.image.description.transparent_background = true;
  const std::string job = draw(image, {0, 63, 0});
  ASSERT_EQ(image.requests.size(), 3u);
  const int ranges[3][2] = {{32, 64}, {0, 32}, {0, 0}};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(image.requests[k].band_rectangle.y_min, ranges[k][0]) << "band " << k + 1;
    EXPECT_EQ(image.requests[k].band_rectangle.y_max, ranges[k][1]) << "band " << k + 1;
    EXPECT_EQ(image.requests[k].band_number, k + 1);
    EXPECT_EQ(image.requests[k].band_count, 3);
    EXPECT_TRUE(image.in_use_at_fetch[k]);
  }
  EXPECT_EQ(transfers(job), 64u);
  EXPECT_EQ(image.releases, 3);
  EXPECT_FALSE(image.in_use_at_release);
}

TEST_F(images_test, ImageModeZeroWritesNothingButResetsThePen) {
  start_images(tvk3_test::rgb_contone, rgb_colours, 0);
  fake_shared_image image(10, 10, grey_ramp);
  EXPECT_EQ(draw(image, {0, 9, 0}), "");
  EXPECT_TRUE(image.requests.empty());
  EXPECT_EQ(driver->cache().selected_pen, -1);
}

TEST_F(images_test, ImageWithoutAreaOrRowsDrawsNothing) {
  start_images(tvk3_test::rgb_contone, rgb_colours, 6);
  fake_shared_image no_width(0, 10, grey_ramp);
  EXPECT_EQ(draw(no_width, {0, 9, 0}), "");
  fake_shared_image no_rows(10, 10, grey_ramp);
  no_rows.image.description.y1 = -1;
  EXPECT_EQ(draw(no_rows, {0, 9, 0}), "");
  // Source ranges whose row count or end does not fit 32 bits draw nothing
  // (and overflow nothing).
  const struct {
    std::int32_t x0, y0, y1;
  } beyond[] = {{0, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()},
                {0, 0, std::numeric_limits<std::int32_t>::max()},
                {std::numeric_limits<std::int32_t>::max() - 5, 0, 9}};
  for (const auto& b : beyond) {
    fake_shared_image image(10, 10, grey_ramp);
    image.image.description.x0 = b.x0;
    image.image.description.y0 = b.y0;
    image.image.description.y1 = b.y1;
    EXPECT_EQ(draw(image, {0, 9, 0}), "");
    EXPECT_TRUE(image.requests.empty());
  }
}

// Corners beyond the device coordinates draw nothing (and overflow nothing).
TEST_F(images_test, CornersBeyondDeviceCoordinatesDrawNothing) {
  start_images(tvk3_test::rgb_contone, rgb_colours, 6);
  fake_shared_image image(4, 2, grey_ramp);
  mark();
  const HT_Point far{-3e9f, 1e20f, 0.0f};
  driver->actions().get<HT_DC_Shared_Image_Action>(HT_ACTION_DC_IMAGE)(driver.get(), &plain, &far,
                                                                       &image.image);
  EXPECT_EQ(since(), "");
  const bytes buffer(16, 1);
  const HT_DCI_Point start{std::numeric_limits<std::int32_t>::min(), 0, 0}, end{2000000000, 0, 0};
  driver->actions().get<HT_DCI_Pixel_Image_Action>(HT_ACTION_DCI_RGB32_IMAGE)(
      driver.get(), &plain, &start, &end, 16, buffer.data());
  EXPECT_EQ(since(), "");
}

// An image whose corner the printer cannot take (beyond -2^30 to 2^30 - 1 as
// the pen move sends it) is left out: no pen move, no raster block, no band
// asked of the host; the progress monitor gets the failure report and the
// picture goes on. A pixel buffer with its corner at the range's edge is drawn.
TEST_F(images_test, ImagesWhoseCornerThePrinterCannotTakeAreLeftOutAndReported) {
  struct row {
    const char* name;
    // The corner the pen would move to: x, y.
    long long x, y;
    bool drawn;
  };
  const row rows[] = {
      {"x at 2^30", 1073741824, 0, false},
      {"x at 2^30 - 1", 1073741823, 0, true},
      {"y below -2^30", 0, -1073741825, false},
      {"y at 2^30", 0, 1073741824, false},
      {"y at -2^30", 0, -1073741824, true},
  };
  const bytes rgb_buffer(16, 200);  // 2 x 2 RGB32
  const bytes index_buffer(4, 3);   // 2 x 2 Index8, converted by the host
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    start_images(tvk3_test::rgb_contone, rgb_colours, 6);
    const long long right = right_edge();
    // A shared image of 4 x 2 at point P has its corner at (E - P.x - 3, P.y - 1).
    const HT_DCI_Point point{static_cast<std::int32_t>(right - r.x - 3),
                             static_cast<std::int32_t>(r.y + 1), 0};
    // A pixel buffer's corner is (E - the larger x, the end's y).
    const HT_DCI_Point start{static_cast<std::int32_t>(right - r.x - 1),
                             static_cast<std::int32_t>(r.y + 1), 0};
    const HT_DCI_Point end{static_cast<std::int32_t>(right - r.x),
                           static_cast<std::int32_t>(r.y), 0};
    const HT_Point float_point{static_cast<float>(point.x), static_cast<float>(point.y), 0.0f};
    const std::string move = "PA" + std::to_string(r.x) + "," + std::to_string(r.y);

    // A shared image at the range's edge lies beyond the page, which cuts it
    // away whole: nothing is sent and nothing is reported.
    const auto check = [&](const char* what, const std::string& sent, bool cut_to_page = false) {
      SCOPED_TRACE(what);
      if (r.drawn && cut_to_page) {
        EXPECT_EQ(readable(sent), "");
        EXPECT_FALSE(host.monitor().failure_reported());
      } else if (r.drawn) {
        EXPECT_NE(sent.find(move), std::string::npos) << readable(sent.substr(0, 40));
        EXPECT_EQ(transfers(sent), 2u);
        EXPECT_FALSE(host.monitor().failure_reported());
      } else {
        EXPECT_EQ(readable(sent), "");
        EXPECT_TRUE(host.monitor().failure_reported());
      }
      EXPECT_FALSE(driver->aborted());
      host.monitor().reset_records();
    };
    host.monitor().reset_records();
    fake_shared_image shared(4, 2, grey_ramp);
    check("shared image", draw(shared, point), true);
    EXPECT_EQ(shared.requests.size(), 0u) << "no band is asked for";
    // Float points lose precision beyond 2^24: only the rows whose float is exact.
    if (static_cast<double>(float_point.x) == point.x &&
        static_cast<double>(float_point.y) == point.y) {
      fake_shared_image from_float(4, 2, grey_ramp);
      mark();
      driver->actions().get<HT_DC_Shared_Image_Action>(HT_ACTION_DC_IMAGE)(
          driver.get(), &plain, &float_point, &from_float.image);
      check("floating-point shared image", since(), true);
    }
    mark();
    driver->actions().get<HT_DCI_Pixel_Image_Action>(HT_ACTION_DCI_RGB32_IMAGE)(
        driver.get(), &plain, &start, &end, 8, rgb_buffer.data());
    check("RGB32 buffer", since());
    mark();
    HD_Action_DCI_Index8_Image(driver.get(), &plain, &start, &end, 2, index_buffer.data());
    check("Index8 buffer the host converts", since());

    // The picture goes on: an image in range is drawn.
    fake_shared_image good(4, 2, grey_ramp);
    const std::string next = draw(good, {10, 20, 0});
    EXPECT_NE(next.find("PA" + std::to_string(right - 13) + ",19"), std::string::npos)
        << readable(next.substr(0, 40));
    EXPECT_FALSE(host.monitor().failure_reported());
    driver->end_picture();
  }
}

// Values the job cannot hold: the image is left out whole (nothing written,
// no band asked for), the failure is reported as a refused number, and the
// picture goes on with the next primitive.
TEST_F(images_test, ImagesTheJobCannotHoldAreLeftOutAndReported) {
  constexpr std::int32_t most = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t least = std::numeric_limits<std::int32_t>::min();
  const auto float_point = [this](fake_shared_image& image, HT_Point point) {
    driver->actions().get<HT_DC_Shared_Image_Action>(HT_ACTION_DC_IMAGE)(driver.get(), &plain,
                                                                         &point, &image.image);
  };
  const auto int_point = [this](fake_shared_image& image, HT_DCI_Point point) {
    driver->actions().get<HT_DCI_Shared_Image_Action>(HT_ACTION_DCI_IMAGE)(driver.get(), &plain,
                                                                           &point, &image.image);
  };
  const struct {
    const char* name;
    int colour_mode;
    float dpi;
    int width, height;  // of the shared image
    std::function<void(fake_shared_image&)> draw;
  } rows[] = {
      {"float point x 1e30", rgb_colours, 600, 4, 2,
       [&](fake_shared_image& image) { float_point(image, {1e30f, 2.0f, 0.0f}); }},
      {"float point x -3e9, y 1e20", rgb_colours, 600, 4, 2,
       [&](fake_shared_image& image) { float_point(image, {-3e9f, 1e20f, 0.0f}); }},
      {"float point y NaN", rgb_colours, 600, 4, 2,
       [&](fake_shared_image& image) { float_point(image, {5.0f, std::nanf(""), 0.0f}); }},
      {"float point x 2^31", rgb_colours, 600, 4, 2,
       [&](fake_shared_image& image) { float_point(image, {2147483648.0f, 0.0f, 0.0f}); }},
      {"int point x -2^31: the mapped corner is beyond", rgb_colours, 600, 4, 2,
       [&](fake_shared_image& image) { int_point(image, {least, 0, 0}); }},
      {"2^31-1 columns at 600 dpi", rgb_colours, 600, most, 1,
       [&](fake_shared_image& image) { int_point(image, {0, 0, 0}); }},
      {"2^32 source rows", rgb_colours, 600, 4, 2,
       [&](fake_shared_image& image) {
         image.image.description.y0 = least;
         image.image.description.y1 = most;
         int_point(image, {0, 1, 0});
       }},
      {"source rows up to 2^31-1: the row after the last is beyond", rgb_colours, 600, 4, 2,
       [&](fake_shared_image& image) {
         image.image.description.y0 = most - 1;
         image.image.description.y1 = most;
         int_point(image, {0, 1, 0});
       }},
      {"Index8 buffer of 5,000,000 columns at 1 dpi", pen_indexed_colours, 1, 0, 0,
       [&](fake_shared_image&) {
         const bytes buffer(5000000, 3);
         const HT_DCI_Point start{0, 0, 0}, end{4999999, 0, 0};
         driver->actions().get<HT_DCI_Pixel_Image_Action>(HT_ACTION_DCI_INDEX8_IMAGE)(
             driver.get(), &plain, &start, &end, 5000000, buffer.data());
       }},
      {"RGB32 buffer of 1,000,000 columns whose rows hold 2", rgb_colours, 600, 0, 0,
       [&](fake_shared_image&) {
         const bytes buffer(8, 1);
         const HT_DCI_Point start{0, 0, 0}, end{999999, 0, 0};
         driver->actions().get<HT_DCI_Pixel_Image_Action>(HT_ACTION_DCI_RGB32_IMAGE)(
             driver.get(), &plain, &start, &end, 8, buffer.data());
       }},
      {"bitonal buffer of 17 columns whose rows hold 16", monochrome_colours, 600, 0, 0,
       [&](fake_shared_image&) {
         const bytes buffer(2, 0xFF);
         const HT_DCI_Point start{0, 0, 0}, end{16, 0, 0};
         driver->actions().get<HT_DCI_Bitonal_Image_Action>(HT_ACTION_DCI_BITONAL_IMAGE)(
             driver.get(), &plain, &start, &end, 2, buffer.data(), 2);
       }},
      {"RGB32 buffer from x -2^31 to 2e9", rgb_colours, 600, 0, 0,
       [&](fake_shared_image&) {
         const bytes buffer(16, 1);
         const HT_DCI_Point start{least, 0, 0}, end{2000000000, 0, 0};
         driver->actions().get<HT_DCI_Pixel_Image_Action>(HT_ACTION_DCI_RGB32_IMAGE)(
             driver.get(), &plain, &start, &end, 16, buffer.data());
       }},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    start_images(tvk3_test::rgb_contone, r.colour_mode, 6, 50, false, r.dpi);
    fake_shared_image image(r.width, r.height, grey_ramp);
    host.monitor().reset_records();
    mark();
    r.draw(image);
    EXPECT_EQ(readable(since()), "");
    EXPECT_TRUE(image.requests.empty());
    EXPECT_TRUE(host.monitor().failure_reported());
    EXPECT_FALSE(driver->aborted());

    host.monitor().reset_records();
    const HT_DCI_Point line[] = {{10, 10, 0}, {20, 10, 0}};
    HD_Action_DCI_Polyline(driver.get(), &plain, 2, line);
    EXPECT_NE(since().find("PA"), std::string::npos) << "the next primitive is drawn";
    EXPECT_FALSE(host.monitor().failure_reported());
    driver->end_picture_all();
  }
}

// The same images where the job can hold them are drawn; an image mode of
// 0 leaves even an image the job could not hold out without a report.
TEST_F(images_test, ImagesAtTheLimitsAreDrawnOrSkippedQuietly) {
  // A shared image whose whole destination would not fit the job's numbers
  // (5,000,000 columns at 1 dpi: 3.6e9 decipoints) goes out as the part the
  // page shows: the 33 columns of an A0 page at 1 dpi, 23760 decipoints.
  for (const int columns : {2982616, 5000000}) {
    SCOPED_TRACE(columns);
    start_images(tvk3_test::rgb_contone, rgb_colours, 6, 50, false, 1);
    fake_shared_image wide(columns, 1, grey_ramp);
    const HT_DCI_Point corner{0, 0, 0};
    mark();
    driver->actions().get<HT_DCI_Shared_Image_Action>(HT_ACTION_DCI_IMAGE)(driver.get(), &plain,
                                                                           &corner, &wide.image);
    const std::string job = since();
    EXPECT_NE(job.find("\x1b*r33s1T\x1b*t23760h720V"), std::string::npos)
        << readable(job.substr(0, 120));
    EXPECT_FALSE(host.monitor().failure_reported());
    driver->end_picture_all();
  }

  start_images(tvk3_test::rgb_contone, rgb_colours, 0);
  fake_shared_image skipped(4, 2, grey_ramp);
  const HT_Point far{1e30f, 0.0f, 0.0f};
  mark();
  driver->actions().get<HT_DC_Shared_Image_Action>(HT_ACTION_DC_IMAGE)(driver.get(), &plain, &far,
                                                                       &skipped.image);
  EXPECT_EQ(since(), "");
  EXPECT_FALSE(host.monitor().failure_reported());
}

// Clip points beyond the 32-bit range are clamped to it (NaN gives 0); the
// image is drawn.
TEST_F(images_test, ClipPointsBeyondTheIntegerRangeAreClamped) {
  start_images(tvk3_test::rgb_contone, rgb_colours, 6);
  fake_shared_image image(4, 2, grey_ramp);
  HT_Rendition clipped;
  auto* region = new HT_Contour_Set_Data();
  region->contours = {{{1e30f, -1e30f}, {3e9f, -3e9f}, {std::nanf(""), 5.5f}, {2.5f, -2.5f}}};
  clipped.set_contour_clip(region);
  const std::string job = draw(image, {0, 1, 0}, &clipped);
  ASSERT_EQ(image.clip_points.size(), 1u);
  constexpr std::int32_t most = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t least = std::numeric_limits<std::int32_t>::min();
  EXPECT_EQ(image.clip_points[0], (std::vector<int>{most, least, most, least, 0, 6, 3, -2}));
  EXPECT_EQ(transfers(job), 2u);
}

// The float point is truncated toward zero before the mapping.
TEST_F(images_test, FloatPointIsTruncated) {
  start_images(tvk3_test::rgb_contone, rgb_colours, 6);
  fake_shared_image whole(4, 2, grey_ramp);
  const std::string from_whole = draw(whole, {10, 20, 0});
  fake_shared_image from_float(4, 2, grey_ramp);
  mark();
  const HT_Point point{10.9f, 20.7f, 0.0f};
  driver->actions().get<HT_DC_Shared_Image_Action>(HT_ACTION_DC_IMAGE)(driver.get(), &plain, &point,
                                                                       &from_float.image);
  EXPECT_EQ(readable(since()), readable(from_whole));
  EXPECT_EQ(from_whole.substr(0, 2), "PA");
  EXPECT_NE(from_whole.find("PA" + std::to_string(right_edge() - 10 - 3) + ",19"),
            std::string::npos)
      << readable(from_whole.substr(0, 20));
}

// Cancelled after the second row: the block is closed, then the picture ends.
TEST_F(images_test, CancellationClosesTheBlockAndReleasesTheBand) {
  start_images(tvk3_test::rgb_contone, rgb_colours, 6);
  fake_shared_image image(8, 4, grey_ramp);
  host.monitor().cancel_at_query(2);
  const std::string job = draw(image, {0, 3, 0});
  EXPECT_EQ(transfers(job), 2u);
  const std::size_t end = job.find("\x1b*rC\x1b*p1P\x1b%0B");
  ASSERT_NE(end, std::string::npos);
  EXPECT_GT(job.size(), end + 10) << "the picture's end follows the block";
  EXPECT_TRUE(driver->aborted());
  EXPECT_EQ(image.releases, 1);
  EXPECT_FALSE(image.image.description.in_use);
}

// After a cancelled picture the images that still come are neither fetched
// nor written.
TEST_F(images_test, ImagesOfAnAbortedPictureAreNotFetched) {
  start_images(tvk3_test::rgb_contone, rgb_colours, 6);
  fake_shared_image first(8, 4, grey_ramp);
  host.monitor().cancel_at_query(1);
  draw(first, {0, 3, 0});
  ASSERT_TRUE(driver->aborted());
  fake_shared_image second(8, 4, grey_ramp);
  EXPECT_EQ(draw(second, {0, 3, 0}), "");
  EXPECT_TRUE(second.requests.empty());
  const bytes buffer(12, 1);
  const HT_DCI_Point start{0, 0, 0}, end{2, 0, 0};
  const long dropped = HD_Standard_Routine_Dropped();
  driver->actions().get<HT_DCI_Pixel_Image_Action>(HT_ACTION_DCI_RGB32_IMAGE)(
      driver.get(), &plain, &start, &end, 12, buffer.data());
  EXPECT_EQ(since(), "");
  EXPECT_EQ(HD_Standard_Routine_Dropped(), dropped);
}

// A band that does not come ends the image: the rows sent stay, the block closes.
TEST_F(images_test, FailedBandEndsTheImageWithItsBlockClosed) {
  start_images(tvk3_test::rgb_contone, rgb_colours, 6);
  // RGB, factor 1, opaque: 5120000 / 4000 bytes = 1280 rows a band.
  fake_shared_image image(1000, 2000, grey_ramp);
  image.fail_band = 2;
  const std::string job = draw(image, {0, 1999, 0});
  EXPECT_EQ(image.requests.size(), 2u);
  EXPECT_EQ(transfers(job), 1280u) << "the bottom band first, the remainder (720 rows) after it";
  const std::string block_end = "\x1b*rC\x1b*p1P\x1b%0B";
  EXPECT_EQ(job.substr(job.size() - block_end.size()), block_end);
  EXPECT_FALSE(driver->aborted());
  EXPECT_FALSE(image.image.description.in_use);
}

// Rows that a band does not hold send nothing, but cancellation is asked
// after each of them as after a row sent: an image of empty bands can be
// cancelled.
TEST_F(images_test, CancellationIsAskedAfterRowsNotSentToo) {
  start_images(tvk3_test::grey_contone, rgb_colours, 2, 50);
  fake_shared_image image(8, 40, grey_ramp);
  image.without_pixels = true;
  host.monitor().cancel_at_query(3);
  const std::string job = draw(image, {0, 39, 0});
  ASSERT_EQ(driver->rendering_method(), 1) << "indexed rows, which a band without pixels lacks";
  EXPECT_EQ(transfers(job), 0u);
  EXPECT_TRUE(driver->aborted());
  EXPECT_EQ(host.monitor().cancel_queries(), 3);
  EXPECT_NE(job.find("\x1b*rC\x1b*p1P\x1b%0B"), std::string::npos) << "the block is closed";
}

// A band without pixel data sends white rows in RGB.
TEST_F(images_test, RgbBandWithoutPixelsIsWhite) {
  start_images(tvk3_test::rgb_contone, rgb_colours, 6);
  fake_shared_image image(4, 2, grey_ramp);
  image.without_pixels = true;
  const std::string job = draw(image, {0, 1, 0});
  EXPECT_EQ(occurrences(job, bytes_of("<ESC>*b2m2W<F5><FF>")), 2u) << readable(job);
}

// A band whose stride is smaller than its rows need is read within the
// stride only: of each row (at its claimed stride) one pixel is read, the
// rest of the raster's width is white; turned end for end, the white comes
// first.
TEST_F(images_test, ShortStrideIsNotReadPast) {
  start_images(tvk3_test::rgb_contone, rgb_colours, 6);
  fake_shared_image image(3, 2, [](int x, int) { return HT_RGB32::rgb(x, 10 + x, 20 + x); });
  image.claimed_stride = 5;
  const std::string job = draw(image, {0, 1, 0});
  // Row 1 starts at byte 5: the green, blue and alpha of pixel 1.
  EXPECT_NE(job.find(bytes_of("<ESC>*b2m6W<FB><FF><02><0B><15><FF>"
                              "<ESC>*b2m6W<FB><FF><02><00><0A><14><ESC>*rC")),
            std::string::npos)
      << readable(job);
  EXPECT_EQ(transfers(job), 2u);
}

// The palette from the host arrives with the first band; the raster starts
// after it and later requests do not ask again.
TEST_F(images_test, IndexedPaletteFromTheHostComesWithTheFirstBand) {
  start_images(tvk3_test::rgb_contone, rgb_colours, 2, 20);
  fake_shared_image image(2, 1500, [](int x, int) { return HT_RGB32::rgb(x ? 7 : 0, 0, 0); });
  image.palette = [](int i) { return HT_RGB32::rgb(i, 2 * i % 256, 100); };
  const std::string job = draw(image, {0, 1499, 0});
  EXPECT_EQ(driver->rendering_method(), 1);
  ASSERT_GE(image.requests.size(), 1u);
  EXPECT_TRUE(image.requests[0].palette_wanted);
  for (std::size_t k = 1; k < image.requests.size(); ++k)
    EXPECT_FALSE(image.requests[k].palette_wanted) << "band " << k + 1;
  EXPECT_EQ(driver->raster_palette_entry(7), (std::array<std::int32_t, 3>{7, 14, 100}));
  EXPECT_EQ(driver->raster_palette_entry(0), (std::array<std::int32_t, 3>{0, 0, 100}));
  // Index 0 is white on the row whatever the palette says; index 7 its
  // colour (the row turned end for end: pixel 1 first).
  EXPECT_NE(job.find(bytes_of("<ESC>*b0m6W<07><0E>d<FF><FF><FF>")), std::string::npos)
      << readable(job.substr(0, 200));
}

// --- Pixel buffers ------------------------------------------------------------------

// A bitonal buffer in another bitonal format goes to the host's routine,
// which hands it back in the driver's format: format 3 is least significant
// bit first with a set bit for paper, so 0x80 0x01 is ink but for pixels 7
// and 8. The rows go out last row first, each turned end for end.
TEST_F(images_test, BitonalBufferInAnotherFormatComesBackThroughTheHost) {
  start_images(tvk3_test::monochrome_dithered, monochrome_colours, 0);
  const bytes pixels{0x80, 0x01, 0xF0, 0x0F};
  const HT_DCI_Point start{0, 1, 0}, end{15, 0, 0};
  auto action = driver->actions().get<HT_DCI_Bitonal_Image_Action>(HT_ACTION_DCI_BITONAL_IMAGE);
  const int format = driver->current_options().bitonal_format();
  const long dropped = HD_Standard_Routine_Dropped();
  mark();
  action(driver.get(), &plain, &start, &end, 2, pixels.data(), format + 1);
  const std::string converted = since();
  EXPECT_EQ(HD_Standard_Routine_Dropped(), dropped);
  EXPECT_NE(converted.find(bytes_of("<ESC>*b0m2W<F0><0F><ESC>*b0m2W<FE><7F>")), std::string::npos)
      << readable(converted);
  const std::string corner = "PA" + std::to_string(right_edge() - 15) + ",0TR0MC0;";
  EXPECT_EQ(converted.substr(0, corner.size()), corner);
}

// An asymmetric pattern: every pixel differs from its mirror image somewhere.
HT_RGB32 asymmetric(int x, int y) {
  const auto v = static_cast<std::uint8_t>((x * 37 + y * 11 + x * y % 7) % 256);
  return HT_RGB32::rgb(v, static_cast<std::uint8_t>(v * 3 % 256),
                       static_cast<std::uint8_t>((x + 2 * y) % 256));
}

// A pixel buffer of w x h pixels of `pixel` in the kind of the colour system:
// RGB32 (blue, green, red, fourth byte), Index8 (red as the index) or
// bitonal (ink where red < 128, most significant bit first).
struct pixel_buffer {
  bytes pixels;
  int row_bytes = 0;
};
pixel_buffer buffer_of(int colours, int w, int h,
                       const std::function<HT_RGB32(int, int)>& pixel) {
  pixel_buffer b;
  b.row_bytes = colours == rgb_colours ? 4 * w : colours == pen_indexed_colours ? w : (w + 7) / 8;
  b.pixels.assign(static_cast<std::size_t>(b.row_bytes) * static_cast<std::size_t>(h), 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const HT_RGB32 c = pixel(x, y);
      unsigned char* row = b.pixels.data() + static_cast<std::size_t>(y * b.row_bytes);
      if (colours == rgb_colours) {
        row[4 * x] = c.b;
        row[4 * x + 1] = c.g;
        row[4 * x + 2] = c.r;
        row[4 * x + 3] = 255;
      } else if (colours == pen_indexed_colours) {
        row[x] = c.r;
      } else if (c.r < 128) {
        row[x / 8] = static_cast<unsigned char>(row[x / 8] | (0x80 >> (x % 8)));
      }
    }
  return b;
}

class image_orientation_test : public images_test {
 protected:
  // The picture on an unrotated (landscape) page or a rotated (portrait) one.
  void start_on_page(const tvk3_test::raster_format& format, int colours, int mode, bool rotated,
                     int quality = 50, bool scaling = false) {
    configure(format, colours);
    if (!rotated) {
      host.media().set_media_area({0, 1189, 0, 841});
      host.media().get_settings()->set_flag(true);
    }
    host.rcm().set_image_modes(mode, mode);
    host.rcm().set_image_quality(quality);
    if (scaling) host.set_capability(tvk3::optional_commands::rtl_capability.data(), 0x40);
    adopt();
    begin_picture();
    ASSERT_EQ(driver->rotated_page(), rotated);
  }
  // The pixel buffer's action of the colour system, top left at `at`.
  std::string draw_buffer(int colours, const HT_DCI_Point& at, int w, int h,
                          const pixel_buffer& b) {
    const HT_DCI_Point end{at.x + w - 1, at.y - h + 1, 0};
    mark();
    if (colours == rgb_colours)
      driver->actions().get<HT_DCI_Pixel_Image_Action>(HT_ACTION_DCI_RGB32_IMAGE)(
          driver.get(), &plain, &at, &end, b.row_bytes, b.pixels.data());
    else if (colours == pen_indexed_colours)
      driver->actions().get<HT_DCI_Pixel_Image_Action>(HT_ACTION_DCI_INDEX8_IMAGE)(
          driver.get(), &plain, &at, &end, b.row_bytes, b.pixels.data());
    else
      driver->actions().get<HT_DCI_Bitonal_Image_Action>(HT_ACTION_DCI_BITONAL_IMAGE)(
          driver.get(), &plain, &at, &end, b.row_bytes, b.pixels.data(),
          driver->current_options().bitonal_format());
    return since();
  }
};

// A shared image and a pixel buffer of the same pixels at the same rectangle
// give the same pen move and the same rows, byte for byte: on both pages, in
// each worker (RGB, indexed, bitonal), in one band and in several, with a
// remainder band of every size (the rotated page cuts it at the top).
TEST_F(image_orientation_test, SharedImageSendsWhatAPixelBufferOfItsPixelsSends) {
  const struct {
    const char* name;
    tvk3_test::raster_format format;
    int colours, mode;
    int w, h;
    bool transparent;
    std::size_t bands_rotated, bands_unrotated;
  } cases[] = {
      {"RGB worker, one band", tvk3_test::rgb_contone, rgb_colours, 6, 13, 5, false, 1, 1},
      {"indexed worker", tvk3_test::rgb_contone, pen_indexed_colours, 1, 17, 3, false, 1, 1},
      {"bitonal worker, width not a multiple of 8", tvk3_test::monochrome_dithered,
       monochrome_colours, 1, 21, 4, false, 1, 1},
      {"bitonal worker, grey contone", tvk3_test::grey_contone, monochrome_colours, 1, 603, 3,
       false, 1, 1},
      // Transparent, factor 1: 512000 / 4000 bytes = 128 rows a band.
      {"bands, rows a multiple of the band", tvk3_test::rgb_contone, rgb_colours, 6, 1000, 256,
       true, 3, 2},
      {"bands and a remainder of one row", tvk3_test::rgb_contone, rgb_colours, 6, 1000, 257,
       true, 3, 3},
      {"bands and a remainder of all but one row", tvk3_test::rgb_contone, rgb_colours, 6, 1000,
       383, true, 3, 3},
      {"fewer rows than a band", tvk3_test::rgb_contone, rgb_colours, 6, 1000, 100, true, 1, 1},
      // Opaque, factor 1: 5120000 / 4000 bytes = 1280 rows a band.
      {"opaque bands", tvk3_test::rgb_contone, rgb_colours, 6, 1000, 1300, false, 2, 2},
  };
  for (const auto& c : cases) {
    for (bool rotated : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (rotated ? ", rotated page" : ", unrotated page"));
      start_on_page(c.format, c.colours, c.mode, rotated);
      // Transparent images must not hold white, which they would send off white.
      auto pixel = [&](int x, int y) {
        const HT_RGB32 p = asymmetric(x, y);
        return c.transparent && p.same_rgb(HT_RGB32::rgb(255, 255, 255)) ? HT_RGB32::rgb(1, 2, 3)
                                                                          : p;
      };
      const HT_DCI_Point at{500, 3000, 0};
      const std::string from_buffer =
          draw_buffer(c.colours, at, c.w, c.h, buffer_of(c.colours, c.w, c.h, pixel));
      fake_shared_image image(c.w, c.h, pixel);
      image.image.description.transparent_background = c.transparent;
      const std::string from_image = draw(image, at);
      EXPECT_EQ(image.requests.size(), rotated ? c.bands_rotated : c.bands_unrotated);
      // A transparent image's block starts as its own; an opaque one's is the same.
      if (!c.transparent) {
        EXPECT_EQ(readable(from_image), readable(from_buffer));
      }
      const tvk3_test::raster_block_rows a = tvk3_test::read_raster_block(from_buffer);
      const tvk3_test::raster_block_rows b = tvk3_test::read_raster_block(from_image);
      ASSERT_TRUE(a.well_formed && b.well_formed);
      EXPECT_EQ(readable(b.pen_move), readable(a.pen_move));
      EXPECT_EQ(b.pen_move, "PA" + std::to_string(right_edge() - (at.x + c.w - 1)) + ',' +
                                std::to_string(at.y - c.h + 1));
      ASSERT_EQ(b.rows.size(), static_cast<std::size_t>(c.h));
      EXPECT_TRUE(b.rows == a.rows) << "rows differ";
      driver->end_picture_all();
    }
  }
}

// With a reduction factor the shared image sends the rows a pixel buffer of
// its reduced pixels (every f-th row and column from the top left) sends,
// across band boundaries that do not fall on a step of the factor.
TEST_F(image_orientation_test, ReducedSharedImageSendsTheReducedPixelsAsAPixelBufferWould) {
  const struct {
    const char* name;
    tvk3_test::raster_format format;
    int colours, mode, quality;
    int w, h;
    double factor;
    std::size_t bands;  // on the rotated page
  } cases[] = {
      // Mode 1, middle quality: factor 10; one band.
      {"bitonal worker", tvk3_test::monochrome_dithered, monochrome_colours, 1, 50, 95, 47, 10, 1},
      {"indexed worker", tvk3_test::rgb_contone, pen_indexed_colours, 1, 50, 101, 23, 10, 1},
      // Mode 4, low quality, RGB: factor 5; 2000 columns give 12800 bits a
      // row, 3200 rows a band: a remainder of 3 rows, then two bands.
      {"RGB worker, bands", tvk3_test::rgb_contone, rgb_colours, 4, 20, 2000, 6403, 5, 3},
  };
  for (const auto& c : cases) {
    for (bool rotated : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (rotated ? ", rotated page" : ", unrotated page"));
      start_on_page(c.format, c.colours, c.mode, rotated, c.quality, true);
      const HT_DCI_Point at{500, 7000, 0};
      fake_shared_image image(c.w, c.h, asymmetric);
      const tvk3_test::raster_block_rows shared = tvk3_test::read_raster_block(draw(image, at));
      ASSERT_FALSE(image.requests.empty());
      EXPECT_EQ(image.requests[0].reduction_factor, c.factor);
      if (rotated) {
        EXPECT_EQ(image.requests.size(), c.bands);
      }
      const int step = static_cast<int>(c.factor);
      const int g = (c.w + step - 1) / step, rows = (c.h + step - 1) / step;
      const tvk3_test::raster_block_rows buffer =
          tvk3_test::read_raster_block(draw_buffer(c.colours, at, g, rows,
                                                   buffer_of(c.colours, g, rows, [&](int x, int y) {
                                                     return asymmetric(x * step, y * step);
                                                   })));
      EXPECT_EQ(shared.width, g);
      EXPECT_EQ(shared.height, rows);
      ASSERT_EQ(shared.rows.size(), static_cast<std::size_t>(rows));
      EXPECT_TRUE(shared.rows == buffer.rows) << "rows differ";
      // The pen at the bottom right of the whole image.
      EXPECT_EQ(shared.pen_move, "PA" + std::to_string(right_edge() - (at.x + c.w - 1)) + ',' +
                                     std::to_string(at.y - c.h + 1));
      driver->end_picture_all();
    }
  }
}

// Bitonal rows are turned end for end by whole pixels: the bits inside each
// byte with them, and the padding of the last byte (here set, as a host may
// leave it) dropped, for every width modulo 8. A pixel buffer and a shared
// image of the same pixels give the same rows.
TEST_F(image_orientation_test, BitonalRowsAreMirroredPixelByPixel) {
  std::vector<int> widths;
  for (int w = 1; w <= 17; ++w) widths.push_back(w);
  widths.push_back(600);
  widths.push_back(603);
  start_on_page(tvk3_test::monochrome_dithered, monochrome_colours, 1, true);
  // Row 0: a left border of two pixels and a pattern; row 1: a right border
  // of one pixel and another pattern.
  auto ink = [](int w, int x, int y) {
    return y == 0 ? x < 2 || (x * 5 + 1) % 7 < 3 : x == w - 1 || x % 3 == 0;
  };
  for (int w : widths) {
    SCOPED_TRACE("width " + std::to_string(w));
    auto pixel = [&](int x, int y) {
      return ink(w, x, y) ? HT_RGB32::rgb(0, 0, 0) : HT_RGB32::rgb(255, 255, 255);
    };
    pixel_buffer b = buffer_of(monochrome_colours, w, 2, pixel);
    for (int y = 0; y < 2; ++y)  // padding bits set
      for (int x = w; x % 8 != 0; ++x)
        b.pixels[static_cast<std::size_t>(y * b.row_bytes + x / 8)] |=
            static_cast<unsigned char>(0x80 >> (x % 8));
    const HT_DCI_Point at{700, 900, 0};
    const tvk3_test::raster_block_rows from_buffer =
        tvk3_test::read_raster_block(draw_buffer(monochrome_colours, at, w, 2, b));
    fake_shared_image image(w, 2, pixel);
    image.image.description.pixel_kind = 0;
    const tvk3_test::raster_block_rows from_image = tvk3_test::read_raster_block(draw(image, at));
    ASSERT_EQ(from_buffer.rows.size(), 2u);
    for (int k = 0; k < 2; ++k) {
      const tvk3_test::plane_bytes& plane = from_buffer.rows[static_cast<std::size_t>(k)][0];
      ASSERT_EQ(plane.size(), static_cast<std::size_t>((w + 7) / 8)) << "row " << k;
      const int source_row = 1 - k;  // the last row first
      for (int x = 0; x < (w + 7) / 8 * 8; ++x) {
        const bool expected = x < w && ink(w, w - 1 - x, source_row);
        EXPECT_EQ(tvk3_test::bit_at(plane, static_cast<std::size_t>(x)), expected)
            << "row " << k << ", pixel " << x;
      }
    }
    EXPECT_TRUE(from_image.rows == from_buffer.rows) << "the shared image's rows differ";
  }
}

TEST(RowMirroring, WholePixelsAndMissingOnesArePaper) {
  const struct {
    const char* name;
    std::vector<unsigned char> input;
    std::size_t pixels;
    std::vector<unsigned char> expected;
  } bits[] = {
      {"one pixel", {0x80}, 1, {0x80}},
      {"three of eight, padding set", {0xBF}, 3, {0xA0}},  // 101 -> 101
      {"nine pixels", {0xC0, 0x80}, 9, {0x81, 0x80}},      // 110000001 -> 100000011
      {"sixteen", {0x80, 0x01}, 16, {0x80, 0x01}},
      {"sixteen, bits inside bytes turn", {0xC0, 0x00}, 16, {0x00, 0x03}},
      {"more pixels than the row holds: paper first", {0xFF}, 12, {0x0F, 0xF0}},
  };
  for (const auto& c : bits) {
    std::vector<unsigned char> out((c.pixels + 7) / 8, 0xAA);
    tvk3::mirror_bit_row(c.input.data(), c.input.size(), c.pixels, out.data());
    EXPECT_EQ(out, c.expected) << c.name;
  }
  const std::vector<unsigned char> indices{1, 2, 3};
  std::vector<unsigned char> out(5, 9);
  tvk3::mirror_byte_row(indices.data(), indices.size(), 5, out.data());
  EXPECT_EQ(out, (std::vector<unsigned char>{0, 0, 3, 2, 1}));
  const std::vector<unsigned char> quads{1, 2, 3, 4, 5, 6, 7, 8};
  std::vector<unsigned char> quad_out(12, 0);
  tvk3::mirror_quad_row(quads.data(), 7, 3, quad_out.data());  // the second pixel is cut short
  EXPECT_EQ(quad_out, (std::vector<unsigned char>{255, 255, 255, 255, 255, 255, 255, 255, 1, 2, 3, 4}));
}

// Each image sets the transparency it needs: a pixel buffer after a
// transparent shared image is opaque (TR0MC0, source opaque), whichever
// pixel-buffer routine the colour system installs; a transparent image and
// a clipped one keep MC1,168 and the transparent source.
TEST_F(images_test, EachImageSetsItsOwnTransparency) {
  const struct {
    const char* name;
    int colours;
  } cases[] = {{"RGB32 buffer", rgb_colours},
               {"Index8 buffer", pen_indexed_colours},
               {"bitonal buffer", monochrome_colours}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    start_images(tvk3_test::rgb_contone, c.colours, 6);
    fake_shared_image transparent(4, 3, grey_ramp);
    transparent.image.description.transparent_background = true;
    const std::string first = draw(transparent, {100, 200, 0});
    EXPECT_NE(first.find("MC1,168;\x1b%1A\x1b*p0P\x1b*v0N"), std::string::npos) << readable(first);
    const pixel_buffer b = buffer_of(c.colours, 4, 3, grey_ramp);
    const HT_DCI_Point start{100, 200, 0}, end{103, 198, 0};
    mark();
    if (c.colours == rgb_colours)
      driver->actions().get<HT_DCI_Pixel_Image_Action>(HT_ACTION_DCI_RGB32_IMAGE)(
          driver.get(), &plain, &start, &end, b.row_bytes, b.pixels.data());
    else if (c.colours == pen_indexed_colours)
      driver->actions().get<HT_DCI_Pixel_Image_Action>(HT_ACTION_DCI_INDEX8_IMAGE)(
          driver.get(), &plain, &start, &end, b.row_bytes, b.pixels.data());
    else
      driver->actions().get<HT_DCI_Bitonal_Image_Action>(HT_ACTION_DCI_BITONAL_IMAGE)(
          driver.get(), &plain, &start, &end, b.row_bytes, b.pixels.data(),
          driver->current_options().bitonal_format());
    const std::string buffer = since();
    EXPECT_NE(buffer.find("TR0MC0;\x1b%1A\x1b*p0P\x1b*v1N"), std::string::npos) << readable(buffer);
    EXPECT_EQ(buffer.find("MC1,168"), std::string::npos);
    EXPECT_FALSE(driver->raster_transparency());
    // A clipped shared image after it is transparent again.
    HT_Rendition clipped;
    auto* region = new HT_Contour_Set_Data();
    region->contours = {{{100, 200}, {103, 200}, {100, 198}}};
    clipped.set_contour_clip(region);
    fake_shared_image inside(4, 3, grey_ramp);
    const std::string third = draw(inside, {100, 200, 0}, &clipped);
    EXPECT_NE(third.find("MC1,168;\x1b%1A\x1b*p0P\x1b*v0N"), std::string::npos) << readable(third);
    driver->end_picture_all();
  }
}

// Every row is exactly as wide as the raster announces: 1-bit band rows and
// bitonal buffers are whole bytes, cut to the width in every format; a
// reduced RGB band without pixel data is white at the reduced width.
TEST_F(images_test, RowsAreAsWideAsTheRaster) {
  const struct {
    const char* name;
    tvk3_test::raster_format format;
    int colours, mode, quality;
    bool buffer, without_pixels;
    int w;
    std::vector<std::size_t> planes;  // bytes of each plane of a row
  } cases[] = {
      // Mode 1, quality 50, scaling: factor 10, 1495 columns give 150.
      {"reduced bitonal rows, grey contone", tvk3_test::grey_contone, monochrome_colours, 1, 50,
       false, false, 1495, {150}},
      {"reduced bitonal rows, RGB contone", tvk3_test::rgb_contone, monochrome_colours, 1, 50,
       false, false, 1495, {450}},
      {"reduced bitonal rows, monochrome dithered", tvk3_test::monochrome_dithered,
       monochrome_colours, 1, 50, false, false, 1495, {19}},
      {"reduced bitonal rows, colour dithered", tvk3_test::colour_dithered, monochrome_colours, 1,
       50, false, false, 1495, {19, 19, 19}},
      {"bitonal buffer, grey contone", tvk3_test::grey_contone, monochrome_colours, 0, 50, true,
       false, 13, {13}},
      {"bitonal buffer, RGB contone", tvk3_test::rgb_contone, monochrome_colours, 0, 50, true,
       false, 13, {39}},
      // Mode 4, low quality, RGB: factor 5, 53 columns give 11.
      {"reduced RGB band without pixels", tvk3_test::rgb_contone, rgb_colours, 4, 20, false, true,
       53, {33}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    start_images(c.format, c.colours, c.mode, c.quality, true);
    std::string job;
    if (c.buffer) {
      const pixel_buffer b = buffer_of(c.colours, c.w, 3, grey_ramp);
      const HT_DCI_Point start{100, 200, 0}, end{100 + c.w - 1, 198, 0};
      mark();
      driver->actions().get<HT_DCI_Bitonal_Image_Action>(HT_ACTION_DCI_BITONAL_IMAGE)(
          driver.get(), &plain, &start, &end, b.row_bytes, b.pixels.data(),
          driver->current_options().bitonal_format());
      job = since();
    } else {
      fake_shared_image image(c.w, 30, grey_ramp);
      image.without_pixels = c.without_pixels;
      job = draw(image, {100, 200, 0});
    }
    const tvk3_test::raster_block_rows block = tvk3_test::read_raster_block(job);
    ASSERT_TRUE(block.well_formed);
    ASSERT_EQ(block.rows.size(), static_cast<std::size_t>(block.height));
    for (std::size_t k = 0; k < block.rows.size(); ++k) {
      std::vector<std::size_t> sizes;
      for (const tvk3_test::plane_bytes& plane : block.rows[k]) sizes.push_back(plane.size());
      ASSERT_EQ(sizes, c.planes) << "row " << k;
    }
    driver->end_picture_all();
  }
}

// A black image seen through a triangle over its top left corner (in the
// picture, y up): the raster's first pixel is the image's bottom right, so
// the ink is in the last rows, at the end of each row. A clip turned with
// the image would put it in the first rows, at their start.
class black_source final : public HT_Pixel_Source {
 public:
  black_source(int w, int h) : HT_Pixel_Source(w, h) {}
  void read_row(std::int32_t, HT_Image_Pixel* out) const override {
    for (int x = 0; x < width(); ++x) out[x] = HT_Image_Pixel{0, 0, 0, 255};
  }
};

TEST_F(image_orientation_test, ClipRegionStaysWithThePicture) {
  const struct {
    const char* name;
    tvk3_test::raster_format format;
    int colours, mode;
  } cases[] = {{"RGB rows", tvk3_test::rgb_contone, rgb_colours, 6},
               {"bitonal rows", tvk3_test::monochrome_dithered, monochrome_colours, 1}};
  constexpr int w = 40, h = 30;
  for (const auto& c : cases) {
    for (bool rotated : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (rotated ? ", rotated page" : ", unrotated page"));
      start_on_page(c.format, c.colours, c.mode, rotated);
      const HT_DCI_Point at{1000, 2000, 0};
      HT_Source_Image_Settings settings;
      settings.x = at.x;
      settings.y = at.y;
      HT_Source_Shared_Image image(std::make_shared<black_source>(w, h), settings);
      HT_Rendition clipped;
      auto* region = new HT_Contour_Set_Data();
      const auto x = static_cast<float>(at.x), y = static_cast<float>(at.y);
      region->contours = {{{x - 1, y + 1}, {x + 20, y + 1}, {x - 1, y - 15}}};
      clipped.set_contour_clip(region);
      mark();
      driver->actions().get<HT_DCI_Shared_Image_Action>(HT_ACTION_DCI_IMAGE)(
          driver.get(), &clipped, &at, image.image());
      const tvk3_test::raster_block_rows block = tvk3_test::read_raster_block(since());
      ASSERT_EQ(block.rows.size(), static_cast<std::size_t>(h));
      int checked = 0;
      for (int r = 0; r < h; ++r)
        for (int col = 0; col < w; ++col) {
          // Inside the triangle: (col + 1) / 21 + (r + 1) / 16 < 1; pixels
          // near its long edge are left out.
          const double edge = (col + 1) / 21.0 + (r + 1) / 16.0;
          if (std::abs(edge - 1) < 0.1) continue;
          const std::size_t row = static_cast<std::size_t>(h - 1 - r);
          const std::size_t pixel = static_cast<std::size_t>(w - 1 - col);
          const tvk3_test::plane_bytes& plane = block.rows[row][0];
          const bool ink = c.colours == rgb_colours ? plane.at(3 * pixel) == 0
                                                    : tvk3_test::bit_at(plane, pixel);
          EXPECT_EQ(ink, edge < 1) << "picture column " << col << ", row " << r;
          ++checked;
        }
      EXPECT_GT(checked, w * h / 2);
      driver->end_picture_all();
    }
  }
}

// Only what the page shows is asked for and sent: the job is the job of an
// image of the part on the page, at that part's place. A part beyond every
// edge sends nothing.
TEST_F(images_test, SharedImageIsCutToThePage) {
  start_images(tvk3_test::rgb_contone, rgb_colours, 6);
  const HT_Int_Rectangle page = driver->current_options().window_extent();
  ASSERT_EQ(page.x_min, 0);
  ASSERT_EQ(page.y_min, 0);
  const struct {
    const char* name;
    HT_DCI_Point at;
    int w, h;
    // The part on the page: first column and row, and its size (0: none).
    int column, row, part_w, part_h;
  } cases[] = {
      {"10 units from the top right corner", {page.x_max - 10, page.y_max - 10, 0}, 3000, 3000, 0,
       0, 11, 3000},
      {"beyond the left edge", {-5, 500, 0}, 40, 30, 5, 0, 35, 30},
      {"above the top edge", {100, page.y_max + 100, 0}, 40, 300, 0, 100, 40, 200},
      {"below the bottom edge", {100, 50, 0}, 40, 200, 0, 0, 40, 51},
      {"beyond the right edge", {page.x_max + 1, 500, 0}, 40, 30, 0, 0, 0, 0},
      {"below the page", {100, -1, 0}, 40, 30, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fake_shared_image image(c.w, c.h, asymmetric);
    const std::string job = draw(image, c.at);
    if (c.part_w == 0) {
      EXPECT_EQ(job, "");
      EXPECT_TRUE(image.requests.empty());
      continue;
    }
    for (const HT_Band_Request& q : image.requests) {
      EXPECT_EQ(q.source_x0, c.column);
      EXPECT_EQ(q.source_x1, c.column + c.part_w - 1);
      EXPECT_GE(q.band_rectangle.y_min, c.row);
      EXPECT_LE(q.band_rectangle.y_max, c.row + c.part_h);
    }
    fake_shared_image part(c.part_w, c.part_h,
                           [&](int x, int y) { return asymmetric(x + c.column, y + c.row); });
    EXPECT_EQ(readable(job), readable(draw(part, {c.at.x + c.column, c.at.y - c.row, 0})));
  }
}

// With a reduction factor the part on the page is cut at whole cells, so its
// columns are the columns of the whole image: 15 columns beyond the left
// edge at factor 10 leave out the first cell only.
TEST_F(images_test, ReducedImageIsCutToThePageAtWholeCells) {
  start_images(tvk3_test::rgb_contone, pen_indexed_colours, 1, 50, true);
  fake_shared_image whole(95, 47, asymmetric);
  const tvk3_test::raster_block_rows on_page =
      tvk3_test::read_raster_block(draw(whole, {100, 500, 0}));
  fake_shared_image cut(95, 47, asymmetric);
  const std::string job = draw(cut, {-15, 500, 0});
  const tvk3_test::raster_block_rows beyond = tvk3_test::read_raster_block(job);
  ASSERT_FALSE(cut.requests.empty());
  EXPECT_EQ(cut.requests[0].source_x0, 10);
  EXPECT_EQ(on_page.width, 10);
  EXPECT_EQ(beyond.width, 9);
  EXPECT_NE(job.find("\x1b*t102h56V"), std::string::npos) << "85 columns, 47 rows";
  ASSERT_EQ(beyond.rows.size(), on_page.rows.size());
  for (std::size_t k = 0; k < on_page.rows.size(); ++k) {
    const tvk3_test::plane_bytes& full = on_page.rows[k][0];
    // Turned end for end, the cell left out is the row's last pixel.
    EXPECT_EQ(beyond.rows[k][0], tvk3_test::plane_bytes(full.begin(), full.end() - 3)) << "row " << k;
  }
}

TEST(ImageGeometry, PartOnThePageInWholeCells) {
  using part = std::pair<int, int>;
  auto on_page = [](int count, std::int64_t first, std::int64_t last, double f) {
    const tvk3::page_part p = tvk3::part_on_page(count, first, last, f);
    return part{p.first, p.end};
  };
  EXPECT_EQ(on_page(100, 0, 99, 1), (part{0, 100})) << "all of it";
  EXPECT_EQ(on_page(100, -50, 500, 1), (part{0, 100}));
  EXPECT_EQ(on_page(100, 5, 10, 1), (part{5, 11}));
  EXPECT_EQ(on_page(100, 100, 200, 1), (part{0, 0})) << "beyond its end";
  EXPECT_EQ(on_page(100, -10, -1, 1), (part{0, 0})) << "before its start";
  EXPECT_EQ(on_page(95, 15, 94, 10), (part{10, 95})) << "from the cell of the first column";
  EXPECT_EQ(on_page(95, 0, 21, 10), (part{0, 30})) << "to the end of the last column's cell";
  EXPECT_EQ(on_page(95, 0, 91, 10), (part{0, 95})) << "the last cell is short";
  EXPECT_EQ(on_page(10, std::int64_t{-5000000000}, std::int64_t{5000000000}, 3), (part{0, 10}));
  EXPECT_EQ(tvk3::first_step_at(0, 10), 0);
  EXPECT_EQ(tvk3::first_step_at(1, 10), 1);
  EXPECT_EQ(tvk3::first_step_at(10, 10), 1);
  EXPECT_EQ(tvk3::first_step_at(11, 10), 2);
}

// Without its host row buffer the RGB routine uses the row scratch buffer.
TEST_F(images_test, RgbBufferWithoutHostMemoryUsesTheScratchRow) {
  start_images(tvk3_test::rgb_contone, rgb_colours, 0);
  const bytes buffer{1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255};
  const HT_DCI_Point start{0, 1, 0}, end{1, 0, 0};
  auto action = driver->actions().get<HT_DCI_Pixel_Image_Action>(HT_ACTION_DCI_RGB32_IMAGE);
  mark();
  action(driver.get(), &plain, &start, &end, 8, buffer.data());
  const std::string with_memory = since();
  HD_Fail_Allocation_After(0);
  action(driver.get(), &plain, &start, &end, 8, buffer.data());
  HD_Fail_Allocation_After(-1);
  EXPECT_EQ(readable(since()), readable(with_memory));
  EXPECT_NE(with_memory.find(bytes_of("<ESC>*b0m6W<0C><0B><0A><09><08><07>")), std::string::npos)
      << readable(with_memory);
  EXPECT_FALSE(driver->aborted());
}

TEST_F(images_test, PixelBufferCancellationClosesTheBlock) {
  start_images(tvk3_test::grey_contone, pen_indexed_colours, 0);
  const bytes buffer(4 * 3, 5);
  const HT_DCI_Point start{0, 3, 0}, end{2, 0, 0};
  host.monitor().cancel_at_query(1);
  mark();
  driver->actions().get<HT_DCI_Pixel_Image_Action>(HT_ACTION_DCI_INDEX8_IMAGE)(
      driver.get(), &plain, &start, &end, 3, buffer.data());
  const std::string job = since();
  EXPECT_EQ(transfers(job), 1u);
  EXPECT_NE(job.find("\x1b*rC\x1b*p1P\x1b%0B"), std::string::npos);
  EXPECT_TRUE(driver->aborted());
}

// --- Method table and band arithmetic ------------------------------------------------

TEST_F(images_test, MethodByModeQualityAndColourSystem) {
  const struct {
    const char* name;
    int colour_mode, mode, quality, pixel_kind, colours;
    bool transparent, scaling;
    double factor;
    int method;
    bool from_host, expand;
  } cases[] = {
      {"mode 1 low", rgb_colours, 1, 20, 3, 0, false, true, 11, 1, false, false},
      {"mode 1 middle", rgb_colours, 1, 50, 3, 0, false, true, 10, 1, false, false},
      {"mode 1 high", rgb_colours, 1, 80, 3, 0, false, true, 9, 1, false, false},
      {"mode 3 low rgb", rgb_colours, 3, 32, 3, 0, false, true, 7, 1, true, true},
      {"mode 3 middle pen indexed", pen_indexed_colours, 3, 33, 3, 0, false, true, 6, 1, false,
       false},
      {"mode 4 low rgb", rgb_colours, 4, 20, 3, 0, false, true, 5, 3, false, false},
      {"mode 4 low rgb two-colour transparent", rgb_colours, 4, 20, 1, 2, true, true, 5, 1, false,
       false},
      {"mode 4 middle rgb", rgb_colours, 4, 65, 3, 0, false, true, 4, 1, true, true},
      {"mode 5 high rgb", rgb_colours, 5, 66, 3, 0, false, true, 1, 1, true, true},
      {"mode 5 high pen indexed", pen_indexed_colours, 5, 90, 3, 0, false, true, 1, 1, false, true},
      {"mode 6 rgb", rgb_colours, 6, 50, 3, 0, false, true, 1, 3, true, false},
      {"mode 6 rgb kind 2 two-colour transparent", rgb_colours, 6, 50, 2, 2, true, true, 1, 1, true,
       false},
      {"mode 6 rgb kind 2 opaque", rgb_colours, 6, 50, 2, 2, false, true, 1, 3, true, false},
      {"bitonal image mode 6", rgb_colours, 6, 50, 0, 0, false, true, 1, 0, true, false},
      // The palette flag of the row before stays: the table does not name it.
      {"bitonal image mode 5 high", rgb_colours, 5, 80, 0, 0, false, true, 1, 0, true, true},
      {"monochrome keeps the flags", monochrome_colours, 2, 50, 3, 0, false, true, 8, 0, true,
       false},
  };
  for (const auto& c : cases) {
    start_images(tvk3_test::rgb_contone, c.colour_mode, c.mode, c.quality, c.scaling);
    HT_Image_Description image;
    image.pixel_kind = c.pixel_kind;
    image.color_count_code = c.colours;
    image.transparent_background = c.transparent;
    driver->choose_image_method(c.mode, image);
    EXPECT_EQ(driver->reduction_factor(), c.factor) << c.name;
    EXPECT_EQ(driver->rendering_method(), c.method) << c.name;
    EXPECT_EQ(driver->palette_from_host(), c.from_host) << c.name;
    EXPECT_EQ(driver->expand_to_rgb(), c.expand) << c.name;
    // A mode outside 1 to 6 keeps the choice but clears the expansion.
    driver->choose_image_method(7, image);
    EXPECT_EQ(driver->rendering_method(), c.method) << c.name;
    EXPECT_FALSE(driver->expand_to_rgb()) << c.name;
    driver->end_picture_all();
  }
}

TEST(ImageGeometry, BandSizesAndPlans) {
  EXPECT_EQ(tvk3::band_rows(100, tvk3::band_budget, false), 320000);
  EXPECT_EQ(tvk3::band_rows(100, tvk3::band_budget, true), 32000);
  EXPECT_EQ(tvk3::band_rows(1 << 30, tvk3::band_budget, false), 1) << "never no rows";
  using spans = std::vector<std::pair<long, long>>;
  auto plan = [](long rows, long per, bool rotated) {
    spans out;
    for (const tvk3::band_span& s : tvk3::plan_bands(rows, per, rotated))
      out.push_back({s.first, s.end});
    return out;
  };
  EXPECT_EQ(plan(10, 4, false), (spans{{0, 4}, {4, 8}, {8, 10}}));
  EXPECT_EQ(plan(10, 4, true), (spans{{0, 2}, {2, 6}, {6, 10}}));
  EXPECT_EQ(plan(8, 4, true), (spans{{0, 0}, {0, 4}, {4, 8}}));
  EXPECT_EQ(plan(8, 4, false), (spans{{0, 4}, {4, 8}}));
  // A plan of two billion bands is worked out band by band.
  const tvk3::band_plan many{2147483646, 1, true};
  EXPECT_EQ(many.count(), 2147483647);
  EXPECT_EQ(many.band(0).end, 0) << "the remainder band has no rows";
  EXPECT_EQ(many.band(2147483646).first, 2147483645);
  EXPECT_EQ(many.band(2147483646).end, 2147483646);
  const tvk3::band_plan top{10, 4, false};
  EXPECT_EQ(top.band(2).first, 8);
  EXPECT_EQ(top.band(2).end, 10);
  EXPECT_EQ(tvk3::destination_size(1000, 600), 1200);
  EXPECT_EQ(tvk3::destination_size(1, 600), 1) << "1.2 rounds to 1";
  EXPECT_EQ(tvk3::reduced_size(1000, 10), 100);
  EXPECT_EQ(tvk3::reduced_size(1001, 10), 101);
}

// The sizes of a raster block, and the blocks the job cannot hold.
TEST(ImageGeometry, RasterSizesFitThirtyTwoBitsOrAreRefused) {
  constexpr std::int64_t most = std::numeric_limits<std::int32_t>::max();
  const struct {
    std::int64_t width, height;
    double factor;
    int dpi_x, dpi_y;
    bool fits;
    int columns, rows, destination_width, destination_height;
  } cases[] = {
      {1000, 500, 10, 600, 600, true, 100, 50, 1200, 600},
      {1001, 1, 10, 600, 300, true, 101, 1, 1201, 2},
      {2982616, 1, 1, 1, 1, true, 2982616, 1, 2147483520, 720},
      {2982617, 1, 1, 1, 1, false, 0, 0, 0, 0},
      {1, 5000000, 1, 1, 1, false, 0, 0, 0, 0},
      {most, 1, 1, 2147483647, 1, true, 2147483647, 1, 720, 720},
      {most + 1, 1, 1, 2147483647, 1, false, 0, 0, 0, 0},
      {0, 5, 1, 600, 600, false, 0, 0, 0, 0},
      {5, -1, 1, 600, 600, false, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    const auto size = tvk3::raster_size_of(c.width, c.height, c.factor, c.dpi_x, c.dpi_y);
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    ASSERT_EQ(size.has_value(), c.fits);
    if (!size) continue;
    EXPECT_EQ(size->columns, c.columns);
    EXPECT_EQ(size->rows, c.rows);
    EXPECT_EQ(size->destination_width, c.destination_width);
    EXPECT_EQ(size->destination_height, c.destination_height);
  }
}

TEST(ImageGeometry, TransformSnapsToTheFactorWhenTheExtentStays) {
  // A scale a hair below the factor snaps just above it; one far from it stays.
  double t[3][3] = {{10 - 1e-9, 0, 0}, {0, -(10 - 1e-9), 0}, {0, 0, 1}};
  tvk3::snap_transform(t, 10, 1000, 500);
  EXPECT_EQ(t[0][0], 10 + 1e-12);
  EXPECT_EQ(t[1][1], -(10 + 1e-12));
  double turned[3][3] = {{0, 2 - 1e-9, 0}, {5, 0, 0}, {0, 0, 1}};
  tvk3::snap_transform(turned, 2, 10, 11);
  EXPECT_EQ(turned[0][1], 2 + 1e-12);
  EXPECT_EQ(turned[1][0], 5) << "not below the factor";
  double far[3][3] = {{5, 0, 0}, {0, 5, 0}, {0, 0, 1}};
  tvk3::snap_transform(far, 10, 1000, 500);
  EXPECT_EQ(far[0][0], 5);
  double skewed[3][3] = {{9.99, 0.1, 0}, {0.1, 9.99, 0}, {0, 0, 1}};
  tvk3::snap_transform(skewed, 10, 1000, 500);
  EXPECT_EQ(skewed[0][0], 9.99);
}

}  // namespace
