// The BMP structure check (see image_file_checks.h): the headers stb_image
// reads, held against the file's size; the pixel data present in full; every
// palette index within the palette the file gives.
#include <cstdlib>
#include <string>

#include "image_file_checks.h"

namespace tarvex {

// Examines a BMP file held in memory and returns the picture's width and height, the height as a
// positive number. It works from the front: signature, header, size and coding, then the place and
// length of the pixel data, then the palette. The order matters, since the earlier tests make the
// later reads and sums valid, and this relies on refuse_image not returning.
image_size check_bmp_file(const std::vector<unsigned char>& bytes) {
  const std::size_t size = bytes.size();
  const unsigned char* b = bytes.data();
  // The length test comes first, so an empty or one-byte file is refused without reading b[0] or
  // b[1].
  if (size < 2 || b[0] != 'B' || b[1] != 'M')
    refuse_image(HT_Image_Refusal::not_an_image, "no BMP signature");
  // The two reads that follow end at byte 18: 14 bytes of file header, then the 4-byte size of the
  // second header.
  if (size < 18)
    refuse_image(HT_Image_Refusal::truncated_file, "the file ends inside the BMP header");
  const std::uint32_t offset = read_le32(b + 10), header_size = read_le32(b + 14);
  if (header_size != 12 && header_size != 40 && header_size != 56 && header_size != 108 &&
      header_size != 124)
    refuse_image(HT_Image_Refusal::unsupported_coding,
                 "a BMP header of " + std::to_string(header_size) + " bytes");
  if (size < 14 + std::size_t{header_size})
    refuse_image(HT_Image_Refusal::truncated_file, "the file ends inside the BMP header");
  const unsigned char* h = b + 18;
  std::int64_t width = 0, height = 0;
  std::uint32_t planes = 0, bpp = 0, compression = 0;
  std::size_t masks = 0;  // bytes of colour masks after a 40- or 56-byte header
  // This form has unsigned 16-bit sizes, so the height cannot be negative, and no compression
  // field, so compression stays 0.
  if (header_size == 12) {
    width = read_le16(h);
    height = read_le16(h + 2);
    planes = read_le16(h + 4);
    bpp = read_le16(h + 6);
  } else {
    width = static_cast<std::int32_t>(read_le32(h));
    // The cast brings back the sign before widening: 0xFFFFFFFE is a height of -2, not 4294967294.
    height = static_cast<std::int32_t>(read_le32(h + 4));
    planes = read_le16(h + 8);
    bpp = read_le16(h + 10);
    compression = read_le32(h + 12);
    // Headers of 108 and 124 bytes hold the masks themselves. After a 40-byte one the pixels start
    // at byte 14 + 40 + 12 = 66 at the earliest.
    if (compression == 3 && header_size <= 56 && (bpp == 16 || bpp == 32)) masks = 12;
  }
  if (width <= 0 || height == 0 || height == INT32_MIN)
    refuse_image(HT_Image_Refusal::corrupt_data, "the BMP header gives a size of " +
                                                     std::to_string(width) + " x " +
                                                     std::to_string(height) + " pixels");
  height = std::llabs(height);  // negative: rows top first
  check_image_budget(width, height);
  if (planes != 1)
    refuse_image(HT_Image_Refusal::corrupt_data, "a BMP of " + std::to_string(planes) + " planes");
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
    refuse_image(HT_Image_Refusal::unsupported_depth, std::to_string(bpp) + " bits per pixel");
  if (compression == 1 || compression == 2)
    refuse_image(HT_Image_Refusal::unsupported_coding, "run-length coded BMP pixels");
  // Codes 1 and 2 are gone by now, so 0 passes at each accepted depth and 3 at 16 or 32 bits.
  if (compression > 3 || (compression == 3 && bpp != 16 && bpp != 32))
    refuse_image(HT_Image_Refusal::unsupported_coding, "BMP compression " +
                                                           std::to_string(compression) + " with " +
                                                           std::to_string(bpp) + " bits per pixel");

  const std::size_t headers_end = 14 + std::size_t{header_size} + masks;
  if (size < headers_end)
    refuse_image(HT_Image_Refusal::truncated_file, "the file ends inside the BMP colour masks");
  // An offset within the file also keeps the unsigned size - offset below from wrapping round.
  if (offset < headers_end || offset > size)
    refuse_image(HT_Image_Refusal::corrupt_data,
                 "the pixel data offset " + std::to_string(offset) + " lies outside the file's " +
                     std::to_string(size) + " bytes or inside its headers");

  // Every row padded to 4 bytes; the last row's padding may be missing.
  const auto row_bytes = static_cast<std::uint64_t>((width * bpp + 7) / 8);
  const std::uint64_t stride = (static_cast<std::uint64_t>(width) * bpp + 31) / 32 * 4;
  // For 5 x 3 pixels of 24 bits a row holds 15 bytes and the stride is 16, so 2 * 16 + 15 = 47
  // bytes are needed.
  const std::uint64_t needed = stride * static_cast<std::uint64_t>(height - 1) + row_bytes;
  if (size - offset < needed)
    refuse_image(HT_Image_Refusal::truncated_file,
                 "the pixels of " + std::to_string(width) + " x " + std::to_string(height) +
                     " need " + std::to_string(needed) + " bytes after byte " +
                     std::to_string(offset) + "; the file holds " + std::to_string(size - offset));

  if (bpp <= 8) {
    // The palette lies between the headers and the pixels, as the offset
    // says; the decoder counts the entries of a 12-byte header's palette
    // from byte 38, so that count is the one held against the indices.
    const std::int64_t entries = header_size == 12
                                     ? (std::int64_t{offset} - 38) / 3
                                     : (std::int64_t{offset} - std::int64_t(headers_end)) / 4;
    // With a 40-byte header and offset 118 the palette has (118 - 54) / 4 = 16 entries. The signed
    // sum matters for a 12-byte header, where offset 26 gives -4 and is refused here.
    if (entries <= 0)
      refuse_image(HT_Image_Refusal::corrupt_data,
                   "a BMP of " + std::to_string(bpp) + " bits per pixel without a palette");
    if (entries > 256)
      refuse_image(HT_Image_Refusal::corrupt_data, "a palette of more than 256 entries");
    const auto used = static_cast<std::uint64_t>(entries);
    // A palette of 2 to the power bpp entries covers whatever a pixel can hold, so just the
    // shorter ones need the scan.
    if (used < (std::uint64_t{1} << bpp)) {
      const unsigned mask = (1u << bpp) - 1;
      for (std::int64_t y = 0; y < height; ++y) {
        const unsigned char* row = b + offset + static_cast<std::uint64_t>(y) * stride;
        for (std::int64_t x = 0; x < width; ++x) {
          const std::uint64_t bit = static_cast<std::uint64_t>(x) * bpp;
          // The leftmost pixel sits in the high bits. At 4 bits per pixel, x = 3 gives bit 12, so
          // byte 1 and a shift of 8 - 4 - 4 = 0.
          const unsigned index = (row[bit / 8] >> (8 - bpp - bit % 8)) & mask;
          if (index >= used)
            refuse_image(HT_Image_Refusal::corrupt_data,
                         "pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                             ") uses palette entry " + std::to_string(index) + " of a palette of " +
                             std::to_string(used));
        }
      }
    }
  }
  return {width, height};
}

}  // namespace tarvex
