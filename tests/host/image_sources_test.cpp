// The host's pixel sources: the generator texts it takes and refuses, what
// each generator draws, and image files (PNG, BMP, JPEG) read back as they
// were written, with the messages for files it cannot use.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/image_sources.h"

#if defined(__GNUC__)
#  pragma GCC diagnostic push
#  pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#  pragma GCC diagnostic pop
#endif

namespace {

std::vector<HT_Image_Pixel> row_of(const HT_Pixel_Source& s, int y) {
  std::vector<HT_Image_Pixel> row(static_cast<std::size_t>(s.width()));
  s.read_row(y, row.data());
  return row;
}

bool is_grey(const HT_Image_Pixel& p) { return p.r == p.g && p.g == p.b; }

TEST(Generators, SizesAndKnownPixels) {
  const auto gradient = HD_Create_Generator("gradient:256x3");
  ASSERT_EQ(gradient->width(), 256);
  ASSERT_EQ(gradient->height(), 3);
  EXPECT_EQ(row_of(*gradient, 0)[0], (HT_Image_Pixel{0, 0, 255, 255}));
  EXPECT_EQ(row_of(*gradient, 2)[255], (HT_Image_Pixel{255, 255, 0, 255}));
  EXPECT_EQ(row_of(*gradient, 1)[128].r, 128);

  const auto checker = HD_Create_Generator("checker:8x8:2");
  const auto top = row_of(*checker, 0), third = row_of(*checker, 2);
  EXPECT_EQ(top[0], (HT_Image_Pixel{255, 255, 255, 255}));
  EXPECT_EQ(top[1], (HT_Image_Pixel{255, 255, 255, 255}));
  EXPECT_EQ(top[2], (HT_Image_Pixel{0, 0, 0, 255}));
  EXPECT_EQ(third[0], (HT_Image_Pixel{0, 0, 0, 255}));

  const auto one = HD_Create_Generator("gradient:1x1");
  EXPECT_EQ(row_of(*one, 0)[0], (HT_Image_Pixel{0, 0, 255, 255}));
}

TEST(Generators, SameSeedSameRowsInAnyOrder) {
  for (const char* text : {"noise:300x40:7", "drawing:300x400:7"}) {
    const auto a = HD_Create_Generator(text), b = HD_Create_Generator(text);
    const auto late = row_of(*a, 39);
    for (int y = 0; y < 40; ++y) EXPECT_EQ(row_of(*a, y), row_of(*b, y)) << text << " row " << y;
    EXPECT_EQ(row_of(*b, 39), late) << text;
  }
  EXPECT_NE(row_of(*HD_Create_Generator("noise:300x4:7"), 1), row_of(*HD_Create_Generator("noise:300x4:8"), 1));
  EXPECT_NE(row_of(*HD_Create_Generator("noise:300x4:7"), 1), row_of(*HD_Create_Generator("noise:300x4:7"), 2));
}

// Mostly white paper, thin dark lines and a few grey areas, all grey tones.
TEST(Generators, DrawingLooksLikeAScannedDrawing) {
  const auto drawing = HD_Create_Generator("drawing:1200x900:3");
  long white = 0, dark = 0, light_grey = 0, other_colour = 0;
  const long total = 1200L * 900;
  for (int y = 0; y < 900; ++y)
    for (const HT_Image_Pixel& p : row_of(*drawing, y)) {
      if (!is_grey(p) || p.a != 255) ++other_colour;
      if (p.r == 255) ++white;
      else if (p.r < 70) ++dark;
      else if (p.r >= 170) ++light_grey;
    }
  EXPECT_EQ(other_colour, 0);
  EXPECT_GT(white, total / 2) << "mostly white";
  EXPECT_GT(dark, total / 200) << "lines";
  EXPECT_LT(dark, total / 5) << "thin lines";
  EXPECT_GT(light_grey, total / 100) << "grey areas";
}

TEST(Generators, TextsThatAreRefused) {
  struct bad_case {
    const char* text;
    const char* message;
  };
  const bad_case cases[] = {
      {"", "unknown generator"},
      {"plasma:10x10", "unknown generator"},
      {"gradient", "expected \"gradient:WxH\""},
      {"gradient:10x10:3", "expected \"gradient:WxH\""},
      {"gradient:10", "expected the size as WxH"},
      {"gradient:0x10", "expected the size as WxH, each from 1 to 1000000"},
      {"gradient:10x1000001", "from 1 to 1000000"},
      {"gradient:-5x10", "expected the size as WxH"},
      {"gradient:10x 10", "expected the size as WxH"},
      {"checker:10x10", "expected \"checker:WxH:CELL\""},
      {"checker:10x10:0", "expected the cell size"},
      {"noise:10x10:4294967296", "expected the seed from 0 to 4294967295"},
      {"noise:10x10:", "expected the seed"},
      {"drawing:10x10:1e3", "expected the seed"},
      {"drawing:10x10", "expected \"drawing:WxH:SEED\""},
  };
  for (const bad_case& c : cases) {
    try {
      HD_Create_Generator(c.text);
      ADD_FAILURE() << "\"" << c.text << "\" was taken";
    } catch (const HT_Image_Source_Error& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find(std::string("generator \"") + c.text + "\""), std::string::npos) << what;
      EXPECT_NE(what.find(c.message), std::string::npos) << c.text << ": " << what;
    }
  }
  EXPECT_EQ(HD_Create_Generator("noise:10x10:4294967295")->width(), 10);
}

// --- Image files ------------------------------------------------------------

class Image_Files : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = std::filesystem::temp_directory_path() /
            ("tvk3_image_files_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(m_dir);
  }
  void TearDown() override { std::filesystem::remove_all(m_dir); }
  std::string path(const char* name) const { return (m_dir / name).string(); }

  // A 5 x 3 image: pixel (x, y) = (x * 50, y * 100, 7, alpha).
  static std::vector<unsigned char> sample(int channels, bool half_alpha = false) {
    std::vector<unsigned char> p;
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x) {
        p.push_back(static_cast<unsigned char>(x * 50));
        p.push_back(static_cast<unsigned char>(y * 100));
        p.push_back(7);
        if (channels == 4) p.push_back(half_alpha && x == 0 ? 128 : 255);
      }
    return p;
  }

  std::filesystem::path m_dir;
};

TEST_F(Image_Files, PngAndBmpReadBackExactly) {
  const std::vector<unsigned char> rgba = sample(4, true), rgb = sample(3);
  ASSERT_NE(stbi_write_png(path("a.png").c_str(), 5, 3, 4, rgba.data(), 5 * 4), 0);
  ASSERT_NE(stbi_write_bmp(path("a.bmp").c_str(), 5, 3, 3, rgb.data()), 0);
  for (const char* name : {"a.png", "a.bmp"}) {
    const auto source = HD_Open_Image_File(path(name));
    ASSERT_EQ(source->width(), 5) << name;
    ASSERT_EQ(source->height(), 3) << name;
    for (int y = 0; y < 3; ++y) {
      const auto row = row_of(*source, y);
      for (int x = 0; x < 5; ++x) {
        const bool png = std::string(name) == "a.png";
        const HT_Image_Pixel want{static_cast<std::uint8_t>(x * 50), static_cast<std::uint8_t>(y * 100), 7,
                                  static_cast<std::uint8_t>(png && x == 0 ? 128 : 255)};
        EXPECT_EQ(row[static_cast<std::size_t>(x)], want) << name << " at " << x << "," << y;
      }
    }
  }
}

TEST_F(Image_Files, JpegIsDecoded) {
  std::vector<unsigned char> grey(16 * 16, 200);
  ASSERT_NE(stbi_write_jpg(path("g.jpg").c_str(), 16, 16, 1, grey.data(), 95), 0);
  const auto source = HD_Open_Image_File(path("g.jpg"));
  ASSERT_EQ(source->width(), 16);
  const HT_Image_Pixel p = row_of(*source, 8)[8];
  EXPECT_NEAR(p.r, 200, 2);
  EXPECT_EQ(p.r, p.g);
  EXPECT_EQ(p.a, 255);
}

TEST_F(Image_Files, FilesItCannotUse) {
  { std::ofstream(path("text.png")) << "not an image at all"; }
  {
    // A PNG signature and nothing after it.
    std::ofstream cut(path("cut.png"), std::ios::binary);
    cut << "\x89PNG\r\n\x1a\n";
  }
  struct bad_case {
    const char* name;
    const char* message;
  };
  const bad_case cases[] = {
      {"absent.png", "cannot read the image file "},
      {"text.png", "is not a PNG, JPEG or BMP image it can decode"},
      {"cut.png", "is not a PNG, JPEG or BMP image it can decode"},
  };
  for (const bad_case& c : cases) {
    try {
      HD_Open_Image_File(path(c.name));
      ADD_FAILURE() << c.name << " was taken";
    } catch (const HT_Image_Source_Error& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find(c.message), std::string::npos) << what;
      EXPECT_NE(what.find(c.name), std::string::npos) << what;
    }
  }
}

}  // namespace
