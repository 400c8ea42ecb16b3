// PNG written row by row with zlib: see png_stream.h.
#include "png_stream.h"

#include <zlib.h>

#include <cmath>
#include <cstring>

namespace tvk3::inspect {
namespace {

constexpr std::size_t idat_size = 1 << 16;

void put32(std::vector<std::uint8_t>& v, std::uint32_t x) {
  v.push_back(static_cast<std::uint8_t>(x >> 24));
  v.push_back(static_cast<std::uint8_t>(x >> 16));
  v.push_back(static_cast<std::uint8_t>(x >> 8));
  v.push_back(static_cast<std::uint8_t>(x));
}

}  // namespace

png_stream::~png_stream() { abandon(); }

// Drops an unfinished file together with its compressor. The null tests make repeated calls
// harmless, and close() clears both pointers, so the destructor does not touch a completed file.
void png_stream::abandon() {
  if (m_zstream != nullptr) {
    deflateEnd(static_cast<z_stream*>(m_zstream));
    delete static_cast<z_stream*>(m_zstream);
    m_zstream = nullptr;
  }
  if (m_file != nullptr) {
    std::fclose(m_file);
    m_file = nullptr;
    std::remove((m_path + ".partial").c_str());
  }
}

// Once a write has failed, m_ok stays false and the later writes are skipped, so callers may issue
// several chunks and test the result at the end.
bool png_stream::chunk(const char* type, std::span<const std::uint8_t> data) {
  std::vector<std::uint8_t> head;
  put32(head, static_cast<std::uint32_t>(data.size()));
  head.insert(head.end(), type, type + 4);
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
  // zlib's crc32 returns its start value for a null buffer, which would discard the CRC of the
  // type. IEND has no data and depends on this test.
  if (!data.empty()) crc = crc32(crc, data.data(), static_cast<uInt>(data.size()));
  std::vector<std::uint8_t> tail;
  put32(tail, static_cast<std::uint32_t>(crc));
  m_ok = m_ok && std::fwrite(head.data(), 1, head.size(), m_file) == head.size();
  if (!data.empty()) m_ok = m_ok && std::fwrite(data.data(), 1, data.size(), m_file) == data.size();
  m_ok = m_ok && std::fwrite(tail.data(), 1, tail.size(), m_file) == tail.size();
  return m_ok;
}

bool png_stream::open(const std::string& path, int width, int height, double dpi) {
  abandon();
  m_path = path;
  m_width = width;
  m_height = height;
  m_rows = 0;
  m_ok = true;
  m_file = std::fopen((path + ".partial").c_str(), "wb");
  if (m_file == nullptr) return false;
  auto* z = new z_stream{};
  if (deflateInit(z, 6) != Z_OK) {
    // m_zstream is not set yet, so abandon() would not free z; it only closes and removes the
    // partial file.
    delete z;
    abandon();
    return false;
  }
  m_zstream = z;
  static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  m_ok = std::fwrite(signature, 1, sizeof signature, m_file) == sizeof signature;
  std::vector<std::uint8_t> ihdr;
  put32(ihdr, static_cast<std::uint32_t>(width));
  put32(ihdr, static_cast<std::uint32_t>(height));
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter choice, no interlace
  chunk("IHDR", ihdr);
  std::vector<std::uint8_t> phys;
  const auto per_metre = static_cast<std::uint32_t>(std::lround(dpi / 0.0254));
  put32(phys, per_metre);
  put32(phys, per_metre);
  phys.push_back(1);  // the unit is the metre
  chunk("pHYs", phys);
  m_line.assign(static_cast<std::size_t>(width) * 3 + 1, 0);
  m_out.resize(idat_size);
  // The output buffer lives on between rows. Short rows gather in it, and an IDAT chunk goes out
  // when 65536 bytes are full or the stream ends.
  z->next_out = m_out.data();
  z->avail_out = static_cast<uInt>(m_out.size());
  if (!m_ok) abandon();
  return m_ok;
}

bool png_stream::deflate_some(bool finish) {
  auto* z = static_cast<z_stream*>(m_zstream);
  for (;;) {
    const int r = deflate(z, finish ? Z_FINISH : Z_NO_FLUSH);
    if (r == Z_STREAM_ERROR) return m_ok = false;
    // A full buffer may mean that deflate holds more output, so it is emptied and deflate called
    // again before the end is judged. That extra call may find nothing to do and return
    // Z_BUF_ERROR, which is why only Z_STREAM_ERROR counts as failure.
    if (z->avail_out == 0) {
      chunk("IDAT", m_out);
      z->next_out = m_out.data();
      z->avail_out = static_cast<uInt>(m_out.size());
      continue;
    }
    if (!finish && z->avail_in == 0) return m_ok;
    if (finish && r == Z_STREAM_END) break;
  }
  const std::size_t n = m_out.size() - z->avail_out;
  if (n > 0) chunk("IDAT", std::span<const std::uint8_t>(m_out.data(), n));
  return m_ok;
}

bool png_stream::write_row(std::span<const std::uint8_t> rgb) {
  // A surplus row or one of the wrong length spoils the whole file: m_ok stays false and close()
  // then deletes the partial file.
  if (m_file == nullptr || !m_ok || m_rows >= m_height || rgb.size() != static_cast<std::size_t>(m_width) * 3) return m_ok = false;
  m_line[0] = 0;  // no filter
  std::memcpy(m_line.data() + 1, rgb.data(), rgb.size());
  auto* z = static_cast<z_stream*>(m_zstream);
  // zlib reads straight from m_line. deflate_some(false) returns without error only when all input
  // is consumed, so the next row can overwrite it.
  z->next_in = m_line.data();
  z->avail_in = static_cast<uInt>(m_line.size());
  ++m_rows;
  return deflate_some(false);
}

bool png_stream::close() {
  if (m_file == nullptr) return false;
  if (m_rows != m_height) m_ok = false;
  if (m_ok) deflate_some(true);
  if (m_ok) chunk("IEND", {});
  deflateEnd(static_cast<z_stream*>(m_zstream));
  delete static_cast<z_stream*>(m_zstream);
  m_zstream = nullptr;
  // fclose writes out what stdio still buffers, so a full disk may show up only here.
  const bool closed = std::fclose(m_file) == 0;
  m_file = nullptr;
  const std::string partial = m_path + ".partial";
  if (!m_ok || !closed) {
    std::remove(partial.c_str());
    return false;
  }
  // On some platforms rename does not replace an existing file, so the old one goes first, and
  // only after the new one is complete.
  std::remove(m_path.c_str());
  return std::rename(partial.c_str(), m_path.c_str()) == 0;
}

}  // namespace tvk3::inspect
