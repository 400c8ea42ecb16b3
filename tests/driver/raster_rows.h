// The raster rows of a stretch of job, read back for driver tests: the pen
// move before the block, and each row's planes decoded (PackBits undone), so
// that tests can compare rows and look at single pixels.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tvk3_test {

using plane_bytes = std::vector<unsigned char>;

struct raster_block_rows {
  std::string pen_move;  // what comes before the merge control of the block
  int width = 0;         // ESC*r#s
  int height = 0;        // ESC*r#T
  std::vector<std::vector<plane_bytes>> rows;  // each row's planes, in order
  bool well_formed = true;
};

inline plane_bytes unpack_bits(const unsigned char* data, std::size_t length) {
  plane_bytes out;
  for (std::size_t at = 0; at < length;) {
    const auto header = static_cast<signed char>(data[at++]);
    if (header >= 0) {
      for (int k = 0; k <= header && at < length; ++k) out.push_back(data[at++]);
    } else if (header != -128 && at < length) {
      out.insert(out.end(), static_cast<std::size_t>(1 - header), data[at++]);
    }
  }
  return out;
}

// The first raster block of `job`.
inline raster_block_rows read_raster_block(const std::string& job) {
  raster_block_rows block;
  const std::size_t enter = job.find("\x1b%1A");
  if (enter == std::string::npos) {
    block.well_formed = false;
    return block;
  }
  std::size_t merge = job.rfind("TR0MC0;", enter);
  if (merge == std::string::npos) merge = job.rfind("MC1,168;", enter);
  block.pen_move = job.substr(0, merge == std::string::npos ? enter : merge);
  const std::size_t size = job.find("\x1b*r", enter);
  if (size != std::string::npos) {
    block.width = std::stoi(job.substr(size + 3));
    const std::size_t s = job.find('s', size);
    block.height = std::stoi(job.substr(s + 1));
  }
  std::size_t at = job.find("\x1b*r3A", enter);
  const std::size_t end = job.find("\x1b*rC", enter);
  if (at == std::string::npos || end == std::string::npos) {
    block.well_formed = false;
    return block;
  }
  at += 5;
  std::vector<plane_bytes> row;
  while (at < end) {
    if (job.compare(at, 3, "\x1b*b") != 0) {
      block.well_formed = false;
      break;
    }
    std::size_t p = at + 3;
    const int method = std::stoi(job.substr(p));
    p = job.find('m', p) + 1;
    std::size_t digits = 0;
    const int count = std::stoi(job.substr(p), &digits);
    p += digits;
    const char terminator = job[p++];
    const auto* data = reinterpret_cast<const unsigned char*>(job.data() + p);
    const auto n = static_cast<std::size_t>(count);
    row.push_back(method == 2 ? unpack_bits(data, n) : plane_bytes(data, data + n));
    at = p + n;
    if (terminator == 'W') {
      block.rows.push_back(row);
      row.clear();
    }
  }
  return block;
}

// Pixel x of a 1-bit plane, most significant bit first.
inline bool bit_at(const plane_bytes& plane, std::size_t x) {
  return x / 8 < plane.size() && (plane[x / 8] & (0x80u >> (x % 8))) != 0;
}

}  // namespace tvk3_test
