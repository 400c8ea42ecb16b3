// The job reader's single pass over the bytes: see job_reader.h.
#include "job_reader.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

namespace tvk3::inspect {
namespace {

constexpr int esc = 0x1B;
constexpr int dc2 = 0x12;
constexpr int etx = 0x03;

constexpr std::size_t max_text = 4096;            // longest PJL line or label kept
constexpr std::size_t max_printer_command = 256;  // ESC DC2 ... SP
constexpr std::size_t max_params = 4096;          // parameters kept for one command
constexpr std::size_t coordinate_piece = 512;     // coordinate list piece (even)
constexpr std::size_t max_unknown_shown = 16;     // unknown bytes kept for the listing
constexpr std::uint64_t max_plane = 64u << 20;    // longest plane decoded and kept
constexpr double huge_number = 1e15;              // beyond this a number is out of reach
constexpr double pi = 3.14159265358979323846;

bool is_letter(int b) { return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'); }
bool is_digit(int b) { return b >= '0' && b <= '9'; }
bool is_blank(int b) { return b == ' ' || b == '\t' || b == '\r' || b == '\n'; }
char upper(int b) { return static_cast<char>(b >= 'a' && b <= 'z' ? b - 32 : b); }

bool coordinate_list(const char* name) {
  return (name[0] == 'P' && (name[1] == 'A' || name[1] == 'R' || name[1] == 'U' || name[1] == 'D'));
}

// The common number, [+-]digits[.digits] with at most 15 digits in all that
// ends inside [p, e): read at once into v, and the end returned. For any
// other number (longer, without digits, running on to e) nullptr, and
// read_number reads it; for the numbers taken here both give the same value.
const std::uint8_t* short_number(const std::uint8_t* p, const std::uint8_t* e, double& v) {
  static constexpr double powers[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  bool negative = false;
  if (p != e && (*p == '-' || *p == '+')) {
    negative = *p == '-';
    ++p;
  }
  // The digit count comes from the pointers, not a counter per digit.
  const std::uint8_t* const first = p;
  std::uint64_t mantissa = 0;
  if (e - p >= 8) {
    // Up to eight leading digits at once: each byte less '0', the first byte
    // that is no digit found by its high bit, the digits combined in pairs.
    // A byte below '0' borrows only from the bytes after it, which are not used.
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    if constexpr (std::endian::native == std::endian::little) {
      const std::uint64_t x = w - 0x3030303030303030ull;
      const std::uint64_t stop = ((x + 0x7676767676767676ull) | x) & 0x8080808080808080ull;
      const int n = stop == 0 ? 8 : std::countr_zero(stop) >> 3;
      if (n != 0) {
        std::uint64_t m = x << (8 * (8 - n));  // the first digit most significant, zeros before it
        m = (m * 10 + (m >> 8)) & 0x00FF00FF00FF00FFull;
        m = (m * 100 + (m >> 16)) & 0x0000FFFF0000FFFFull;
        m = (m * 10000 + (m >> 32)) & 0xFFFFFFFFull;
        mantissa = m;
        p += n;
      }
    }
  }
  unsigned d = 0;
  while (p != e && (d = static_cast<unsigned>(*p) - '0') <= 9) {
    mantissa = mantissa * 10 + d;
    ++p;
  }
  std::ptrdiff_t fraction = 0;
  std::ptrdiff_t digits = p - first;
  if (p != e && *p == '.') {
    const std::uint8_t* const point = ++p;
    while (p != e && (d = static_cast<unsigned>(*p) - '0') <= 9) {
      mantissa = mantissa * 10 + d;
      ++p;
    }
    fraction = p - point;
    digits += fraction;
  }
  if (p == e || digits == 0 || digits > 15) return nullptr;
  // An integer needs no division (dividing by 1 gives the same value).
  v = static_cast<double>(mantissa);
  if (fraction != 0) v /= powers[fraction];
  if (negative) v = -v;
  return p;
}

// Takes the bytes for which keep(b) holds, scanning the source's buffer in
// place across refills. Returns the byte that stopped the run (not taken),
// or -1 at the end.
template <typename F>
int skip_while(byte_source& source, F keep) {
  while (source.more()) {
    const std::uint8_t* p = source.cursor();
    const std::uint8_t* const e = source.limit();
    while (p != e && keep(*p)) ++p;
    source.move_to(p);
    if (p != e) return *p;
  }
  return -1;
}

}  // namespace

bool job_command::is_escape(const char* grp, char final_letter) const {
  if (kind != command_kind::escape && kind != command_kind::raster_row && kind != command_kind::payload) return false;
  if (std::strncmp(group, grp, sizeof group) != 0) return false;
  return !parts.empty() && parts.back().letter == final_letter;
}

std::string image_configuration_fault(std::uint64_t length, std::span<const std::uint8_t> head) {
  if (length != 6) return "configure image data of " + std::to_string(length) + " bytes: the short form has 6";
  if (head.size() < 6) return "configure image data cut off";
  const int space = head[0], encoding = head[1], index_bits = head[2];
  if (space > 1) return "colour space " + std::to_string(space) + " (0 device RGB and 1 device CMY are defined)";
  if (encoding > 3) return "pixel encoding " + std::to_string(encoding) + " (0 to 3 are defined)";
  if (encoding == 0 && (index_bits < 1 || index_bits > 8))
    return "bits per index " + std::to_string(index_bits) + " indexed by plane (1 to 8 are allowed)";
  if (encoding == 1 && index_bits != 1 && index_bits != 2 && index_bits != 4 && index_bits != 8)
    return "bits per index " + std::to_string(index_bits) + " indexed by pixel (1, 2, 4 or 8 are allowed)";
  for (std::size_t k = 3; k < 6; ++k) {
    const int b = head[k];
    const bool ok = encoding <= 1 ? (b >= 1 && b <= 8) : encoding == 2 ? b == 1 : b == 8;
    if (!ok) {
      const char* allowed = encoding <= 1 ? "1 to 8 indexed" : encoding == 2 ? "1 direct by plane" : "8 direct by pixel";
      return "bits per primary " + std::to_string(b) + " (" + allowed + ")";
    }
  }
  return {};
}

std::uint64_t raster_setup::plane_length() const {
  if (width <= 0) return 0;
  const std::uint64_t bits = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(bits_per_plane_pixel);
  return (bits + 7) / 8;
}

job_reader::job_reader(byte_source source) : m_source(std::move(source)) {}

void job_reader::begin(job_command& c, language lang, command_kind kind) {
  c.offset = m_source.offset();
  c.length = 0;
  c.lang = lang;
  c.kind = kind;
  c.name[0] = c.name[1] = c.name[2] = 0;
  c.params.clear();
  c.continued = false;
  c.terminated = false;
  c.text.clear();
  c.x0 = c.x = m_x;
  c.y0 = c.y = m_y;
  c.relative = m_relative;
  c.pen_up = m_pen_up;
  c.seven_bit = false;
  c.group[0] = c.group[1] = c.group[2] = 0;
  c.parts.clear();
  c.method = 0;
  c.declared = c.decoded_length = c.plane_length = 0;
  c.decoded = {};
  c.last_plane = false;
  c.plane = 0;
  c.problem.clear();
}

void job_reader::finish(job_command& c) {
  c.length = m_source.offset() - c.offset;
  c.x = m_x;
  c.y = m_y;
  if (c.kind != command_kind::encoded_point) c.pen_up = m_pen_up;
}

void job_reader::skip_blanks() {
  skip_while(m_source, [](std::uint8_t b) { return is_blank(b); });
}

bool job_reader::next(job_command& c) {
  if (m_in_encoded) return next_encoded(c);
  for (;;) {
    if (m_list_open) {
      // The rest of a long coordinate list.
      begin(c, language::hpgl2, command_kind::mnemonic);
      c.name[0] = m_list_name[0];
      c.name[1] = m_list_name[1];
      c.continued = true;
      c.relative = m_list_name[1] == 'A' ? false : m_list_name[1] == 'R' ? true : m_relative;
      m_list_open = read_parameters(c, true);
      move_pen(c);
      finish(c);
      return true;
    }
    if (!m_escape_taken && m_mode == mode::language) {
      // The common case, a mnemonic whose two letters stand in the buffer:
      // separators and both letters are taken with a pointer.
      const std::uint8_t* p = m_source.cursor();
      const std::uint8_t* const e = m_source.limit();
      while (p != e && (is_blank(*p) || *p == ';')) ++p;
      if (e - p >= 2 && is_letter(p[0]) && is_letter(p[1])) {
        const char a = upper(p[0]), second = upper(p[1]);
        m_source.move_to(p);
        const std::uint64_t start = m_source.offset();
        m_source.move_to(p + 2);
        begin(c, language::hpgl2, command_kind::mnemonic);
        c.offset = start;
        read_mnemonic(c, a, second);
        return true;
      }
      m_source.move_to(p);
    }
    int b = m_escape_taken ? esc : m_source.peek();
    // Blanks and lone terminators separate commands and belong to none.
    while (b != -1 && (is_blank(b) || (b == ';' && m_mode == mode::language))) {
      m_source.get();
      skip_blanks();
      b = m_source.peek();
    }
    if (b == -1) return false;
    if (b == esc || m_escape_taken) {
      if (read_escape(c)) return true;
      continue;
    }
    if (m_mode == mode::pjl && b == '@') {
      read_pjl_line(c);
      return true;
    }
    if (m_mode == mode::pjl || m_mode == mode::start) m_mode = mode::language;
    if (is_letter(b)) {
      const std::uint64_t start = m_source.offset();
      m_source.get();
      const int second = m_source.peek();
      if (is_letter(second)) {
        m_source.get();
        begin(c, language::hpgl2, command_kind::mnemonic);
        c.offset = start;
        read_mnemonic(c, upper(b), upper(second));
        return true;
      }
      begin(c, language::data, command_kind::unknown_bytes);
      c.offset = start;
      c.text.push_back(static_cast<char>(b));
      read_unknown(c);
      return true;
    }
    begin(c, language::data, command_kind::unknown_bytes);
    read_unknown(c);
    return true;
  }
}

// A run of bytes that starts no command: up to the next ESC, letter or blank.
void job_reader::read_unknown(job_command& c) {
  const bool pjl = m_mode == mode::pjl;
  skip_while(m_source, [&c, pjl](std::uint8_t b) {
    if (b == esc || is_letter(b) || is_blank(b) || (b == '@' && pjl)) return false;
    if (b == ';' && !c.text.empty()) return false;
    if (c.text.size() < max_unknown_shown) c.text.push_back(static_cast<char>(b));
    return true;
  });
  finish(c);
  if (c.length == 0) {
    // Never hand out an empty command: take the byte that stopped the run.
    const int b = m_source.get();
    if (b != -1) c.text.push_back(static_cast<char>(b));
    finish(c);
  }
}

void job_reader::read_pjl_line(job_command& c) {
  begin(c, language::pjl, command_kind::pjl_line);
  bool ended = false;
  for (;;) {
    const std::span<const std::uint8_t> w = m_source.window();
    if (w.empty()) break;
    std::size_t n = 0;
    while (n < w.size() && w[n] != '\n' && w[n] != esc) ++n;
    const std::size_t keep = std::min(n, max_text - std::min(max_text, c.text.size()));
    c.text.append(reinterpret_cast<const char*>(w.data()), keep);
    if (keep < n) c.problem = "line longer than 4096 bytes; the rest is not shown";
    m_source.advance(n);
    if (n < w.size()) {
      if (w[n] == '\n') {
        m_source.advance(1);
        ended = true;
      }
      break;
    }
  }
  if (!c.text.empty() && c.text.back() == '\r') c.text.pop_back();
  if (!ended) c.problem = "PJL line without its line end";
  // The language entry ends the PJL part of the job.
  std::string_view t = c.text;
  if (t.size() >= 20) {
    std::string word(t.substr(0, 20));
    std::transform(word.begin(), word.end(), word.begin(), [](char ch) { return upper(static_cast<unsigned char>(ch)); });
    if (word == "@PJL ENTER LANGUAGE=") m_mode = mode::language;
  }
  finish(c);
}

// ESC DC2 text SP, where an ESC may stand before the SP.
void job_reader::read_printer_command(job_command& c) {
  c.lang = language::printer;
  c.kind = command_kind::printer_command;
  bool ended = false;
  for (;;) {
    const int b = m_source.peek();
    if (b == -1) break;
    if (b == ' ') {
      m_source.get();
      ended = true;
      break;
    }
    if (b == esc) {
      // ESC SP ends the command; ESC followed by anything else starts the next one.
      m_source.get();
      if (m_source.peek() == ' ') {
        m_source.get();
        ended = true;
        break;
      }
      c.problem = "printer command broken off by another escape sequence";
      m_escape_taken = true;  // the ESC starts the next command
      break;
    }
    if (c.text.size() >= max_printer_command) {
      c.problem = "printer command without its end within 256 bytes";
      break;
    }
    m_source.get();
    c.text.push_back(static_cast<char>(b));
  }
  if (!ended && c.problem.empty()) c.problem = "printer command without its end";
  finish(c);
  if (m_escape_taken) --c.length;
}

// Reads a decimal number as HP-GL/2 and RTL write them: [+-]digits[.digits].
// The digit runs are scanned in place in the source's buffer; the text is
// copied out only where the mantissa cannot hold the number exactly, or the
// number runs on into the next buffer window.
bool job_reader::read_number(double& value, bool& huge) {
  int b = m_source.peek();
  bool negative = false;
  if (b == '+' || b == '-') {
    negative = b == '-';
    m_source.advance(1);
    b = m_source.peek();
  }
  if (!is_digit(b) && b != '.') {
    value = 0;
    return false;
  }
  // The text for the slow conversion: the sign and up to 47 characters in
  // all, as the number is written.
  char text[48];
  std::size_t length = 0;
  if (negative) text[length++] = '-';
  const auto keep = [&](const std::uint8_t* from, const std::uint8_t* to) {
    const std::size_t n = std::min(static_cast<std::size_t>(to - from), sizeof text - 1 - length);
    std::memcpy(text + length, from, n);
    length += n;
  };
  // Significant digits go into the mantissa, up to 18 of them. Before the
  // point, every digit past those 18 counts twice toward the integer digits
  // (which only tell a number out of reach, so the excess is harmless).
  std::size_t digit_count = 0;
  std::size_t extra_integer = 0;
  std::size_t fraction_digits = 0;
  std::uint64_t mantissa = 0;
  bool point = false;
  std::size_t integer_digits = 0;
  const std::uint8_t* run = nullptr;
  const std::uint8_t* stop = nullptr;
  while (m_source.more()) {
    const std::uint8_t* p = m_source.cursor();
    const std::uint8_t* const e = m_source.limit();
    run = p;
    if (!point) {
      for (; p != e; ++p) {
        const unsigned d = static_cast<unsigned>(*p) - '0';
        if (d > 9) break;
        if (digit_count < 18) {
          mantissa = mantissa * 10 + d;
          digit_count += mantissa != 0 ? 1 : 0;
        } else {
          extra_integer += 2;
        }
      }
      if (p != e && *p == '.') {
        point = true;
        integer_digits = digit_count + extra_integer;
        ++p;
      }
    }
    if (point) {
      for (; p != e; ++p) {
        const unsigned d = static_cast<unsigned>(*p) - '0';
        if (d > 9) break;
        if (digit_count < 18) {
          mantissa = mantissa * 10 + d;
          ++digit_count;
          ++fraction_digits;
        }
      }
    }
    m_source.move_to(p);
    if (p != e) {
      stop = p;
      break;
    }
    keep(run, p);  // the number may go on in the next window
    run = nullptr;
  }
  if (!point) integer_digits = digit_count + extra_integer;
  double v = 0;
  static constexpr double powers[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  if (digit_count <= 15 && integer_digits <= 15) {
    // Exact integer mantissa and an exact power of ten: one correctly rounded division.
    v = static_cast<double>(mantissa) / powers[fraction_digits];
    if (negative) v = -v;
  } else {
    if (run != nullptr) keep(run, stop);
    const auto r = std::from_chars(text, text + length, v);
    if (r.ec != std::errc{}) v = 0;
  }
  if (integer_digits > 15 || std::fabs(v) > huge_number) {
    huge = true;
    if (integer_digits > 40) v = v < 0 ? -1e40 : 1e40;
  }
  value = v;
  return true;
}

// Parameters up to the next mnemonic, escape or terminator. For coordinate
// lists, returns true when the list continues in another piece.
bool job_reader::read_parameters(job_command& c, bool coordinates) {
  bool huge = false;
  std::size_t dropped = 0;
  bool more_pieces = false;
  // The parameters are scanned with a pointer into the source's buffer; the
  // source learns where the scan stands before it refills or reads itself.
  const std::uint8_t* p = m_source.cursor();
  const std::uint8_t* e = m_source.limit();
  for (;;) {
    while (p != e && (*p == ',' || is_blank(*p))) ++p;
    if (p == e) {
      m_source.move_to(p);
      if (!m_source.more()) break;
      p = m_source.cursor();
      e = m_source.limit();
      continue;
    }
    const int b = *p;
    if (b == ';') {
      ++p;
      c.terminated = true;
      break;
    }
    if (!(is_digit(b) || b == '+' || b == '-' || b == '.')) break;
    if (coordinates && c.params.size() >= coordinate_piece) {
      more_pieces = true;
      break;
    }
    double v = 0;
    if (const std::uint8_t* const end = short_number(p, e, v)) {
      p = end;
    } else {
      m_source.move_to(p);
      const bool read = read_number(v, huge);
      p = m_source.cursor();
      e = m_source.limit();
      if (!read) {
        // A sign or point without digits: not a parameter.
        c.problem = "a sign or point without digits";
        break;
      }
    }
    if (c.params.size() < max_params) {
      c.params.push_back(v);
    } else {
      ++dropped;
    }
  }
  m_source.move_to(p);
  if (huge) c.problem = "a number beyond the reach of the printer";
  if (more_pieces) return true;
  if (dropped != 0) c.problem = "more than 4096 parameters; the rest are not shown";
  return false;
}

void job_reader::read_label(job_command& c, int terminator) {
  const int b = skip_while(m_source, [&c, terminator](std::uint8_t x) {
    if (x == terminator) return false;
    if (c.text.size() < max_text) c.text.push_back(static_cast<char>(x));
    return true;
  });
  if (b == -1) {
    c.problem = "label without its terminator";
    return;
  }
  m_source.advance(1);
  c.terminated = true;
}

void job_reader::read_mnemonic(job_command& c, char a, char b) {
  c.name[0] = a;
  c.name[1] = b;
  if (a == 'P' && (b == 'A' || b == 'R' || b == 'U' || b == 'D')) {
    // Coordinate lists, most of a job: straight to their parameters.
    if (b == 'A') m_relative = false;
    if (b == 'R') m_relative = true;
    if (b == 'U') m_pen_up = true;
    if (b == 'D') m_pen_up = false;
    c.relative = m_relative;
    m_list_open = read_parameters(c, true);
    if (m_list_open) {
      m_list_name[0] = a;
      m_list_name[1] = b;
    }
    move_along(c);
    finish(c);
    return;
  }
  if (a == 'M' && b == 'S') c.lang = language::media;
  if (a == 'P' && b == 'E') {
    // Encoded polyline: its points follow as commands of their own.
    m_in_encoded = true;
    m_seven_bit = false;
    m_fraction_bits = 0;
    if (m_source.peek() == '7') {
      m_source.get();
      m_seven_bit = true;
      c.seven_bit = true;
    }
    finish(c);
    return;
  }
  if (a == 'L' && b == 'B') {
    read_label(c, etx);
    finish(c);
    return;
  }
  if (a == 'C' && b == 'O') {
    // Comment: CO "text".
    skip_blanks();
    if (m_source.peek() == '"') {
      m_source.get();
      read_label(c, '"');
    }
    if (m_source.peek() == ';') {
      m_source.get();
    }
    finish(c);
    return;
  }
  const bool list = coordinate_list(c.name);
  if (a == 'P' && b == 'A') m_relative = false;
  if (a == 'P' && b == 'R') m_relative = true;
  if (a == 'P' && b == 'U') m_pen_up = true;
  if (a == 'P' && b == 'D') m_pen_up = false;
  c.relative = m_relative;
  m_list_open = read_parameters(c, list);
  if (m_list_open) {
    m_list_name[0] = a;
    m_list_name[1] = b;
  }
  move_pen(c);
  finish(c);
}

// Where the pen stands after a command that moves it.
void job_reader::move_pen(job_command& c) {
  if (coordinate_list(c.name)) {
    move_along(c);
    return;
  }
  if (c.is("IN")) {
    m_x = m_y = 0;
    m_relative = false;
    m_pen_up = true;
    return;
  }
  if ((c.is("AA") || c.is("AR")) && c.params.size() >= 3) {
    const double cx = c.is("AA") ? c.params[0] : m_x + c.params[0];
    const double cy = c.is("AA") ? c.params[1] : m_y + c.params[1];
    const double sweep = c.params[2] * pi / 180;
    const double dx = m_x - cx, dy = m_y - cy;
    m_x = cx + dx * std::cos(sweep) - dy * std::sin(sweep);
    m_y = cy + dx * std::sin(sweep) + dy * std::cos(sweep);
  }
}

// The pen after a PA, PR, PU or PD piece: the last pair when absolute, the
// pairs added up in order when relative.
void job_reader::move_along(const job_command& c) {
  const std::size_t n = c.params.size() & ~std::size_t{1};
  if (n == 0) return;
  if (!c.relative) {
    m_x = c.params[n - 2];
    m_y = c.params[n - 1];
    return;
  }
  for_each_point(c, [this](double x, double y) {
    m_x = x;
    m_y = y;
  });
}

// One encoded number: digits from least to most significant, the sign folded
// into bit 0. Returns false when the polyline ended before the number did.
bool job_reader::read_encoded_number(bool seven_bit, std::int64_t& value, bool& ended) {
  std::uint64_t v = 0;
  std::uint64_t weight = 1;
  const unsigned base = seven_bit ? 32 : 64;
  const unsigned final_low = seven_bit ? 95 : 191;
  const unsigned final_high = seven_bit ? 126 : 254;
  const unsigned digit_high = seven_bit ? 94 : 126;
  while (m_source.more()) {
    const std::uint8_t* p = m_source.cursor();
    const std::uint8_t* const e = m_source.limit();
    for (; p != e; ++p) {
      const unsigned b = *p;
      if (b == ';' || b == esc) {
        m_source.move_to(p);
        ended = true;
        return false;
      }
      if (b >= 63 && b <= digit_high) {
        if (weight < (1ull << 40)) v += static_cast<std::uint64_t>(b - 63) * weight;
        weight *= base;
        if (weight > (1ull << 50)) weight = 1ull << 50;
        continue;
      }
      if (b >= final_low && b <= final_high) {
        m_source.move_to(p + 1);
        if (weight < (1ull << 40)) v += static_cast<std::uint64_t>(b - final_low) * weight;
        if (v > (1ull << 42)) v = 1ull << 42;
        const std::int64_t folded = static_cast<std::int64_t>(v);
        value = (folded % 2 == 0) ? folded / 2 : (1 - folded) / 2;
        return true;
      }
      // Any other byte inside the digits is ignored, as the printer does.
    }
    m_source.move_to(p);
  }
  ended = true;
  return false;
}

bool job_reader::next_encoded(job_command& c) {
  begin(c, language::hpgl2, command_kind::encoded_point);
  bool up = false;
  bool absolute = false;
  bool ended = false;
  std::int64_t xy[2] = {0, 0};
  int have = 0;
  while (!ended) {
    const int b = m_source.peek();
    if (b == -1 || b == esc) {
      ended = true;
      break;
    }
    if (b == ';') {
      m_source.get();
      c.terminated = true;
      ended = true;
      break;
    }
    if (have == 0) {
      if (b == '<') { m_source.get(); up = true; continue; }
      if (b == '=') { m_source.get(); absolute = true; continue; }
      if (b == '7') { m_source.get(); m_seven_bit = true; continue; }
      if (b == '>' || b == ':') {
        m_source.get();
        std::int64_t n = 0;
        bool stop = false;
        if (!read_encoded_number(m_seven_bit, n, stop)) {
          ended = true;
          c.problem = "encoded polyline ends inside a flag's number";
          break;
        }
        if (b == '>') {
          m_fraction_bits = static_cast<int>(std::clamp<std::int64_t>(n, 0, 26));
          continue;
        }
        c.kind = command_kind::encoded_pen;
        c.params.push_back(static_cast<double>(n));
        c.seven_bit = m_seven_bit;
        finish(c);
        return true;
      }
      if (b < 63) {
        // Not a flag and not a digit: ignored.
        m_source.get();
        continue;
      }
    }
    bool stop = false;
    if (!read_encoded_number(m_seven_bit, xy[have], stop)) {
      ended = true;
      if (have == 1) c.problem = "encoded polyline ends between the x and y of a point";
      break;
    }
    if (++have == 2) break;
  }
  c.seven_bit = m_seven_bit;
  if (have == 2) {
    const double scale = 1.0 / static_cast<double>(1u << m_fraction_bits);
    const double px = static_cast<double>(xy[0]) * scale, py = static_cast<double>(xy[1]) * scale;
    m_x = absolute ? px : m_x + px;
    m_y = absolute ? py : m_y + py;
    m_pen_up = up;
    c.pen_up = up;
    finish(c);
    return true;
  }
  // The polyline is over: hand out its end.
  m_in_encoded = false;
  c.kind = command_kind::encoded_end;
  if (!c.terminated && c.problem.empty()) c.problem = "encoded polyline without its ';'";
  finish(c);
  return true;
}

// Everything that starts with ESC. Returns false when nothing was handed out.
bool job_reader::read_escape(job_command& c) {
  begin(c, language::rtl, command_kind::escape);
  if (m_escape_taken) {
    m_escape_taken = false;  // taken already by the command before
    --c.offset;
  } else {
    m_source.get();  // ESC
  }
  const int first = m_source.peek();
  if (first == dc2) {
    m_source.get();
    read_printer_command(c);
    return true;
  }
  if (first == -1 || first < 0x21 || first > 0x7E) {
    c.lang = language::data;
    c.kind = command_kind::unknown_bytes;
    c.text = "\x1B";
    c.problem = "ESC that starts no escape sequence";
    finish(c);
    return true;
  }
  m_source.get();
  c.group[0] = static_cast<char>(first);
  if (first >= 0x30) {
    // Two-character sequence such as ESC E (reset).
    apply_escape(c);
    finish(c);
    return true;
  }
  if (first != '%') {
    const int second = m_source.peek();
    if (second >= 0x60 && second <= 0x7E) {
      m_source.get();
      c.group[1] = static_cast<char>(second);
    }
  }
  // Value-letter pairs until an upper-case letter ends the sequence.
  for (;;) {
    escape_part part;
    bool huge = false;
    part.has_value = read_number(part.value, huge);
    if (huge) c.problem = "a number beyond the reach of the printer";
    const int letter = m_source.peek();
    if (letter < 0x40 || letter > 0x7E) {
      c.problem = letter == -1 ? "escape sequence cut off at the end of the job" : "escape sequence without its final letter";
      if (part.has_value) c.parts.push_back(part);
      break;
    }
    m_source.get();
    part.letter = static_cast<char>(letter);
    c.parts.push_back(part);
    const char final_upper = upper(letter);
    const bool data = (final_upper == 'W') || (c.group[0] == '*' && c.group[1] == 'b' && final_upper == 'V');
    if (data) {
      const std::uint64_t count = part.value > 0 ? static_cast<std::uint64_t>(std::min(part.value, 1e15)) : 0;
      if (c.group[0] == '*' && c.group[1] == 'b') {
        read_row_data(c, count);
      } else {
        skip_payload(c, count);
      }
      break;
    }
    if (letter <= 0x5E) break;  // upper case: the end of the sequence
    if (c.parts.size() >= 64) {
      c.problem = "escape sequence with more than 64 parts";
      break;
    }
  }
  if (c.group[0] == '%' && c.parts.size() == 1 && c.parts[0].letter == 'X') {
    c.lang = language::uel;
    c.kind = command_kind::universal_exit;
    m_mode = mode::pjl;
  }
  apply_escape(c);
  finish(c);
  return true;
}

// Raster configuration and block state that row decoding depends on.
void job_reader::apply_escape(const job_command& c) {
  if (c.kind == command_kind::universal_exit || (c.group[0] == 'E' && c.group[1] == 0)) {
    m_raster = raster_setup{};
    m_plane = 0;
    return;
  }
  if (c.group[0] != '*') return;
  for (const escape_part& p : c.parts) {
    const char l = upper(p.letter);
    const auto v = static_cast<std::int64_t>(std::clamp(p.value, -1e12, 1e12));
    if (c.group[1] == 'r') {
      if (l == 'S') m_raster.width = v;
      if (l == 'T') m_raster.height = v;
      if (l == 'U') {
        m_raster.planes = static_cast<int>(std::clamp<std::int64_t>(v < 0 ? -v : v, 0, 64));
        m_raster.bits_per_plane_pixel = 1;
      }
      if (l == 'A' || l == 'C' || l == 'B') m_plane = 0;
    } else if (c.group[1] == 'b' && l == 'M') {
      m_raster.method = static_cast<int>(std::clamp<std::int64_t>(v, -1, 1000));
    }
  }
}

void job_reader::skip_payload(job_command& c, std::uint64_t count) {
  c.kind = command_kind::payload;
  c.declared = count;
  std::vector<std::uint8_t> head;
  std::uint64_t left = count;
  while (left > 0) {
    const std::span<const std::uint8_t> w = m_source.window();
    if (w.empty()) break;
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, w.size()));
    for (std::size_t i = 0; i < n && c.text.size() < 64; ++i) c.text.push_back(static_cast<char>(w[i]));
    m_source.advance(n);
    left -= n;
  }
  if (left > 0) c.problem = "data cut off: " + std::to_string(count - left) + " of " + std::to_string(count) + " bytes";
  if (c.group[0] == '*' && c.group[1] == 'v' && upper(c.parts.back().letter) == 'W' && left == 0) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(c.text.data());
    if (!image_configuration_fault(count, std::span<const std::uint8_t>(bytes, c.text.size())).empty()) return;
    m_raster.configured = true;
    ++m_raster.configurations;
    for (std::size_t i = 0; i < 6; ++i) m_raster.config[i] = bytes[i];
    const int index_bits = m_raster.config[2];
    switch (m_raster.encoding()) {
      case raster_setup::indexed_by_plane:
        m_raster.planes = index_bits;
        m_raster.bits_per_plane_pixel = 1;
        break;
      case raster_setup::indexed_by_pixel:
        m_raster.planes = 1;
        m_raster.bits_per_plane_pixel = index_bits;
        break;
      case raster_setup::direct_by_plane:
        m_raster.planes = 3;
        m_raster.bits_per_plane_pixel = 1;
        break;
      default:
        m_raster.planes = 1;
        m_raster.bits_per_plane_pixel = 24;
        break;
    }
  }
}

// The data of one plane, decoded with the compression method in effect into
// the plane buffer; short planes are filled with zeros as the printer does.
void job_reader::read_row_data(job_command& c, std::uint64_t count) {
  c.kind = command_kind::raster_row;
  c.declared = count;
  for (const escape_part& p : c.parts) {
    if (upper(p.letter) == 'M') m_raster.method = static_cast<int>(std::clamp(p.value, -1.0, 1000.0));
  }
  c.method = m_raster.method;
  c.last_plane = upper(c.parts.back().letter) == 'W';
  c.plane = m_plane;
  m_plane = c.last_plane ? 0 : m_plane + 1;
  const std::uint64_t plane = m_raster.plane_length();
  c.plane_length = plane;
  const std::size_t kept = static_cast<std::size_t>(std::min(plane, max_plane));
  if (plane > max_plane) c.problem = "plane longer than 64 MiB: its bytes are counted, not kept";
  m_plane_buffer.assign(kept, 0);

  std::uint64_t produced = 0;
  std::uint64_t left = count;
  std::uint8_t* const out = m_plane_buffer.data();
  // Runs of bytes are copied and repeats filled in bulk; bytes past the kept
  // plane are only counted.
  auto repeat_byte = [&](std::uint8_t v, std::uint64_t times) {
    if (produced < kept) std::memset(out + produced, v, static_cast<std::size_t>(std::min<std::uint64_t>(times, kept - produced)));
    produced += times;
  };
  auto copy_bytes = [&](const std::uint8_t* from, std::size_t n) {
    if (produced < kept) std::memcpy(out + produced, from, static_cast<std::size_t>(std::min<std::uint64_t>(n, kept - produced)));
    produced += n;
  };
  // PackBits and run-length state carried across buffer windows.
  std::uint64_t literal_left = 0;
  bool pending_repeat = false;  // a repeat count waits for its byte
  std::uint64_t repeat = 0;
  const int method = c.method;
  if (method != 0 && method != 1 && method != 2) {
    c.problem = "compression method " + std::to_string(method) + " is not decoded";
  }
  while (left > 0 && m_source.more()) {
    const std::uint8_t* p = m_source.cursor();
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, static_cast<std::uint64_t>(m_source.limit() - p)));
    const std::uint8_t* const e = p + n;
    if (method == 0) {
      copy_bytes(p, n);
    } else if (method == 2) {
      for (const std::uint8_t* q = p; q != e;) {
        if (literal_left > 0) {
          const std::size_t k = static_cast<std::size_t>(std::min<std::uint64_t>(literal_left, static_cast<std::uint64_t>(e - q)));
          copy_bytes(q, k);
          q += k;
          literal_left -= k;
        } else if (pending_repeat) {
          repeat_byte(*q++, repeat);
          pending_repeat = false;
        } else {
          const int h = static_cast<std::int8_t>(*q++);
          if (h >= 0) {
            literal_left = static_cast<std::uint64_t>(h) + 1;
          } else if (h != -128) {
            repeat = static_cast<std::uint64_t>(1 - h);
            pending_repeat = true;
          }
        }
      }
    } else if (method == 1) {
      // Run-length pairs: a repeat count, then the byte (count + 1 times).
      for (const std::uint8_t* q = p; q != e; ++q) {
        if (pending_repeat) {
          repeat_byte(*q, repeat);
          pending_repeat = false;
        } else {
          repeat = static_cast<std::uint64_t>(*q) + 1;
          pending_repeat = true;
        }
      }
    }
    m_source.move_to(e);
    left -= n;
  }
  if (left > 0) {
    c.problem = "row data cut off: " + std::to_string(count - left) + " of " + std::to_string(count) + " bytes";
  } else if ((method == 2 && (literal_left > 0 || pending_repeat)) || (method == 1 && pending_repeat)) {
    c.problem = "the compressed data ends inside a run";
  }
  c.decoded_length = (method == 0 || method == 1 || method == 2) ? produced : plane;
  c.decoded = std::span<const std::uint8_t>(m_plane_buffer.data(), kept);
}

}  // namespace tvk3::inspect
