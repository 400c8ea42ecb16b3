// The PNG structure check (see image_file_checks.h): chunks, IHDR, PLTE,
// IDAT and IEND, the compressed data inflated once into a buffer of exactly
// the size the header claims, and a short palette made whole.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "image_file_checks.h"
#include "stb_image_decoder.h"

namespace tarvex {
namespace {

// Entry n is what n becomes after eight shift steps, so crc_of can take a whole byte with one
// lookup. For n = 128, seven plain shifts bring the bit down to 1 and the eighth step leaves
// 0xEDB88320.
constexpr std::array<std::uint32_t, 256> crc_table = [] {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}();

// The register starts with all bits set and is inverted at the end, as PNG requires; no bytes at
// all give 0. The result compares directly with the big-endian word stored after a chunk's data.
std::uint32_t crc_of(const unsigned char* p, std::size_t n) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) c = crc_table[(c ^ p[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void put_be32(unsigned char* p, std::uint32_t v) {
  p[0] = static_cast<unsigned char>(v >> 24);
  p[1] = static_cast<unsigned char>(v >> 16);
  p[2] = static_cast<unsigned char>(v >> 8);
  p[3] = static_cast<unsigned char>(v);
}

constexpr unsigned char png_signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// One chunk as next_chunk found it. data points into the caller's byte vector, so it is valid only
// until that vector is changed.
struct chunk {
  std::size_t at = 0;  // offset of the length field
  std::uint32_t length = 0;
  std::string type;
  const unsigned char* data = nullptr;
};

// Samples per pixel of each colour type (0 for a type that does not exist).
int channels_of(int colour_type) {
  switch (colour_type) {
    case 0:
      return 1;  // grey
    case 2:
      return 3;  // RGB
    case 3:
      return 1;  // palette index
    case 4:
      return 2;  // grey and alpha
    case 6:
      return 4;  // RGB and alpha
    default:
      return 0;
  }
}

bool depth_allowed(int colour_type, int depth) {
  switch (colour_type) {
    case 0:
      return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3:
      return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    // Types 2, 4 and 6 end up here; check_png_file has already refused types that do not exist
    // through channels_of.
    default:
      return depth == 8 || depth == 16;
  }
}

// The bytes the inflated data must hold: each row of each pass with its
// filter byte.
std::uint64_t raw_size(std::uint64_t w, std::uint64_t h, std::uint64_t bits_per_pixel,
                       bool interlaced) {
  const auto rows = [&](std::uint64_t pw, std::uint64_t ph) {
    // Rows are padded to whole bytes: 10 pixels of 4 bits take 5 bytes, 6 with the filter byte. A
    // pass without columns or rows adds nothing, not even filter bytes.
    return pw == 0 || ph == 0 ? 0 : ph * (1 + (pw * bits_per_pixel + 7) / 8);
  };
  if (!interlaced) return rows(w, h);
  // Start offsets and steps of the seven Adam7 passes. At 8 bits per pixel a 5 x 5 image has
  // passes of 2, 2, 3, 4, 4, 9 and 12 bytes, 36 in all, against 30 without interlacing.
  constexpr int x0[7] = {0, 4, 0, 2, 0, 1, 0}, y0[7] = {0, 0, 4, 0, 2, 0, 1};
  constexpr int dx[7] = {8, 8, 4, 4, 2, 2, 1}, dy[7] = {8, 8, 8, 4, 4, 2, 2};
  std::uint64_t total = 0;
  for (int p = 0; p < 7; ++p) {
    // Rounds up, so a pass counts its last, partly filled step; the test before the subtraction
    // keeps the unsigned value from wrapping when the image ends before the pass starts.
    const std::uint64_t pw =
        w > static_cast<std::uint64_t>(x0[p]) ? (w - x0[p] + dx[p] - 1) / dx[p] : 0;
    const std::uint64_t ph =
        h > static_cast<std::uint64_t>(y0[p]) ? (h - y0[p] + dy[p] - 1) / dy[p] : 0;
    total += rows(pw, ph);
  }
  return total;
}

// The file with its PLTE chunk grown to 256 entries, the new ones opaque black.
void make_palette_whole(std::vector<unsigned char>& bytes, const chunk& plte) {
  // 12 bytes for length, type and CRC, plus 256 entries of 3 bytes. The vector starts zeroed,
  // which makes the added entries black.
  std::vector<unsigned char> whole(12 + 768);
  put_be32(whole.data(), 768);
  std::memcpy(whole.data() + 4, "PLTE", 4);
  // Must come before the erase below, because plte.data points into bytes.
  std::memcpy(whole.data() + 8, plte.data, plte.length);
  put_be32(whole.data() + 8 + 768, crc_of(whole.data() + 4, 4 + 768));
  const auto at = bytes.begin() + static_cast<std::ptrdiff_t>(plte.at);
  // A palette of 2 entries gives up 18 bytes for 780. The erase invalidates the iterator, so the
  // insert position is computed again from the offset.
  bytes.erase(at, at + 12 + plte.length);
  bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(plte.at), whole.begin(), whole.end());
}

}  // namespace

// Returns the size from IHDR, and may lengthen bytes on the way. The checks build on each other
// and count on refuse_image not returning.
image_size check_png_file(std::vector<unsigned char>& bytes) {
  const std::size_t size = bytes.size();
  if (size < 8 || std::memcmp(bytes.data(), png_signature, 8) != 0)
    refuse_image(HT_Image_Refusal::not_an_image, "no PNG signature");

  std::size_t at = 8;
  const auto next_chunk = [&]() -> chunk {
    // at never passes size, so the subtraction cannot wrap; 12 bytes is the smallest possible
    // chunk, one without data.
    if (size - at < 12)
      refuse_image(HT_Image_Refusal::truncated_file,
                   "the file ends at byte " + std::to_string(size) + " without an IEND chunk");
    chunk c;
    c.at = at;
    c.length = read_be32(bytes.data() + at);
    for (int i = 4; i < 8; ++i) {
      const unsigned char ch = bytes[at + i];
      if (!((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z')))
        refuse_image(HT_Image_Refusal::corrupt_data,
                     "a chunk at byte " + std::to_string(at) + " has no valid type");
      c.type.push_back(static_cast<char>(ch));
    }
    if (c.length > 0x7FFFFFFFu)
      refuse_image(HT_Image_Refusal::corrupt_data,
                   "chunk " + c.type + " claims " + std::to_string(c.length) + " bytes");
    // Compared as a remainder, since adding the claimed length to at could overflow where size_t
    // has 32 bits.
    if (size - at - 12 < c.length)
      refuse_image(HT_Image_Refusal::truncated_file, "chunk " + c.type + " of " +
                                                         std::to_string(c.length) +
                                                         " bytes runs past the end of the file");
    c.data = bytes.data() + at + 8;
    // An upper-case first letter marks a critical chunk. Only these have their CRC checked, so a
    // damaged ancillary chunk does not refuse the image.
    const bool critical = c.type[0] >= 'A' && c.type[0] <= 'Z';
    if (critical &&
        crc_of(bytes.data() + at + 4, 4 + std::size_t{c.length}) != read_be32(c.data + c.length))
      refuse_image(HT_Image_Refusal::corrupt_data,
                   "the CRC of chunk " + c.type + " does not match");
    at += 12 + std::size_t{c.length};
    return c;
  };

  const chunk ihdr = next_chunk();
  if (ihdr.type != "IHDR" || ihdr.length != 13)
    refuse_image(HT_Image_Refusal::corrupt_data, "the first chunk is not an IHDR of 13 bytes");
  const std::uint32_t width = read_be32(ihdr.data), height = read_be32(ihdr.data + 4);
  const int depth = ihdr.data[8], colour_type = ihdr.data[9];
  if (width == 0 || height == 0 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu)
    refuse_image(HT_Image_Refusal::corrupt_data, "IHDR gives a size of " + std::to_string(width) +
                                                     " x " + std::to_string(height) + " pixels");
  // Runs before the raw buffer is allocated, as its size follows from these two numbers.
  check_image_budget(width, height);
  const int channels = channels_of(colour_type);
  if (channels == 0)
    refuse_image(HT_Image_Refusal::unsupported_coding,
                 "colour type " + std::to_string(colour_type) + " does not exist");
  if (!depth_allowed(colour_type, depth))
    refuse_image(
        HT_Image_Refusal::unsupported_depth,
        "bit depth " + std::to_string(depth) + " with colour type " + std::to_string(colour_type));
  if (ihdr.data[10] != 0 || ihdr.data[11] != 0 || ihdr.data[12] > 1)
    refuse_image(HT_Image_Refusal::unsupported_coding,
                 "an unknown compression, filter or interlace method");

  bool have_palette = false, idat_seen = false, idat_ended = false;
  chunk palette;
  std::vector<unsigned char> compressed;
  for (;;) {
    const chunk c = next_chunk();
    // Bytes after IEND are not looked at. The loop ends on any input, because next_chunk either
    // moves on by at least 12 bytes or refuses.
    if (c.type == "IEND") break;
    if (c.type == "IHDR") refuse_image(HT_Image_Refusal::corrupt_data, "a second IHDR chunk");
    if (c.type == "CgBI") refuse_image(HT_Image_Refusal::unsupported_coding, "an Apple CgBI PNG");
    // Remembers that the run of IDAT chunks was broken: IDAT, tEXt, IDAT is refused at the third
    // chunk.
    if (idat_seen && c.type != "IDAT") idat_ended = true;
    if (c.type == "PLTE") {
      if (have_palette || idat_seen)
        refuse_image(HT_Image_Refusal::corrupt_data, "a PLTE chunk after the first PLTE or IDAT");
      if (c.length == 0 || c.length % 3 != 0 || c.length > 768)
        refuse_image(HT_Image_Refusal::corrupt_data,
                     "a PLTE chunk of " + std::to_string(c.length) + " bytes");
      have_palette = true;
      palette = c;
    } else if (c.type == "IDAT") {
      if (idat_ended)
        refuse_image(HT_Image_Refusal::corrupt_data, "IDAT chunks that are not consecutive");
      // Testing at the first IDAT is enough, since a PLTE after it is refused anyway.
      if (colour_type == 3 && !have_palette)
        refuse_image(HT_Image_Refusal::corrupt_data, "a palette image without a PLTE chunk");
      idat_seen = true;
      // The chunks carry one zlib stream that may be cut at any byte, so it is joined before
      // inflating.
      compressed.insert(compressed.end(), c.data, c.data + c.length);
    } else if (c.type[0] >= 'A' && c.type[0] <= 'Z') {
      refuse_image(HT_Image_Refusal::unsupported_coding, "an unknown critical chunk " + c.type);
    }
  }
  if (!idat_seen) refuse_image(HT_Image_Refusal::corrupt_data, "no IDAT chunk");

  // The compressed data must inflate to exactly the rows the header claims:
  // less is a frame larger than its data, more (or a broken stream) is corrupt.
  const std::uint64_t expected =
      raw_size(width, height, static_cast<std::uint64_t>(depth) * channels, ihdr.data[12] == 1);
  {
    std::unique_ptr<unsigned char[]> raw(new unsigned char[expected]);
    const inflate_result inflated =
        inflate_zlib(compressed.data(), compressed.size(), raw.get(), expected);
    if (inflated.size < 0) {
      // failure may be null, which a std::string cannot be built from. The text also selects the
      // message below, so it must match the decoder's wording exactly.
      const std::string why = inflated.failure ? inflated.failure : "";
      refuse_image(HT_Image_Refusal::corrupt_data,
                   why == "output buffer limit"
                       ? std::string("the compressed data holds more than the image's rows")
                       : "the compressed data cannot be inflated" +
                             (why.empty() ? std::string() : " (" + why + ")"));
    }
    if (static_cast<std::uint64_t>(inflated.size) < expected)
      refuse_image(HT_Image_Refusal::frame_larger_than_data,
                   "the compressed data holds " + std::to_string(inflated.size) + " of the " +
                       std::to_string(expected) + " bytes of the image's rows");
  }
  // Comes last because it moves the bytes that the chunk pointers refer to; width and height are
  // copies and stay valid.
  if (have_palette && palette.length < 768) make_palette_whole(bytes, palette);
  return {width, height};
}

}  // namespace tarvex
