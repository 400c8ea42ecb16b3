// The JPEG structure check (see image_file_checks.h). The segments are
// walked as the decoder reads them: every Huffman table within 256 codes and
// within its code space, every table a scan uses defined, the frame within
// the budget. Each scan's entropy-coded data is then decoded as far as the
// Huffman codes go (no coefficients, no transform) to count its blocks: the
// decoder would fill a scan that ends early with made-up pixels, and it
// leaves the blocks of a component that no scan covers unset.
#include <algorithm>
#include <array>
#include <string>

#include "image_file_checks.h"

namespace tarvex {
namespace {

[[noreturn]] void corrupt(const std::string& detail) {
  refuse_image(HT_Image_Refusal::corrupt_data, detail);
}

struct huffman_table {
  bool defined = false;
  std::array<int, 17> counts{};  // codes of each length 1..16
  std::array<unsigned char, 256> values{};
};

struct component {
  int id = 0, h = 1, v = 1, quant = 0;
  bool covered = false;  // a complete scan (progressive: a first DC scan) held it
};

struct frame {
  bool seen = false, progressive = false;
  std::int64_t width = 0, height = 0;
  int h_max = 1, v_max = 1;
  std::vector<component> components;
};

// The bits of entropy-coded data: stuffed 0xFF 0x00 pairs are one 0xFF, and
// a marker ends the data.
class bit_reader {
 public:
  bit_reader(const unsigned char* data, std::size_t size, std::size_t at)
      : m_data(data), m_size(size), m_at(at) {}
  // The next bit, or -1 at a marker or the end of the file.
  int bit() {
    if (m_left == 0) {
      if (m_at >= m_size) return -1;
      const unsigned char b = m_data[m_at];
      if (b == 0xFF) {
        if (m_at + 1 >= m_size || m_data[m_at + 1] != 0x00) return -1;
        m_at += 2;
      } else {
        m_at += 1;
      }
      m_byte = b;
      m_left = 8;
    }
    --m_left;
    return (m_byte >> m_left) & 1;
  }
  // n raw bits; false when the data ends first.
  bool skip(int n, std::uint32_t* value = nullptr) {
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) {
      const int b = bit();
      if (b < 0) return false;
      v = v << 1 | static_cast<std::uint32_t>(b);
    }
    if (value) *value = v;
    return true;
  }
  // Drops the bits left of the current byte (the padding before a marker).
  void align() { m_left = 0; }
  std::size_t at() const { return m_at; }
  void move_to(std::size_t at) {
    m_at = at;
    m_left = 0;
  }

 private:
  const unsigned char* m_data;
  std::size_t m_size, m_at;
  unsigned char m_byte = 0;
  int m_left = 0;
};

// A symbol of the table; -1 for a code the table does not hold, -2 when the
// data ends first.
int decode(bit_reader& in, const huffman_table& t) {
  int code = 0, first = 0, index = 0;
  for (int length = 1; length <= 16; ++length) {
    const int b = in.bit();
    if (b < 0) return -2;
    code |= b;
    const int count = t.counts[static_cast<std::size_t>(length)];
    if (code - first < count) return t.values[static_cast<std::size_t>(index + code - first)];
    index += count;
    first = (first + count) << 1;
    code <<= 1;
  }
  return -1;
}

struct scan_part {
  component* c;
  const huffman_table* dc;
  const huffman_table* ac;
};

enum class block_result { done, ran_out };

class scan_walker {
 public:
  scan_walker(bit_reader& in, bool progressive, int ss, int se, int ah)
      : m_in(in), m_progressive(progressive), m_ss(ss), m_se(se), m_ah(ah) {}

  block_result block(const scan_part& p) {
    if (!m_progressive) {
      if (!dc(*p.dc)) return block_result::ran_out;
      return ac(*p.ac, 1, 63) ? block_result::done : block_result::ran_out;
    }
    if (m_ss == 0) {
      if (m_ah != 0) return m_in.skip(1) ? block_result::done : block_result::ran_out;
      return dc(*p.dc) ? block_result::done : block_result::ran_out;
    }
    if (m_eob_run > 0) {
      --m_eob_run;
      return block_result::done;
    }
    return ac(*p.ac, m_ss, m_se) ? block_result::done : block_result::ran_out;
  }
  void restart() { m_eob_run = 0; }

 private:
  bool dc(const huffman_table& t) {
    const int s = decode(m_in, t);
    if (s == -2) return false;
    if (s < 0 || s > 15) corrupt("a DC code that the scan's Huffman table does not hold");
    return m_in.skip(s);
  }
  // The coefficients from k to end of one block (a first AC scan may end
  // with a run of empty blocks).
  bool ac(const huffman_table& t, int k, int end) {
    while (k <= end) {
      const int rs = decode(m_in, t);
      if (rs == -2) return false;
      if (rs < 0) corrupt("an AC code that the scan's Huffman table does not hold");
      const int r = rs >> 4, s = rs & 15;
      if (s == 0) {
        if (r == 15) {
          k += 16;
          continue;
        }
        if (m_progressive) {
          std::uint32_t extra = 0;
          if (!m_in.skip(r, &extra)) return false;
          m_eob_run = (std::int64_t{1} << r) - 1 + extra;
        }
        return true;
      }
      k += r;
      if (k > end)
        corrupt("a block whose coefficients run past coefficient " + std::to_string(end));
      if (!m_in.skip(s)) return false;
      ++k;
    }
    return true;
  }

  bit_reader& m_in;
  bool m_progressive;
  int m_ss, m_se, m_ah;
  std::int64_t m_eob_run = 0;
};

std::int64_t ceil_div(std::int64_t a, std::int64_t b) { return (a + b - 1) / b; }

// The most scans a file may hold (a progressive file of the usual encoders
// has about 10; some optimising encoders use a few dozen).
constexpr int max_scans = 100;

// The offset just past the entropy-coded data that starts at `at`: the first
// marker other than a restart marker.
std::size_t end_of_entropy_data(const std::vector<unsigned char>& bytes, std::size_t at) {
  const std::size_t size = bytes.size();
  while (at + 1 < size) {
    if (bytes[at] == 0xFF) {
      const unsigned char m = bytes[at + 1];
      if (m != 0x00 && m != 0xFF && !(m >= 0xD0 && m <= 0xD7)) return at;
    }
    ++at;
  }
  return size;
}

class jpeg_walk {
 public:
  explicit jpeg_walk(const std::vector<unsigned char>& bytes) : m_bytes(bytes) {}

  image_size run() {
    const std::size_t size = m_bytes.size();
    if (size < 2 || m_bytes[0] != 0xFF || m_bytes[1] != 0xD8)
      refuse_image(HT_Image_Refusal::not_an_image, "no JPEG start of image");
    std::size_t at = 2;
    for (;;) {
      if (at >= size)
        refuse_image(HT_Image_Refusal::truncated_file,
                     "the file ends at byte " + std::to_string(size) + " without an end of image");
      // Bytes between segments are passed over, as the decoder does.
      while (at < size && m_bytes[at] != 0xFF) ++at;
      while (at < size && m_bytes[at] == 0xFF) ++at;  // fill bytes
      if (at >= size) continue;
      const int marker = m_bytes[at++];
      if (marker == 0xD9) break;                                           // end of image
      if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) continue;  // no length
      if (marker == 0x00 || marker == 0xD8)
        corrupt("a misplaced marker at byte " + std::to_string(at - 2));
      if (size - at < 2)
        refuse_image(HT_Image_Refusal::truncated_file, "the file ends inside a segment's length");
      const std::size_t length = read_be16(m_bytes.data() + at);
      if (length < 2) corrupt("a segment of length " + std::to_string(length));
      if (size - at < length)
        refuse_image(HT_Image_Refusal::truncated_file,
                     "a segment of " + std::to_string(length) + " bytes at byte " +
                         std::to_string(at - 2) + " runs past the end of the file");
      const unsigned char* body = m_bytes.data() + at + 2;
      const std::size_t body_size = length - 2;
      at += length;
      switch (marker) {
        case 0xC0:
        case 0xC1:
        case 0xC2:
          frame_header(body, body_size, marker == 0xC2);
          break;
        case 0xC4:
          huffman_tables(body, body_size);
          break;
        case 0xDB:
          quantisation_tables(body, body_size);
          break;
        case 0xDD:
          if (body_size != 2) corrupt("a DRI segment of " + std::to_string(length) + " bytes");
          m_restart_interval = read_be16(body);
          break;
        case 0xDA:
          at = scan(body, body_size, at);
          break;
        case 0xDC:
          if (body_size != 2) corrupt("a DNL segment of " + std::to_string(length) + " bytes");
          break;
        default:
          if (marker >= 0xC3 && marker <= 0xCF && marker != 0xC8)
            refuse_image(HT_Image_Refusal::unsupported_coding,
                         "a lossless, hierarchical or arithmetic-coded JPEG");
          if (!((marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE))
            corrupt("an unknown marker 0x" + hex(marker) + " at byte " +
                    std::to_string(at - length - 2));
          break;  // application data and comments
      }
    }
    if (!m_frame.seen || m_scans == 0) corrupt("no frame or no scan before the end of image");
    for (const component& c : m_frame.components)
      if (!c.covered)
        refuse_image(HT_Image_Refusal::frame_larger_than_data,
                     "no scan holds the pixels of component " + std::to_string(c.id) +
                         (m_frame.progressive ? ", no first DC scan" : ""));
    return {m_frame.width, m_frame.height};
  }

 private:
  static std::string hex(int v) {
    const char* digits = "0123456789ABCDEF";
    return {digits[(v >> 4) & 15], digits[v & 15]};
  }

  void frame_header(const unsigned char* p, std::size_t n, bool progressive) {
    if (m_frame.seen) corrupt("a second frame header");
    if (n < 6) corrupt("a frame header of " + std::to_string(n + 2) + " bytes");
    if (p[0] != 8)
      refuse_image(HT_Image_Refusal::unsupported_depth, std::to_string(p[0]) + "-bit JPEG samples");
    m_frame.height = read_be16(p + 1);
    m_frame.width = read_be16(p + 3);
    const int count = p[5];
    if (m_frame.height == 0)
      refuse_image(HT_Image_Refusal::unsupported_coding,
                   "a JPEG whose height is given after its frame");
    if (m_frame.width == 0) corrupt("a frame of width 0");
    check_image_budget(m_frame.width, m_frame.height);
    if (count != 1 && count != 3 && count != 4)
      refuse_image(HT_Image_Refusal::unsupported_coding,
                   "a JPEG of " + std::to_string(count) + " components");
    if (n != 6 + 3 * std::size_t(count))
      corrupt("a frame header whose length does not fit its components");
    m_frame.progressive = progressive;
    for (int i = 0; i < count; ++i) {
      const unsigned char* c = p + 6 + 3 * std::size_t(i);
      component k;
      k.id = c[0];
      k.h = c[1] >> 4;
      k.v = c[1] & 15;
      k.quant = c[2];
      if (k.h < 1 || k.h > 4 || k.v < 1 || k.v > 4) corrupt("a sampling factor outside 1 to 4");
      if (k.quant > 3) corrupt("a quantisation table number above 3");
      m_frame.h_max = std::max(m_frame.h_max, k.h);
      m_frame.v_max = std::max(m_frame.v_max, k.v);
      m_frame.components.push_back(k);
    }
    for (const component& k : m_frame.components)
      if (m_frame.h_max % k.h != 0 || m_frame.v_max % k.v != 0)
        corrupt("sampling factors that are not whole ratios");
    m_frame.seen = true;
  }

  void huffman_tables(const unsigned char* p, std::size_t n) {
    while (n > 0) {
      if (n < 17) corrupt("a Huffman table cut short by its segment");
      const int table_class = p[0] >> 4, number = p[0] & 15;
      if (table_class > 1 || number > 3)
        corrupt("a Huffman table of class " + std::to_string(table_class) + " number " +
                std::to_string(number));
      huffman_table t;
      int total = 0, codes = 0;
      for (int length = 1; length <= 16; ++length) {
        t.counts[static_cast<std::size_t>(length)] = p[length];
        total += p[length];
        codes = (codes + p[length]);
        if (codes > (1 << length)) corrupt("Huffman code lengths beyond the code space");
        codes <<= 1;
      }
      if (total > 256)
        corrupt("a Huffman table of " + std::to_string(total) + " codes, at most 256");
      if (17 + std::size_t(total) > n)
        corrupt("a Huffman table of " + std::to_string(total) + " codes in a segment of " +
                std::to_string(n) + " bytes");
      for (int i = 0; i < total; ++i) t.values[static_cast<std::size_t>(i)] = p[17 + i];
      t.defined = true;
      (table_class == 0 ? m_dc : m_ac)[static_cast<std::size_t>(number)] = t;
      p += 17 + total;
      n -= 17 + static_cast<std::size_t>(total);
    }
  }

  void quantisation_tables(const unsigned char* p, std::size_t n) {
    while (n > 0) {
      const int precision = p[0] >> 4, number = p[0] & 15;
      if (precision > 1 || number > 3)
        corrupt("a quantisation table of precision " + std::to_string(precision) + " number " +
                std::to_string(number));
      const std::size_t table = 1 + 64 * (std::size_t(precision) + 1);
      if (n < table) corrupt("a quantisation table cut short by its segment");
      m_quant_defined[static_cast<std::size_t>(number)] = true;
      p += table;
      n -= table;
    }
  }

  // Reads a scan header and walks its data; returns the offset after the data.
  std::size_t scan(const unsigned char* p, std::size_t n, std::size_t data_at) {
    if (!m_frame.seen) corrupt("a scan before the frame header");
    if (n < 1) corrupt("an empty scan header");
    const int count = p[0];
    if (count < 1 || count > 4 || n != 4 + 2 * std::size_t(count))
      corrupt("a scan header whose length does not fit its components");
    const int ss = p[1 + 2 * count], se = p[2 + 2 * count];
    const int ah = p[3 + 2 * count] >> 4, al = p[3 + 2 * count] & 15;
    if (m_frame.progressive) {
      if (ss > 63 || se > 63 || ss > se || ah > 13 || al > 13)
        corrupt("a progressive scan's spectral or approximation range");
      if (ss == 0 && se != 0) corrupt("a scan of DC and AC coefficients together");
      if (ss > 0 && count != 1) corrupt("an AC scan of more than one component");
    } else if (ss != 0 || ah != 0 || al != 0) {
      corrupt("a sequential scan with a spectral or approximation range");
    }
    const bool needs_dc = !m_frame.progressive || (ss == 0 && ah == 0);
    const bool needs_ac = !m_frame.progressive || ss > 0;
    std::vector<scan_part> parts;
    for (int i = 0; i < count; ++i) {
      const int id = p[1 + 2 * i], dc = p[2 + 2 * i] >> 4, ac = p[2 + 2 * i] & 15;
      component* c = nullptr;
      for (component& k : m_frame.components)
        if (k.id == id) {
          c = &k;
          break;
        }
      if (c == nullptr)
        corrupt("a scan of component " + std::to_string(id) + ", which the frame lacks");
      if (dc > 3 || ac > 3) corrupt("a Huffman table number above 3");
      if (needs_dc && !m_dc[static_cast<std::size_t>(dc)].defined)
        corrupt("a scan uses DC Huffman table " + std::to_string(dc) + ", which is not defined");
      if (needs_ac && !m_ac[static_cast<std::size_t>(ac)].defined)
        corrupt("a scan uses AC Huffman table " + std::to_string(ac) + ", which is not defined");
      if (!m_quant_defined[static_cast<std::size_t>(c->quant)])
        corrupt("component " + std::to_string(id) + " uses quantisation table " +
                std::to_string(c->quant) + ", which is not defined");
      parts.push_back(
          {c, &m_dc[static_cast<std::size_t>(dc)], &m_ac[static_cast<std::size_t>(ac)]});
    }
    // Every scan is a pass over all the frame's blocks, in the decoder too:
    // a few bytes per scan would otherwise buy minutes of work.
    if (++m_scans > max_scans)
      refuse_image(HT_Image_Refusal::unsupported_coding,
                   "a JPEG of more than " + std::to_string(max_scans) + " scans");
    // A refinement of AC coefficients depends on those already decoded:
    // its data is passed over, which is safe because the first DC scan has
    // set every coefficient of each block.
    if (m_frame.progressive && ss > 0 && ah > 0) return end_of_entropy_data(m_bytes, data_at);
    walk_blocks(parts, ss, se, ah, data_at);
    for (scan_part& part : parts)
      if (!m_frame.progressive || (ss == 0 && ah == 0)) part.c->covered = true;
    return end_of_entropy_data(m_bytes, m_walk_end);
  }

  void walk_blocks(const std::vector<scan_part>& parts, int ss, int se, int ah, std::size_t at) {
    bit_reader in(m_bytes.data(), m_bytes.size(), at);
    scan_walker walker(in, m_frame.progressive, ss, se, ah);
    // A scan of one component holds its blocks one by one; a scan of several
    // holds units of each component's h x v blocks.
    std::int64_t units = 0;
    if (parts.size() == 1) {
      const component& c = *parts[0].c;
      units = ceil_div(ceil_div(m_frame.width * c.h, m_frame.h_max), 8) *
              ceil_div(ceil_div(m_frame.height * c.v, m_frame.v_max), 8);
    } else {
      units = ceil_div(m_frame.width, 8 * std::int64_t{m_frame.h_max}) *
              ceil_div(m_frame.height, 8 * std::int64_t{m_frame.v_max});
    }
    const auto ran_out = [&](std::int64_t done) {
      if (end_of_entropy_data(m_bytes, in.at()) >= m_bytes.size())
        refuse_image(HT_Image_Refusal::truncated_file, "the file ends inside a scan, after " +
                                                           std::to_string(done) + " of its " +
                                                           std::to_string(units) + " block units");
      refuse_image(HT_Image_Refusal::frame_larger_than_data,
                   "a scan ends after " + std::to_string(done) + " of the " +
                       std::to_string(units) + " block units of the frame of " +
                       std::to_string(m_frame.width) + " x " + std::to_string(m_frame.height) +
                       " pixels");
    };
    for (std::int64_t done = 0; done < units;) {
      for (const scan_part& part : parts) {
        const int blocks = parts.size() == 1 ? 1 : part.c->h * part.c->v;
        for (int b = 0; b < blocks; ++b)
          if (walker.block(part) == block_result::ran_out) ran_out(done);
      }
      ++done;
      if (m_restart_interval != 0 && done % m_restart_interval == 0 && done < units) {
        // The interval must end with a restart marker.
        in.align();
        std::size_t next = in.at();
        if (next + 1 >= m_bytes.size() || m_bytes[next] != 0xFF) next = end_of_marker_search(next);
        while (next < m_bytes.size() && m_bytes[next] == 0xFF) ++next;
        if (next >= m_bytes.size() || m_bytes[next] < 0xD0 || m_bytes[next] > 0xD7) ran_out(done);
        in.move_to(next + 1);
        walker.restart();
      }
    }
    in.align();
    m_walk_end = in.at();
  }

  // The first 0xFF that starts a marker at or after `at` (data after an
  // interval's last block is passed over, as the decoder does).
  std::size_t end_of_marker_search(std::size_t at) const {
    while (at + 1 < m_bytes.size() && !(m_bytes[at] == 0xFF && m_bytes[at + 1] != 0x00)) ++at;
    return at;
  }

  const std::vector<unsigned char>& m_bytes;
  frame m_frame;
  std::array<huffman_table, 4> m_dc{}, m_ac{};
  std::array<bool, 4> m_quant_defined{};
  unsigned m_restart_interval = 0;
  int m_scans = 0;
  std::size_t m_walk_end = 0;
};

}  // namespace

image_size check_jpeg_file(const std::vector<unsigned char>& bytes) {
  return jpeg_walk(bytes).run();
}

}  // namespace tarvex
