// The row kernels of raster output against their plain definition, pixel by
// pixel through the mask table: a bit is set when the mask of the value (or
// of the grey) at the pixel's matrix row has the pixel's column bit. Rows of
// every length around the 16-pixel group, white groups among others, every
// matrix row; the inputs are exactly as long as the pixels need, so a kernel
// that reads past them shows under the sanitizers.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "driver/rt_dither.h"
#include "driver/rt_dither_tables.h"

namespace {

using bytes = std::vector<unsigned char>;

unsigned grey_of(const unsigned char* p) { return (30u * p[0] + 59u * p[1] + 11u * p[2]) / 100; }

// The planes of n values (one every `step` bytes) by the mask table.
bytes plane_by_masks(const unsigned char* values, std::size_t step, std::size_t n, int row) {
  bytes plane((n + 15) / 16 * 2, 0);
  for (std::size_t x = 0; x < n; ++x) {
    const unsigned mask =
        tvk3::dither_value_masks[static_cast<unsigned>(row) & 15][values[x * step]];
    if (mask & (0x8000u >> (x % 16))) plane[x / 8] |= static_cast<unsigned char>(0x80u >> (x % 8));
  }
  return plane;
}

// Kinds of content that reach every path of the kernels.
enum content_kind { noise, white_with_specks, every_value, black_and_white, near_white, kinds };

// Red, green, blue rows of n pixels of a kind of content.
bytes content(int kind, std::size_t n, std::mt19937& random) {
  bytes rgb(3 * n);
  for (std::size_t i = 0; i < rgb.size(); ++i) {
    unsigned v = random() % 256;
    if (kind == white_with_specks) v = random() % 40 == 0 ? v : 255;
    if (kind == every_value) v = (i * 85 + i / 3) % 256;
    if (kind == black_and_white) v = v % 2 ? 0 : 255;
    if (kind == near_white) v = v % 50 ? 255 : 254;
    rgb[i] = static_cast<unsigned char>(v);
  }
  return rgb;
}

TEST(DitherKernels, MatchTheMaskTablePixelByPixel) {
  std::mt19937 random(2024);
  std::vector<std::size_t> lengths;
  for (std::size_t n = 0; n <= 50; ++n) lengths.push_back(n);
  for (std::size_t n : {63, 64, 65, 999, 1000, 1001}) lengths.push_back(n);
  for (int kind = 0; kind < kinds; ++kind)
    for (std::size_t n : lengths)
      for (int row : {0, 1, 7, 15, 16, 33}) {
        const bytes rgb = content(kind, n, random);
        const std::size_t plane_bytes = (n + 15) / 16 * 2;
        const auto where = [&] {
          return ::testing::Message() << "content " << kind << ", " << n << " pixels, row " << row;
        };

        bytes planes[3] = {bytes(plane_bytes), bytes(plane_bytes), bytes(plane_bytes)};
        unsigned char* const out[3] = {planes[0].data(), planes[1].data(), planes[2].data()};
        tvk3::dither_rgb(rgb.data(), n, row, out);
        for (std::size_t k = 0; k < 3; ++k) {
          const bytes expected = plane_by_masks(rgb.data() + k, 3, n, row);
          ASSERT_EQ(planes[k], expected) << where() << ", component " << k;
          bytes strided(plane_bytes);
          tvk3::dither_values(rgb.data() + k, 3, n, row, strided.data());
          ASSERT_EQ(strided, expected) << where() << ", values of component " << k;
        }

        bytes greys(n);
        for (std::size_t x = 0; x < n; ++x)
          greys[x] = static_cast<unsigned char>(grey_of(rgb.data() + 3 * x));
        bytes grey_row(n);
        tvk3::grey_of_rgb(rgb.data(), n, grey_row.data());
        ASSERT_EQ(grey_row, greys) << where();

        bytes grey_plane(plane_bytes);
        tvk3::dither_grey_of_rgb(rgb.data(), n, row, grey_plane.data());
        ASSERT_EQ(grey_plane, plane_by_masks(greys.data(), 1, n, row)) << where();
        bytes value_plane(plane_bytes);
        tvk3::dither_values(greys.data(), 1, n, row, value_plane.data());
        ASSERT_EQ(value_plane, plane_by_masks(greys.data(), 1, n, row)) << where();
      }
}

// Every colour's grey: the grey kernel against the formula for all 2^24
// colours, 65536 pixels a row.
TEST(DitherKernels, GreyOfEveryColour) {
  bytes rgb(3 * 65536), grey(65536);
  for (unsigned r = 0; r < 256; ++r) {
    for (unsigned i = 0; i < 65536; ++i) {
      rgb[3 * i] = static_cast<unsigned char>(r);
      rgb[3 * i + 1] = static_cast<unsigned char>(i >> 8);
      rgb[3 * i + 2] = static_cast<unsigned char>(i);
    }
    tvk3::grey_of_rgb(rgb.data(), 65536, grey.data());
    for (unsigned i = 0; i < 65536; ++i)
      ASSERT_EQ(grey[i], grey_of(rgb.data() + 3 * i)) << "red " << r << ", pixel " << i;
  }
}

}  // namespace
