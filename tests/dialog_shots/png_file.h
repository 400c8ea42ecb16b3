// Writes an 8-bit RGB image as a PNG file: uncompressed deflate blocks inside
// the zlib stream, so that no compression library is needed. For screenshots
// that people look at, not for small files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tvk3_test {

// rgb holds width * height pixels, three bytes each, rows top to bottom.
// False when the file cannot be written.
bool write_png(const std::wstring& path, int width, int height,
               const std::vector<std::uint8_t>& rgb);

}  // namespace tvk3_test
