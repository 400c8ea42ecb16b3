// A PNG file written row by row: 8-bit RGB rows are compressed as they come,
// so a page of any height is written in the memory of one band. The file
// carries its resolution (pHYs). It is written under NAME.partial and
// renamed when it is complete; a failure leaves nothing behind.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

namespace tvk3::inspect {

class png_stream {
 public:
  png_stream() = default;
  png_stream(const png_stream&) = delete;
  png_stream& operator=(const png_stream&) = delete;
  ~png_stream();

  // Starts the file; false when it cannot be created.
  bool open(const std::string& path, int width, int height, double dpi);
  // One row of width x 3 bytes (red, green, blue).
  bool write_row(std::span<const std::uint8_t> rgb);
  // Ends the file after the last row and gives it its name.
  bool close();
  bool is_open() const { return m_file != nullptr; }

 private:
  bool chunk(const char* type, std::span<const std::uint8_t> data);
  bool deflate_some(bool finish);
  void abandon();

  std::string m_path;
  std::FILE* m_file = nullptr;
  void* m_zstream = nullptr;
  int m_width = 0, m_height = 0, m_rows = 0;
  bool m_ok = true;
  std::vector<std::uint8_t> m_line;  // filter byte and the row
  std::vector<std::uint8_t> m_out;   // compressed bytes of the next IDAT chunk
};

}  // namespace tvk3::inspect
