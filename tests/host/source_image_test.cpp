// Shared images from pixel sources: the bands a request gets in each pixel
// format, the reduction, bands of any size that together hold every reduced
// row once, the empty band, transparency and the clip polygon, palettes, the
// requests it refuses, one band at a time and the memory a band takes.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "host/image_sources.h"
#include "host/source_image.h"

namespace {

// Reads a whole image as a device would: bands of `rows` source rows, top first.
struct fetched {
  std::vector<unsigned char> bytes;
  int rows = 0, stride = 0, bands = 0;
};

HT_Band_Request request_for(const HT_Shared_Image& image, int format, int depth, double factor = 1.0) {
  HT_Band_Request q;
  q.format_code = format;
  q.depth = depth;
  q.reduction_factor = factor;
  q.source_x0 = image.description.x0;
  q.source_x1 = image.description.x1;
  q.index_a = 1;
  q.index_b = 2;
  q.color_a = HT_RGB32::rgb(255, 255, 255);
  q.color_b = HT_RGB32::rgb(200, 0, 0);
  q.marker_color = HT_RGB32::rgb(255, 241, 250);
  return q;
}

HT_Band* fetch(HT_Shared_Image& image, HT_Band_Request& q, int first, int end) {
  q.band_rectangle = {q.source_x0, q.source_x1, first, end};
  HT_Image_Description& d = image.description;
  d.in_use = true;
  return d.fetch(&q, d.user_data, d.fetch_context);
}

void give_back(HT_Shared_Image& image, HT_Band* band) {
  HT_Image_Description& d = image.description;
  d.in_use = false;
  d.release(band, d.user_data, d.fetch_context);
}

fetched fetch_all(HT_Shared_Image& image, HT_Band_Request q, int rows) {
  fetched out;
  const int n = image.description.y1 - image.description.y0 + 1;
  for (int done = 0; done < n; done += rows) {
    HT_Band* band = fetch(image, q, image.description.y0 + done, image.description.y0 + std::min(n, done + rows));
    EXPECT_NE(band, nullptr);
    if (band == nullptr) return out;
    EXPECT_FALSE(band->error);
    out.stride = band->stride;
    out.rows += band->row_count;
    ++out.bands;
    out.bytes.insert(out.bytes.end(), band->pixels, band->pixels + static_cast<std::ptrdiff_t>(band->stride) * band->row_count);
    give_back(image, band);
  }
  return out;
}

HT_Source_Image_Settings colour_settings() { return {}; }

HT_Source_Image_Settings two_colour_settings(bool transparent = false) {
  HT_Source_Image_Settings s;
  s.pixel_kind = 1;
  s.color_count_code = 2;
  s.transparent_background = transparent;
  return s;
}

TEST(Source_Image, DescribesItsSource) {
  HT_Source_Image_Settings s;
  s.depth = 1;
  s.pixel_kind = 0;
  s.color = HT_RGB32::rgb(1, 2, 3);
  s.transparent_background = true;
  s.x = 100;
  s.y = 900;
  HT_Source_Shared_Image shared(HD_Create_Generator("checker:30x20:5"), s);
  const HT_Shared_Image& image = *shared.image();
  EXPECT_EQ(image.width, 30);
  EXPECT_EQ(image.height, 20);
  EXPECT_EQ(image.depth, 1);
  const HT_Image_Description& d = image.description;
  EXPECT_EQ(d.x0, 0);
  EXPECT_EQ(d.y1, 19);
  EXPECT_EQ(d.color_blue, 3);
  EXPECT_TRUE(d.transparent_background);
  EXPECT_EQ(d.transform[2][0], 100);
  EXPECT_EQ(d.transform[2][1], 900);
  EXPECT_EQ(d.transform[1][1], -1);
  EXPECT_NE(d.fetch, nullptr);
  EXPECT_NE(d.release, nullptr);
}

// RGBA at factor 1 is the source itself.
TEST(Source_Image, RgbaBandsHoldTheSourcePixels) {
  const auto source = HD_Create_Generator("noise:37x23:5");
  HT_Source_Shared_Image shared(source, colour_settings());
  const fetched all = fetch_all(*shared.image(), request_for(*shared.image(), 3, 32), 10);
  ASSERT_EQ(all.rows, 23);
  ASSERT_EQ(all.stride, 37 * 4);
  EXPECT_EQ(all.bands, 3);
  std::vector<HT_Image_Pixel> row(37);
  for (int y = 0; y < 23; ++y) {
    source->read_row(y, row.data());
    EXPECT_EQ(std::memcmp(all.bytes.data() + y * 37 * 4, row.data(), 37 * 4), 0) << "row " << y;
  }
}

// Every f-th row and column from the first: 1000 x 500 at factor 10 is 100 x 50.
TEST(Source_Image, ReductionTakesEveryFthRowAndColumn) {
  const auto source = HD_Create_Generator("noise:1000x500:1");
  HT_Source_Shared_Image shared(source, colour_settings());
  const fetched all = fetch_all(*shared.image(), request_for(*shared.image(), 3, 32, 10.0), 500);
  ASSERT_EQ(all.rows, 50);
  ASSERT_EQ(all.stride, 100 * 4);
  std::vector<HT_Image_Pixel> row(1000);
  source->read_row(30, row.data());
  HT_Image_Pixel got;
  std::memcpy(&got, all.bytes.data() + 3 * 400 + 7 * 4, 4);
  EXPECT_EQ(got, row[70]);
}

// However a device cuts the image into bands, together they hold each
// reduced row once, ceil(N / f) in all.
TEST(Source_Image, BandsOfAnySizeHoldEveryReducedRowOnce) {
  const auto source = HD_Create_Generator("noise:50x101:9");
  struct band_case {
    double factor;
    int rows_per_band;
  };
  for (const band_case c : {band_case{1, 7}, {3, 1}, {3, 7}, {3, 101}, {2.5, 4}, {10, 33}, {7, 200}}) {
    HT_Source_Shared_Image shared(source, colour_settings());
    const fetched whole = fetch_all(*shared.image(), request_for(*shared.image(), 3, 32, c.factor), 101);
    const fetched banded = fetch_all(*shared.image(), request_for(*shared.image(), 3, 32, c.factor), c.rows_per_band);
    const auto expected = static_cast<int>((101 + c.factor - 1) / c.factor);
    EXPECT_EQ(whole.rows, expected) << "factor " << c.factor;
    EXPECT_EQ(banded.rows, expected) << "factor " << c.factor << ", bands of " << c.rows_per_band;
    EXPECT_EQ(banded.bytes, whole.bytes) << "factor " << c.factor << ", bands of " << c.rows_per_band;
  }
}

// A request that names no rows (a rotated page whose row count is a multiple
// of the band size) gets an empty band, not none.
TEST(Source_Image, RequestWithoutRowsGetsAnEmptyBand) {
  HT_Source_Shared_Image shared(HD_Create_Generator("gradient:64x64"), colour_settings());
  HT_Band_Request q = request_for(*shared.image(), 3, 32);
  HT_Band* band = fetch(*shared.image(), q, 0, 0);
  ASSERT_NE(band, nullptr);
  EXPECT_FALSE(band->error);
  EXPECT_FALSE(band->fatal_error);
  EXPECT_EQ(band->row_count, 0);
  EXPECT_EQ(band->stride, 64 * 4);
  give_back(*shared.image(), band);
  band = fetch(*shared.image(), q, 0, 64);
  ASSERT_NE(band, nullptr);
  EXPECT_EQ(band->row_count, 64);
  give_back(*shared.image(), band);
}

// 1-bit rows: a two-colour image as it is; a colour image dithered (black is
// always ink, white never).
TEST(Source_Image, BitRowsOfTwoColourAndColourImages) {
  HT_Source_Shared_Image bitonal(HD_Create_Generator("checker:12x2:4"), two_colour_settings());
  const fetched bits = fetch_all(*bitonal.image(), request_for(*bitonal.image(), 0, 1), 2);
  ASSERT_EQ(bits.stride, 2);
  // White 4, black 4, white 4: 0000 1111 0000 (padding clear).
  EXPECT_EQ(bits.bytes, (std::vector<unsigned char>{0x0F, 0x00, 0x0F, 0x00}));

  HT_Source_Shared_Image colour(HD_Create_Generator("checker:12x2:4"), colour_settings());
  const fetched dithered = fetch_all(*colour.image(), request_for(*colour.image(), 0, 1), 2);
  EXPECT_EQ(dithered.bytes, bits.bytes);
  HT_Source_Shared_Image grey(HD_Create_Generator("gradient:64x64"), colour_settings());
  const fetched ramp = fetch_all(*grey.image(), request_for(*grey.image(), 0, 1), 64);
  long ink = 0;
  for (unsigned char b : ramp.bytes)
    for (int i = 0; i < 8; ++i) ink += (b >> i) & 1;
  EXPECT_GT(ink, 64 * 64 / 5);
  EXPECT_LT(ink, 64 * 64 * 4 / 5);
}

// Index rows: A and B for a two-colour image; the nearest table entry (from
// 1) for a colour image, from the device's table or the image's own palette.
TEST(Source_Image, IndexRowsAndPalettes) {
  HT_Source_Shared_Image bitonal(HD_Create_Generator("checker:4x1:2"), two_colour_settings());
  EXPECT_EQ(fetch_all(*bitonal.image(), request_for(*bitonal.image(), 1, 2), 1).bytes,
            (std::vector<unsigned char>{1, 1, 2, 2}));

  HT_Source_Shared_Image colour(HD_Create_Generator("gradient:256x2"), colour_settings());
  std::vector<HT_RGB32> table(256, HT_RGB32::rgb(0, 0, 0));
  table[0] = HT_RGB32::rgb(0, 0, 255);  // never chosen: index 0 is the device's
  table[5] = HT_RGB32::rgb(0, 0, 250);
  table[9] = HT_RGB32::rgb(255, 255, 0);
  HT_Band_Request q = request_for(*colour.image(), 1, 8);
  q.palette_table = table.data();
  const fetched mapped = fetch_all(*colour.image(), q, 2);
  ASSERT_EQ(mapped.stride, 256);
  EXPECT_EQ(mapped.bytes[0], 5) << "blue (0, 0, 255) nearest to entry 5, not 0";
  EXPECT_EQ(mapped.bytes[256 + 255], 9) << "yellow";

  q.palette_wanted = true;
  const fetched own = fetch_all(*colour.image(), q, 2);
  EXPECT_EQ(table[0], HT_RGB32::rgb(255, 255, 255));
  EXPECT_EQ(table[1], HT_RGB32::rgb(0, 0, 0));
  EXPECT_EQ(table[216], HT_RGB32::rgb(255, 255, 255));
  EXPECT_EQ(table[255], HT_RGB32::rgb(255, 255, 255));
  EXPECT_EQ(table[own.bytes[0]], HT_RGB32::rgb(0, 0, 255));
  EXPECT_EQ(table[own.bytes[256 + 255]], HT_RGB32::rgb(255, 255, 0));
}

// Transparent background: the paper of a two-colour image and pixels of low
// alpha; RGBA gives the marker with alpha 0, index rows the transparent
// index (0 when there is none), bit rows paper. Ink takes colour B.
TEST(Source_Image, TransparentBackground) {
  HT_Source_Shared_Image image(HD_Create_Generator("checker:4x1:2"), two_colour_settings(true));
  const fetched rgba = fetch_all(*image.image(), request_for(*image.image(), 3, 32), 1);
  const std::vector<unsigned char> expected{255, 241, 250, 0, 255, 241, 250, 0, 200, 0, 0, 255, 200, 0, 0, 255};
  EXPECT_EQ(rgba.bytes, expected);
  HT_Band_Request q = request_for(*image.image(), 1, 2);
  EXPECT_EQ(fetch_all(*image.image(), q, 1).bytes, (std::vector<unsigned char>{0, 0, 2, 2}));
  q.transparent_index = 7;
  EXPECT_EQ(fetch_all(*image.image(), q, 1).bytes, (std::vector<unsigned char>{7, 7, 2, 2}));

  // Without the flag the paper is colour A.
  HT_Source_Shared_Image opaque(HD_Create_Generator("checker:4x1:2"), two_colour_settings(false));
  EXPECT_EQ(fetch_all(*opaque.image(), request_for(*opaque.image(), 3, 32), 1).bytes,
            (std::vector<unsigned char>{255, 255, 255, 255, 255, 255, 255, 255, 200, 0, 0, 255, 200, 0, 0, 255}));
}

// The clip polygon is in device units: image pixel (c, r) lies at (x + c, y - r).
TEST(Source_Image, PixelsOutsideTheClipAreTransparent) {
  HT_Source_Image_Settings s;
  s.x = 1000;
  s.y = 500;
  HT_Source_Shared_Image image(HD_Create_Generator("checker:10x10:100"), s);  // all white
  HT_Band_Request q = request_for(*image.image(), 3, 32);
  // The device square x 1002..1005, y 493..497 (rows 3 to 7 of the image).
  const std::int32_t square[] = {1002, 493, 1006, 493, 1006, 498, 1002, 498};
  q.clip_points = square;
  q.clip_point_count = 4;
  const fetched all = fetch_all(*image.image(), q, 10);
  ASSERT_EQ(all.rows, 10);
  int opaque = 0;
  for (int r = 0; r < 10; ++r)
    for (int c = 0; c < 10; ++c) {
      const unsigned char alpha = all.bytes[static_cast<std::size_t>((r * 10 + c) * 4 + 3)];
      const int x = 1000 + c, y = 500 - r;
      const bool inside = x >= 1002 && x < 1006 && y >= 493 && y < 498;
      EXPECT_EQ(alpha, inside ? 255 : 0) << "pixel " << c << "," << r;
      opaque += alpha == 255;
    }
  EXPECT_EQ(opaque, 4 * 5);
}

TEST(Source_Image, RequestsItCannotServeGetAnErrorBand) {
  HT_Source_Shared_Image image(HD_Create_Generator("gradient:64x64"), colour_settings());
  for (const double factor : {0.5, 0.0, -2.0, std::numeric_limits<double>::quiet_NaN()}) {
    HT_Band_Request q = request_for(*image.image(), 3, 32, factor);
    HT_Band* band = fetch(*image.image(), q, 0, 64);
    ASSERT_NE(band, nullptr);
    EXPECT_TRUE(band->error) << "factor " << factor;
    give_back(*image.image(), band);
  }
  for (const int format : {2, 4, -1}) {
    HT_Band_Request q = request_for(*image.image(), format, 8);
    HT_Band* band = fetch(*image.image(), q, 0, 64);
    ASSERT_NE(band, nullptr);
    EXPECT_TRUE(band->error) << "format " << format;
    give_back(*image.image(), band);
  }
}

// One band at a time, and a band's memory is that band's rows only: a
// generated image far larger than memory is read through in flat memory.
TEST(Source_Image, OneBandAtATimeInFlatMemory) {
  HT_Source_Shared_Image image(HD_Create_Generator("drawing:20000x1000000:1"), colour_settings());
  HT_Band_Request q = request_for(*image.image(), 0, 1);
  HT_Band* band = fetch(*image.image(), q, 0, 64);
  ASSERT_NE(band, nullptr);
  EXPECT_EQ(fetch(*image.image(), q, 64, 128), nullptr) << "the first band is still held";
  give_back(*image.image(), band);
  int observed = 0;
  image.set_band_observer([&](int number, int count) {
    EXPECT_EQ(count, 3);
    EXPECT_EQ(number, ++observed);
  });
  q.band_count = 3;
  for (int b = 0; b < 3; ++b) {
    q.band_number = b + 1;
    band = fetch(*image.image(), q, 400000 + b * 64, 400000 + (b + 1) * 64);
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->row_count, 64);
    give_back(*image.image(), band);
  }
  EXPECT_EQ(observed, 3);
  EXPECT_EQ(image.bands_fetched(), 4);
  EXPECT_EQ(image.peak_band_bytes(), 64 * 2500);
}

// A source whose pixels have alpha: row y is opaque but for one pixel at
// column (y * 7) % width, and the last rows hold alpha everywhere.
class translucent_source final : public HT_Pixel_Source {
 public:
  translucent_source(std::int32_t w, std::int32_t h) : HT_Pixel_Source(w, h) {}
  void read_row(std::int32_t y, HT_Image_Pixel* out) const override {
    for (std::int32_t x = 0; x < width(); ++x) {
      const auto v = static_cast<std::uint8_t>((x * 37 + y * 11) & 0xFF);
      const bool translucent = y >= height() - 3 || x == (y * 7) % width();
      out[x] = {v, static_cast<std::uint8_t>(255 - v), 90,
                static_cast<std::uint8_t>(translucent ? (x + y * 13) & 0xFF : 255)};
    }
  }
};

// A pixel laid over white: each colour c of alpha a becomes
// (c a + 255 (255 - a) + 127) / 255, alpha 255.
HT_Image_Pixel on_white(HT_Image_Pixel p) {
  const auto mix = [&](int c) { return static_cast<std::uint8_t>((c * p.a + 255 * (255 - p.a) + 127) / 255); };
  return {mix(p.r), mix(p.g), mix(p.b), 255};
}

// Alpha is laid over white wherever it is, whether the band takes the
// source row as it is, a part of its columns, or every f-th column.
TEST(Source_Image, RgbaBandsLayAlphaOverWhiteEverywhere) {
  const int w = 203, h = 40;
  const auto source = std::make_shared<translucent_source>(w, h);
  struct columns_case {
    int x0, x1;
    double factor;
  };
  for (const columns_case c : {columns_case{0, w - 1, 1}, {5, 150, 1}, {0, w - 1, 2}, {3, 200, 3.5}}) {
    HT_Source_Shared_Image shared(source, colour_settings());
    HT_Band_Request q = request_for(*shared.image(), 3, 32, c.factor);
    q.source_x0 = c.x0;
    q.source_x1 = c.x1;
    const fetched all = fetch_all(*shared.image(), q, 9);
    std::vector<HT_Image_Pixel> row(w);
    const int columns = static_cast<int>((c.x1 - c.x0 + 1 + c.factor - 1) / c.factor);
    ASSERT_EQ(all.stride, columns * 4);
    for (int r = 0; r < all.rows; ++r) {
      source->read_row(static_cast<std::int32_t>(r * c.factor), row.data());
      for (int k = 0; k < columns; ++k) {
        HT_Image_Pixel got;
        std::memcpy(&got, all.bytes.data() + r * all.stride + k * 4, 4);
        const int x = c.x0 + static_cast<int>(k * c.factor);
        ASSERT_EQ(got, on_white(row[static_cast<std::size_t>(x)]))
            << "columns " << c.x0 << " to " << c.x1 << " at factor " << c.factor << ", row " << r << ", column " << x;
      }
    }
  }
}

}  // namespace

// A source that counts the rows read from it.
class counting_source final : public HT_Pixel_Source {
 public:
  counting_source(std::int32_t w, std::int32_t h) : HT_Pixel_Source(w, h) {}
  void read_row(std::int32_t, HT_Image_Pixel* out) const override {
    ++rows_read;
    for (std::int32_t x = 0; x < width(); ++x) out[x] = {10, 200, 30, 255};
  }
  mutable int rows_read = 0;
};

// The plot's cancellation query for the time of a test.
struct cancel_query_scope {
  explicit cancel_query_scope(std::function<bool()> query) {
    HD_Set_Shared_Image_Cancel_Query(std::move(query));
  }
  ~cancel_query_scope() { HD_Set_Shared_Image_Cancel_Query(nullptr); }
};

// A band of 1000 rows asks whether the plot is cancelled after every 256 rows
// in each format; once it is, the band is given up there (its fatal error
// flag set, no more rows read) and the image is free for the next request.
TEST(Source_Image, ABandAnswersCancellationEvery256Rows) {
  for (const int format : {HT_BAND_FORMAT_BITS, HT_BAND_FORMAT_INDEX8, HT_BAND_FORMAT_RGBA32}) {
    SCOPED_TRACE(format);
    for (const int cancel_at : {0, 1, 2}) {  // 0: never
      SCOPED_TRACE(cancel_at);
      auto source = std::make_shared<counting_source>(16, 1000);
      std::vector<int> rows_at_query;
      cancel_query_scope scope([&] {
        rows_at_query.push_back(source->rows_read);
        return static_cast<int>(rows_at_query.size()) == cancel_at;
      });
      HT_Source_Shared_Image shared(source, colour_settings());
      HT_Band_Request q = request_for(*shared.image(), format, format == 3 ? 32 : 8);
      std::vector<HT_RGB32> table(256, HT_RGB32::rgb(0, 0, 0));
      q.palette_table = table.data();
      HT_Band* band = fetch(*shared.image(), q, 0, 1000);
      ASSERT_NE(band, nullptr);
      if (cancel_at == 0) {
        EXPECT_FALSE(band->fatal_error);
        EXPECT_EQ(band->row_count, 1000);
        EXPECT_EQ(rows_at_query, (std::vector<int>{256, 512, 768}));
      } else {
        EXPECT_TRUE(band->fatal_error);
        EXPECT_EQ(band->pixels, nullptr);
        EXPECT_EQ(source->rows_read, 256 * cancel_at) << "nothing read after the answer";
      }
      give_back(*shared.image(), band);
      EXPECT_FALSE(shared.band_held());
    }
  }
}

// Without a query (the default) and for bands of up to 256 rows nothing is asked.
TEST(Source_Image, SmallBandsAreMadeWithoutAsking) {
  int queries = 0;
  cancel_query_scope scope([&] {
    ++queries;
    return true;
  });
  auto source = std::make_shared<counting_source>(16, 600);
  HT_Source_Shared_Image shared(source, colour_settings());
  const fetched all = fetch_all(*shared.image(), request_for(*shared.image(), 3, 32), 256);
  EXPECT_EQ(all.rows, 600);
  EXPECT_EQ(queries, 0);
}
