// The pHYs chunk of a PNG: pixels per metre across and down, unit metre.
#include "png_resolution.h"

#include <array>
#include <cmath>
#include <cstring>

namespace tvk3::inspect {
namespace {

std::uint32_t crc32(const std::uint8_t* data, std::size_t n) {
  // Built once, on the first call: entry i is the CRC remainder of the byte i, which lets the loop
  // below take a whole byte per step instead of eight single bits.
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void put32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 24);
  p[1] = static_cast<std::uint8_t>(v >> 16);
  p[2] = static_cast<std::uint8_t>(v >> 8);
  p[3] = static_cast<std::uint8_t>(v);
}

}  // namespace

bool add_png_resolution(std::vector<std::uint8_t>& png, double dpi) {
  static constexpr std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  // Signature, then IHDR: length 13, type, data, CRC.
  if (png.size() < 33 || std::memcmp(png.data(), signature, 8) != 0 || std::memcmp(png.data() + 12, "IHDR", 4) != 0) return false;
  // 33 bytes, the size tested above, so the insertion point lies within the data. pHYs has to
  // stand before the first IDAT, and right after IHDR meets that.
  const std::size_t after_ihdr = 8 + 4 + 4 + 13 + 4;
  std::array<std::uint8_t, 21> chunk{};
  put32(chunk.data(), 9);
  std::memcpy(chunk.data() + 4, "pHYs", 4);
  // 100 dpi gives 100 / 0.0254 = 3937.008, stored as 3937.
  const auto per_metre = static_cast<std::uint32_t>(std::lround(dpi / 0.0254));
  put32(chunk.data() + 8, per_metre);
  put32(chunk.data() + 12, per_metre);
  chunk[16] = 1;  // unit: metre
  // The CRC covers the type and the 9 data bytes, 13 in all from offset 4, but not the length
  // field.
  put32(chunk.data() + 17, crc32(chunk.data() + 4, 13));
  png.insert(png.begin() + static_cast<std::ptrdiff_t>(after_ihdr), chunk.begin(), chunk.end());
  return true;
}

}  // namespace tvk3::inspect
