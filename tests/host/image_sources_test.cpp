// The host's pixel sources: the generator texts it takes and refuses, what
// each generator draws, and image files (PNG, BMP, JPEG) read back as they
// were written, with the messages for files it cannot use.
#include <gtest/gtest.h>

#include <cstdint>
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

// The source writes a whole row into the caller's buffer, so the buffer must be width() pixels
// long before the call. y has to be a row of the image.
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
  // Over a width of 256, red runs from 0 to 255 in steps of one, so column 128 holds 128.
  EXPECT_EQ(row_of(*gradient, 1)[128].r, 128);

  const auto checker = HD_Create_Generator("checker:8x8:2");
  // With cells of 2, columns 0 and 1 are white and column 2 starts a black cell. Row 2 begins the
  // next row of cells, where the colours change places.
  const auto top = row_of(*checker, 0), third = row_of(*checker, 2);
  EXPECT_EQ(top[0], (HT_Image_Pixel{255, 255, 255, 255}));
  EXPECT_EQ(top[1], (HT_Image_Pixel{255, 255, 255, 255}));
  EXPECT_EQ(top[2], (HT_Image_Pixel{0, 0, 0, 255}));
  EXPECT_EQ(third[0], (HT_Image_Pixel{0, 0, 0, 255}));

  // One pixel is both the first and the last of its row and column. A ramp divided by width - 1
  // would divide by zero here; the pixel must take the starting colour.
  const auto one = HD_Create_Generator("gradient:1x1");
  EXPECT_EQ(row_of(*one, 0)[0], (HT_Image_Pixel{0, 0, 255, 255}));
}

TEST(Generators, SameSeedSameRowsInAnyOrder) {
  for (const char* text : {"noise:300x40:7", "drawing:300x400:7"}) {
    const auto a = HD_Create_Generator(text), b = HD_Create_Generator(text);
    // Row 39 is read from a before its other rows, while b is read from the top down. A generator
    // that carried its random state from one row to the next would give different rows here.
    const auto late = row_of(*a, 39);
    for (int y = 0; y < 40; ++y) EXPECT_EQ(row_of(*a, y), row_of(*b, y)) << text << " row " << y;
    // Reads the last row of b a second time, so a repeated read must also give the same pixels.
    EXPECT_EQ(row_of(*b, 39), late) << text;
  }
  // The seed has to matter, and so does the row: without these two checks a generator that
  // returned one fixed row would pass the comparisons above.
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
      // Alpha counts here too, so a pixel that is not opaque fails the test even if it is grey.
      // Since the total must be 0, the tones below can be judged by red alone.
      if (!is_grey(p) || p.a != 255) ++other_colour;
      if (p.r == 255) ++white;
      else if (p.r < 70) ++dark;
      else if (p.r >= 170) ++light_grey;
    }
  EXPECT_EQ(other_colour, 0);
  // Of 1080000 pixels, more than 540000 must be white, between 5400 and 216000 dark, and more than
  // 10800 light grey. Tones from 70 to 169 are in none of these counts.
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
  // The numbers sit just outside their limits: side 0 and 1000001, seed 4294967296. Others have a
  // field too many or too few, or text that is not plain digits, such as a sign, a space or an
  // exponent.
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
      // The message must quote the whole refused text as well as give the reason, so that a user
      // can tell which argument was wrong.
      EXPECT_NE(what.find(std::string("generator \"") + c.text + "\""), std::string::npos) << what;
      EXPECT_NE(what.find(c.message), std::string::npos) << c.text << ": " << what;
    }
  }
  // The largest seed is still taken, which fixes the limit from the other side.
  EXPECT_EQ(HD_Create_Generator("noise:10x10:4294967295")->width(), 10);
}

// --- Image files ------------------------------------------------------------

class Image_Files : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the folder's name, so tests of this fixture that run at the same
    // time do not remove each other's files.
    m_dir = std::filesystem::temp_directory_path() /
            ("tvk3_image_files_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(m_dir);
  }
  void TearDown() override { std::filesystem::remove_all(m_dir); }
  // An empty name gives the folder itself, which the test of unusable files relies on for its
  // folder case.
  std::string path(const char* name) const { return (m_dir / name).string(); }

  // A 5 x 3 image: pixel (x, y) = (x * 50, y * 100, 7, alpha).
  static std::vector<unsigned char> sample(int channels, bool half_alpha = false) {
    // Rows go from the top down without padding. The largest values are 4 * 50 and 2 * 100, both
    // 200, so they fit a byte. half_alpha changes column 0 alone and has no effect with 3
    // channels.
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
  // The last argument is the length of a row in bytes: 5 pixels of 4 bytes. The writer returns 0
  // when it fails, so a file that was not written stops the test here.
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
        // The BMP is written without alpha and must read back opaque, while the PNG keeps 128 in
        // column 0. A BMP row of 15 bytes is padded to 16, so a reader that missed the padding
        // would shift the later rows.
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
  // JPEG loses detail, so the tone may be off by 2. The single grey channel must still be spread
  // evenly over the colours, with full alpha.
  EXPECT_NEAR(p.r, 200, 2);
  EXPECT_EQ(p.r, p.g);
  EXPECT_EQ(p.a, 255);
}

TEST_F(Image_Files, FilesItCannotUse) {
  { std::ofstream(path("text.png")) << "not an image at all"; }
  {
    // A PNG signature and nothing after it.
    std::ofstream cut(path("cut.png"), std::ios::binary);
    // Binary mode keeps the line-end bytes of the signature as they are. The stream closes at the
    // end of this block, so the bytes are on disk before the file is opened below.
    cut << "\x89PNG\r\n\x1a\n";
  }
  struct bad_case {
    const char* name;
    const char* message;
  };
  const bad_case cases[] = {
      {"absent.png", "cannot read the image file "},
      {"text.png", "is refused: not a PNG, JPEG or BMP image"},
      {"cut.png", "is refused: truncated file"},
      {"", "is refused: not a regular file (a folder)"},
  };
  for (const bad_case& c : cases) {
    try {
      HD_Open_Image_File(path(c.name));
      ADD_FAILURE() << c.name << " was taken";
    } catch (const HT_Image_Source_Error& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find(c.message), std::string::npos) << what;
      EXPECT_NE(what.find(path(c.name)), std::string::npos) << what;
    }
  }
}

// --- The checks before decoding -----------------------------------------------

std::uint32_t crc32_of(const std::string& bytes) {
  std::uint32_t c = 0xFFFFFFFFu;
  // The bytes are taken as unsigned: a negative char would be widened with ones and change the
  // upper bits of c.
  for (unsigned char b : bytes) {
    c ^= b;
    for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  }
  return c ^ 0xFFFFFFFFu;
}

// Highest byte first, as PNG stores its numbers: 7072 becomes 00 00 1B A0. The braces build a
// string of exactly four characters, so zero bytes are kept.
std::string be32(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

std::string png_chunk(const std::string& type, const std::string& data) {
  // The length counts the data alone, while the checksum covers type and data. IEND, with no data,
  // therefore has length 0 but still a checksum over its type.
  return be32(static_cast<std::uint32_t>(data.size())) + type + data + be32(crc32_of(type + data));
}

std::string compressed(const std::string& raw) {
  int length = 0;
  // The compressor takes a pointer that is not const, hence the cast. It returns a buffer that the
  // caller owns, which is copied to a string and then freed.
  unsigned char* z = stbi_zlib_compress(reinterpret_cast<unsigned char*>(const_cast<char*>(raw.data())),
                                        static_cast<int>(raw.size()), &length, 8);
  std::string out(reinterpret_cast<char*>(z), static_cast<std::size_t>(length));
  STBIW_FREE(z);
  return out;
}

// A PNG of the given header; `rows` (with their filter bytes) compressed as its IDAT.
std::string png_file(std::uint32_t w, std::uint32_t h, int depth, int colour, const std::string& palette,
                     const std::string& rows) {
  // Nothing here ties the claimed size to the rows given, so a test can claim millions of pixels
  // and supply 100 bytes.
  std::string ihdr = be32(w) + be32(h);
  // Three zeros for compression, filter method and interlace complete the 13 bytes of the header.
  ihdr += {static_cast<char>(depth), static_cast<char>(colour), 0, 0, 0};
  std::string out = "\x89PNG\r\n\x1a\n" + png_chunk("IHDR", ihdr);
  if (!palette.empty()) out += png_chunk("PLTE", palette);
  return out + png_chunk("IDAT", compressed(rows)) + png_chunk("IEND", "");
}

std::vector<unsigned char> bytes_of(const std::string& s) { return {s.begin(), s.end()}; }

HT_Image_Refusal refusal_of(const std::string& file) {
  try {
    HD_Decode_Image_File(bytes_of(file), "test.img");
  } catch (const HT_Image_Source_Error& e) {
    return e.reason();
  }
  // Reached if the decoder did not throw. The reason returned is one that no caller expects, so
  // the caller's comparison fails as well.
  ADD_FAILURE() << "the file was taken";
  return HT_Image_Refusal::generator_text;
}

// A palette of one entry for indices up to 255: the other entries are opaque
// black, on every run, never what memory held.
TEST(Image_Checks, ShortPaletteIsMadeWholeWithOpaqueBlack) {
  std::string rows;
  for (int y = 0; y < 16; ++y) {
    // Filter byte 0 leaves the row's bytes as they are. The indices y * 16 + x then run from 0 to
    // 255, so each palette entry shows in exactly one pixel.
    rows += '\0';
    for (int x = 0; x < 16; ++x) rows += static_cast<char>(y * 16 + x);
  }
  // A full palette of another colour decoded first leaves its entries where
  // the decoder keeps the next file's palette: what was not made whole shows.
  std::string full;
  for (int i = 0; i < 256; ++i) full += "\xc8\x64\x32";
  HD_Decode_Image_File(bytes_of(png_file(16, 16, 8, 3, full, rows)), "full.png");
  // The length 3 is given because the colour ends in a zero byte, at which a plain literal would
  // stop. This file has to be decoded after the full palette, or leftover entries could not show.
  const auto source = HD_Decode_Image_File(bytes_of(png_file(16, 16, 8, 3, std::string("\xff\x20\x00", 3), rows)), "p.png");
  for (int y = 0; y < 16; ++y) {
    const auto row = row_of(*source, y);
    for (int x = 0; x < 16; ++x)
      EXPECT_EQ(row[static_cast<std::size_t>(x)],
                (x == 0 && y == 0 ? HT_Image_Pixel{255, 0x20, 0, 255} : HT_Image_Pixel{0, 0, 0, 255}))
          << x << "," << y;
  }
}

// The budget is judged from the header alone: a claim just over it is refused
// as such, a claim just within it is refused only for its missing data.
TEST(Image_Checks, BudgetFromTheHeader) {
  struct claim {
    std::uint32_t w, h;
    HT_Image_Refusal reason;
  };
  // 7071 x 7071 is 49999041 pixels, just under 50000000. The sides are judged separately: 16777217
  // x 1 has few pixels but too long a side, while 16777216 x 2 passes both limits.
  const claim claims[] = {
      {7072, 7071, HT_Image_Refusal::over_budget},  // 50006112 pixels
      {7071, 7071, HT_Image_Refusal::frame_larger_than_data},
      {16777217, 1, HT_Image_Refusal::over_budget},  // a side beyond 2^24
      {16777216, 2, HT_Image_Refusal::frame_larger_than_data},
      {4294967295u, 4294967295u, HT_Image_Refusal::corrupt_data},  // beyond PNG's range
  };
  for (const claim& c : claims) {
    // At 8 bits of grey a pixel takes one byte, so 100 bytes are far too few for the claims.
    const std::string file = png_file(c.w, c.h, 8, 0, "", std::string(100, '\0'));
    EXPECT_EQ(refusal_of(file), c.reason) << c.w << " x " << c.h;
  }
  try {
    HD_Decode_Image_File(bytes_of(png_file(7072, 7071, 8, 0, "", "")), "big.png");
    ADD_FAILURE() << "taken";
  } catch (const HT_Image_Source_Error& e) {
    // The whole text is compared, so a change to the budget, the side limit or the wording has to
    // be made here too.
    EXPECT_STREQ(e.what(),
                 "the image file big.png is refused: claimed size over the budget (it claims 7072 x "
                 "7071 pixels; the budget is 50000000 pixels, at most 16777216 on a side)");
  }
}

// A JPEG with one more Huffman table (number 1, used by no scan) of the given
// code counts per length.
std::string jpeg_with_table(const std::vector<std::pair<int, int>>& counts_at_lengths, int total) {
  std::vector<unsigned char> grey(16 * 16, 90);
  std::string base;
  stbi_write_jpg_to_func(
      [](void* context, void* data, int size) {
        // The writer hands over the file in pieces, so each call appends.
        static_cast<std::string*>(context)->append(static_cast<char*>(data), static_cast<std::size_t>(size));
      },
      &base, 16, 16, 1, grey.data(), 90);
  // The upper four bits choose an AC table, the lower four its number.
  std::string table(1, '\x11');
  std::string counts(16, '\0');
  // Lengths run from 1 to 16 and are stored from index 0. A count must fit a byte, so 256 codes
  // have to be split, as in 255 of length 9 and 1 of length 10.
  for (const auto& [length, count] : counts_at_lengths) counts[static_cast<std::size_t>(length - 1)] = static_cast<char>(count);
  // total is separate from the counts, so a segment can declare more codes than it has symbols
  // for.
  table += counts + std::string(static_cast<std::size_t>(total), '\0');
  // The stored length includes its own two bytes: 1 + 16 + 256 symbols + 2 is 275, written as 01
  // 13.
  const std::size_t length = table.size() + 2;
  const std::string segment = std::string("\xff\xc4") + static_cast<char>(length >> 8) + static_cast<char>(length & 0xFF) + table;
  // The segment goes right after the two-byte start marker, ahead of everything else in the file.
  return base.substr(0, 2) + segment + base.substr(2);
}

TEST(Image_Checks, HuffmanTablesOfAtMost256Codes) {
  // 256 codes in the code space: taken.
  EXPECT_EQ(HD_Decode_Image_File(bytes_of(jpeg_with_table({{9, 255}, {10, 1}}, 256)), "t.jpg")->width(), 16);
  // 257 codes, still within the code space: refused for the count.
  try {
    // 255 codes of 9 bits and 2 of 10 bits fill 255/512 + 2/1024, half the code space, so the
    // count alone is at fault.
    HD_Decode_Image_File(bytes_of(jpeg_with_table({{9, 255}, {10, 2}}, 257)), "t.jpg");
    ADD_FAILURE() << "257 codes taken";
  } catch (const HT_Image_Source_Error& e) {
    EXPECT_EQ(e.reason(), HT_Image_Refusal::corrupt_data);
    // Other damage gives the same reason, corrupt_data, so the text has to show which check
    // refused the file.
    EXPECT_NE(std::string(e.what()).find("a Huffman table of 257 codes, at most 256"), std::string::npos) << e.what();
  }
  // Counts beyond the code space of their lengths.
  EXPECT_EQ(refusal_of(jpeg_with_table({{1, 3}}, 3)), HT_Image_Refusal::corrupt_data);
  // Counts that the segment does not hold.
  std::string cut = jpeg_with_table({{8, 200}}, 100);
  // 200 codes of 8 bits fit among 256, but just 100 symbols follow, so the table would run on into
  // the next segment.
  EXPECT_EQ(refusal_of(cut), HT_Image_Refusal::corrupt_data);
}

// Every valid file the writer makes, of every size around the block edges,
// is taken: the block count of the checks is the decoder's.
TEST(Image_Checks, JpegsOfEverySizeAroundBlockEdgesAreTaken) {
  for (int comp : {1, 3})
    for (int w : {1, 7, 8, 9, 15, 16, 17, 33})
      for (int h : {1, 8, 9, 16, 17}) {
        std::vector<unsigned char> pixels(static_cast<std::size_t>(w * h * comp));
        // Varied bytes rather than a flat tone, so the blocks hold real detail to decode.
        for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char>(i * 37);
        for (int quality : {50, 95}) {
          std::vector<unsigned char> file;
          stbi_write_jpg_to_func(
              [](void* context, void* data, int size) {
                auto* out = static_cast<std::vector<unsigned char>*>(context);
                out->insert(out->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
              },
              &file, w, h, comp, pixels.data(), quality);
          // Caught inside the loops, so a refused file is reported with its size and quality and
          // the remaining sizes are still tried.
          try {
            const auto source = HD_Decode_Image_File(file, "w.jpg");
            EXPECT_EQ(source->width(), w);
            EXPECT_EQ(source->height(), h);
          } catch (const HT_Image_Source_Error& e) {
            ADD_FAILURE() << w << " x " << h << " x " << comp << " q" << quality << ": " << e.what();
          }
        }
      }
}

}  // namespace
