// PNG writer with stored (uncompressed) deflate blocks; see png_file.h.
#include "png_file.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace tvk3_test {
namespace {

// Builds a PNG in memory and writes it with one call. write_png puts a filter byte before each
// row, wraps the bytes in a zlib stream of stored blocks and lets chunk frame header, data and end
// mark with length and checksum. Numbers that pass through put32 go out high byte first, whereas
// the stored block lengths are low byte first. The rows are copied unchecked, so rgb must hold
// width * height * 3 bytes.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0) {
  static const auto table = [] {
    std::array<std::uint32_t, 256> entries{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      entries[n] = c;
    }
    return entries;
  }();
  crc = ~crc;
  for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void chunk(std::vector<std::uint8_t>& file, const char* type,
           const std::vector<std::uint8_t>& data) {
  // The length counts the data alone, while the checksum below also covers the four type letters.
  put32(file, static_cast<std::uint32_t>(data.size()));
  std::vector<std::uint8_t> typed(type, type + 4);
  typed.insert(typed.end(), data.begin(), data.end());
  file.insert(file.end(), typed.begin(), typed.end());
  put32(file, crc32(typed.data(), typed.size()));
}

}  // namespace

bool write_png(const std::wstring& path, int width, int height,
               const std::vector<std::uint8_t>& rgb) {
  // Filter byte 0 before each row.
  std::vector<std::uint8_t> raw;
  const std::size_t row_bytes = static_cast<std::size_t>(width) * 3;
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);
    const auto* row = rgb.data() + static_cast<std::size_t>(y) * row_bytes;
    raw.insert(raw.end(), row, row + row_bytes);
  }
  // zlib stream of stored blocks (at most 65535 bytes each) and the Adler-32 sum.
  std::vector<std::uint8_t> zlib{0x78, 0x01};
  // The test for at == 0 gives empty input one empty final block. For 100000 bytes the blocks hold
  // 65535 and 34465 bytes, and the second is marked last.
  for (std::size_t at = 0; at < raw.size() || at == 0; at += 65535) {
    const std::size_t length = std::min<std::size_t>(65535, raw.size() - at);
    const bool last = at + length >= raw.size();
    zlib.push_back(last ? 1 : 0);
    zlib.push_back(static_cast<std::uint8_t>(length));
    zlib.push_back(static_cast<std::uint8_t>(length >> 8));
    // The complement of the length must follow it: 34465 is 0x86A1, written A1 86 and then 5E 79.
    zlib.push_back(static_cast<std::uint8_t>(~length));
    zlib.push_back(static_cast<std::uint8_t>(~length >> 8));
    zlib.insert(zlib.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                raw.begin() + static_cast<std::ptrdiff_t>(at + length));
    if (last) break;
  }
  // The sum runs over the raw bytes, without the block headers. Bytes 0 and 5 give a = 6 and b =
  // 7.
  std::uint32_t a = 1, b = 0;
  for (std::uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  put32(zlib, (b << 16) | a);

  std::vector<std::uint8_t> file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  put32(header, static_cast<std::uint32_t>(width));
  put32(header, static_cast<std::uint32_t>(height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter, no interlace
  chunk(file, "IHDR", header);
  chunk(file, "IDAT", zlib);
  chunk(file, "IEND", {});

  std::FILE* out = _wfopen(path.c_str(), L"wb");
  if (out == nullptr) return false;
  const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
  // fclose stands first so that the file is closed even after a short write; its own failure
  // counts too, since buffered bytes may be written only then.
  return std::fclose(out) == 0 && written;
}

}  // namespace tvk3_test
