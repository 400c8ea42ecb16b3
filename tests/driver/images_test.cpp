// Image rendering: shared images through the three workers (reduction,
// clipping, transparency, bands, cancellation, failed bands), the
// pixel-buffer images and where they land, the method table and the band
// arithmetic.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "description/optional_commands.h"
#include "driver/image_geometry.h"
#include "host/actions.h"
#include "host/object.h"
#include "host/standard_routines.h"
#include "tests/driver/fake_shared_image.h"
#include "tests/driver/raster_fixture.h"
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

// RGB rows of a transparent image: alpha 0 white, opaque white just off white.
TEST_F(images_test, TransparentRgbImageSendsAlphaZeroWhiteAndOpaqueWhiteOffWhite) {
  start_images(tvk3_test::rgb_contone, rgb_colours, 6);
  const HT_RGB32 row[] = {HT_RGB32::rgb(10, 20, 30), HT_RGB32::rgb(255, 255, 255),
                          HT_RGB32::rgb(5, 5, 5, 0)};
  fake_shared_image image(3, 1, [&](int x, int) { return row[x]; });
  image.image.description.transparent_background = true;
  const std::string job = draw(image, {0, 0, 0});
  EXPECT_NE(job.find(bytes_of("<ESC>*b0m9W<0A><14><1E><FF><FF><FE><FF><FF><FF>")),
            std::string::npos)
      << readable(job);
  EXPECT_EQ(image.requests[0].format_code, HT_BAND_FORMAT_RGBA32);
  EXPECT_EQ(image.requests[0].transparent_index, 0);
}

// On a rotated page a row count that is a multiple of the band size gives a
// first band without rows; every row is still sent.
TEST_F(images_test, RotatedPageAsksForTheRemainderFirstEvenWhenItIsEmpty) {
  start_images(tvk3_test::rgb_contone, rgb_colours, 6);
  ASSERT_TRUE(driver->rotated_page());
  // RGB, factor 1, transparent, no clip: 512000 / 16000 bytes = 32 rows a band.
  fake_shared_image image(4000, 64, grey_ramp);
  image.image.description.transparent_background = true;
  const std::string job = draw(image, {0, 63, 0});
  ASSERT_EQ(image.requests.size(), 3u);
  const int ranges[3][2] = {{0, 0}, {0, 32}, {32, 64}};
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
      {"5,000,000 columns at 1 dpi: 3.6e9 decipoints", rgb_colours, 1, 5000000, 1,
       [&](fake_shared_image& image) { int_point(image, {0, 0, 0}); }},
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
  start_images(tvk3_test::rgb_contone, rgb_colours, 6, 50, false, 1);
  // 2982616 columns at 1 dpi: 2147483520 decipoints, the last that fit.
  fake_shared_image widest(2982616, 1, grey_ramp);
  const HT_DCI_Point corner{0, 0, 0};
  mark();
  driver->actions().get<HT_DCI_Shared_Image_Action>(HT_ACTION_DCI_IMAGE)(driver.get(), &plain,
                                                                         &corner, &widest.image);
  const std::string job = since();
  EXPECT_NE(job.find("\x1b*r2982616s1T\x1b*t2147483520h720V"), std::string::npos)
      << readable(job.substr(0, 120));
  EXPECT_FALSE(host.monitor().failure_reported());
  driver->end_picture_all();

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
  EXPECT_EQ(transfers(job), 720u) << "the remainder band first: 2000 - 1280";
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
// stride only: the rows are as long as the stride allows.
TEST_F(images_test, ShortStrideIsNotReadPast) {
  start_images(tvk3_test::rgb_contone, rgb_colours, 6);
  fake_shared_image image(3, 2, [](int x, int) { return HT_RGB32::rgb(x, 10 + x, 20 + x); });
  image.claimed_stride = 5;
  const std::string job = draw(image, {0, 1, 0});
  EXPECT_EQ(occurrences(job, bytes_of("<ESC>*b0m3W<00><0A><14>")), 1u) << readable(job);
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
  // Index 0 is white on the row whatever the palette says; index 7 its colour.
  EXPECT_NE(job.find(bytes_of("<ESC>*b0m6W<FF><FF><FF><07><0E>d")), std::string::npos)
      << readable(job.substr(0, 200));
}

// --- Pixel buffers ------------------------------------------------------------------

// Bitonal rows go out last row first, bytes reversed, bits inside a byte kept.
TEST_F(images_test, BitonalBufferBytesAreReversed) {
  start_images(tvk3_test::monochrome_dithered, monochrome_colours, 0);
  const bytes pixels{0x80, 0x01, 0xF0, 0x0F};
  const HT_DCI_Point start{0, 1, 0}, end{15, 0, 0};
  auto action = driver->actions().get<HT_DCI_Bitonal_Image_Action>(HT_ACTION_DCI_BITONAL_IMAGE);
  const int format = driver->current_options().bitonal_format();
  mark();
  action(driver.get(), &plain, &start, &end, 2, pixels.data(), format);
  const std::string job = since();
  // Another bitonal format goes to the host's routine, which hands it back
  // in the driver's format: format 3 is least significant bit first with a
  // set bit for paper, so 0x80 0x01 is ink but for pixels 7 and 8.
  const long dropped = HD_Standard_Routine_Dropped();
  action(driver.get(), &plain, &start, &end, 2, pixels.data(), format + 1);
  const std::string converted = since();
  EXPECT_EQ(HD_Standard_Routine_Dropped(), dropped);
  EXPECT_NE(converted.find(bytes_of("<ESC>*b0m2W<0F><F0><ESC>*b0m2W<7F><FE>")), std::string::npos)
      << readable(converted);
  const std::string rows = "<ESC>*b0m2W<0F><F0><ESC>*b0m2W<01><80>";
  EXPECT_NE(job.find(bytes_of(rows)), std::string::npos) << readable(job);
  const std::string corner = "PA" + std::to_string(right_edge() - 15) + ",0TR0MC0;";
  EXPECT_EQ(job.substr(0, corner.size()), corner);
}

// A pixel buffer and a shared image of the same rectangle and pixels give
// the same pen move and the same rows.
TEST_F(images_test, PixelBufferLandsWhereTheSharedImageOfItsRectangleLands) {
  start_images(tvk3_test::rgb_contone, rgb_colours, 6);
  // Buffer rows top (y 51) to bottom (y 50), pixels blue, green, red, alpha.
  const bytes buffer{1,  2,  3,  255, 4,  5,  6,  255, 7,  8,  9,  255,
                     10, 11, 12, 255, 13, 14, 15, 255, 16, 17, 18, 255};
  const HT_DCI_Point start{100, 51, 0}, end{102, 50, 0};
  mark();
  driver->actions().get<HT_DCI_Pixel_Image_Action>(HT_ACTION_DCI_RGB32_IMAGE)(
      driver.get(), &plain, &start, &end, 12, buffer.data());
  const std::string from_buffer = since();
  // The shared image is delivered mapped: its first row is the bottom row,
  // its first pixel the right-most one.
  fake_shared_image image(3, 2, [&](int x, int y) {
    const std::size_t at = static_cast<std::size_t>((1 - y) * 12 + (2 - x) * 4);
    return HT_RGB32::rgb(buffer[at + 2], buffer[at + 1], buffer[at]);
  });
  const std::string from_image = draw(image, {100, 51, 0});
  EXPECT_EQ(readable(from_buffer), readable(from_image));
  EXPECT_NE(from_buffer.find(bytes_of("<ESC>*b0m9W<12><11><10><0F><0E><0D><0C><0B><0A>")),
            std::string::npos)
      << readable(from_buffer);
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
