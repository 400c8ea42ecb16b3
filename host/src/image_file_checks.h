// The structure of an image file, checked whole before stb_image decodes it:
// stb_image trusts what a file claims (table sizes, palette entries, the
// amount of data behind a header), so every claim it would act on is held
// against the bytes first. Each check returns the pixel size the file
// claims, after holding it against the budget, or throws image_refusal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/image_sources.h"

namespace tarvex {

// A refusal without the file's name; the caller adds it.
struct image_refusal {
  HT_Image_Refusal reason;
  std::string detail;
};

[[noreturn]] void refuse_image(HT_Image_Refusal reason, std::string detail);

struct image_size {
  std::int64_t width = 0;
  std::int64_t height = 0;
};

// Refuses a claimed size beyond HD_Image_File_Max_Pixels or
// HD_Image_File_Max_Side (and a size without pixels).
void check_image_budget(std::int64_t width, std::int64_t height);

// Big-endian and little-endian numbers at an offset the caller has checked.
inline std::uint32_t read_be32(const unsigned char* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}
inline std::uint32_t read_be16(const unsigned char* p) { return std::uint32_t{p[0]} << 8 | p[1]; }
inline std::uint32_t read_le32(const unsigned char* p) {
  return std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
}
inline std::uint32_t read_le16(const unsigned char* p) { return std::uint32_t{p[1]} << 8 | p[0]; }

// PNG: chunk walk with CRCs, IHDR (sizes, depth and colour type), PLTE and
// IDAT order, IEND, and the compressed data inflated once into a buffer of
// exactly the claimed size. A palette shorter than 256 entries is made whole
// (opaque black) in `bytes`, so no index ever reaches an unset entry.
image_size check_png_file(std::vector<unsigned char>& bytes);

// JPEG: segment walk (SOF sizes, DHT code counts and code space, DQT, DRI,
// SOS), and the entropy-coded data of each scan decoded far enough to count
// its blocks: a scan that ends before its frame's blocks is refused.
image_size check_jpeg_file(const std::vector<unsigned char>& bytes);

// BMP: header against the file size, depth and compression, the pixel data
// present in full, and palette indices within the palette.
image_size check_bmp_file(const std::vector<unsigned char>& bytes);

}  // namespace tarvex
