// HP-GL/2 command builders: one command each, gated by the Emulation copy
// (nothing is written while it is 0, but the pen state is still tracked),
// with the pen position tracking and the encoded-number forms of PE.
// plot_point is the hot path of large drawings: it formats into a stack
// buffer by hand and hands the channel one write per call.
#include <array>
#include <cstdint>
#include <string_view>

#include "driver/hpgl2_driver.h"
#include "host/string.h"

namespace {

// The mnemonics the builders are made of.
namespace mnemonic {
constexpr char16_t PU[] = u"PU";  // pen up
constexpr char16_t PD[] = u"PD";  // pen down
constexpr char16_t PA[] = u"PA";  // plot absolute
constexpr char16_t SP[] = u"SP";  // select pen
constexpr char16_t PW[] = u"PW";  // pen width
constexpr char16_t WU0[] = u"WU0";  // pen width unit: millimetres
constexpr char16_t WU1[] = u"WU1";  // pen width unit: relative
constexpr char16_t LT[] = u"LT";  // line type
constexpr char16_t LA[] = u"LA";  // line attributes
constexpr char16_t UL[] = u"UL";  // user-defined line type
constexpr char16_t CI[] = u"CI";  // circle
constexpr char16_t AA[] = u"AA";  // arc absolute
constexpr char16_t PM[] = u"PM";  // polygon mode
constexpr char16_t FP[] = u"FP";  // fill polygon
constexpr char16_t EA[] = u"EA";  // edge rectangle absolute
constexpr char16_t RR[] = u"RR";  // fill rectangle relative
constexpr char16_t AC[] = u"AC";  // anchor corner
constexpr char16_t FT[] = u"FT";  // fill type
constexpr char16_t RF[] = u"RF";  // raster fill definition
constexpr char16_t NP[] = u"NP";  // number of pens
constexpr char16_t CR[] = u"CR";  // colour range
constexpr char16_t PC[] = u"PC";  // pen colour
constexpr char16_t RP[] = u"RP";  // replot
constexpr char16_t terminator[] = u";";  // ends an open command (PE)
constexpr char16_t zero[] = u"0";
constexpr char16_t two[] = u"2";
}  // namespace mnemonic

// The PE text pieces of plot_point, as bytes: they are ASCII, which code page
// 1252 maps to itself, so they need no conversion.
constexpr std::string_view pe_start = "PE";         // polyline encoded
constexpr std::string_view pe_start_7bit = "PE7";   // polyline encoded, 7-bit digits
constexpr char pe_pen_up = '<';                     // pen up for the next point
constexpr char pe_absolute = '=';                   // the next point is absolute
constexpr std::string_view pen_up_bytes = "PU";     // pen up
constexpr std::string_view pen_down_bytes = "PD";   // pen down
constexpr std::string_view plot_absolute_bytes = "PA";  // plot absolute

// User-defined line types: the parameters that follow "UL" for each row the
// line-type translation asks for (line-type number, then dashes and gaps in
// percent of the pattern length). There is no row 5.
struct user_line_row {
  int row;
  const char16_t* parameters;
};
inline constexpr std::array<user_line_row, 7> user_line_rows{{
    {1, u"3,30,20"},
    {2, u"3,0,20"},
    {3, u"3,26,12,0,12"},
    {4, u"3,25,75"},
    {6, u"3,75,25"},
    {7, u"3,60,40"},
    {8, u"6,40,12,12,12,12,12"},
}};
static_assert(user_line_rows.size() == 7);

// Encoded-number digits: the sign folded into bit 0, then base-32 or base-64
// digits from the least significant up, the last one marked by its range.
// The fold of INT32_MIN needs 33 bits, hence the 64-bit value. At most
// 7 digits (base 32) or 6 (base 64) are written, then a zero byte.
template <unsigned Bits>
[[gnu::always_inline]] inline int encode_pe_number(std::int32_t value, unsigned char* buffer) {
  const std::int64_t wide = value;
  std::uint64_t v = wide >= 0 ? static_cast<std::uint64_t>(2 * wide)
                              : static_cast<std::uint64_t>(1 - 2 * wide);
  constexpr std::uint64_t base = std::uint64_t{1} << Bits;
  constexpr std::uint64_t mask = base - 1;
  // Non-final digits lie from 63 up; the final digit's range starts at 95
  // (7-bit) or 191 (8-bit).
  constexpr unsigned digit_offset = 63;
  constexpr unsigned final_offset = Bits == 5 ? 95u : 191u;
  // Page coordinates take one to three digits: those are written without a loop.
  if (v < base * base * base && v >= base * base) {
    buffer[0] = static_cast<unsigned char>((v & mask) + digit_offset);
    buffer[1] = static_cast<unsigned char>(((v >> Bits) & mask) + digit_offset);
    buffer[2] = static_cast<unsigned char>((v >> (2 * Bits)) + final_offset);
    buffer[3] = 0;
    return 3;
  }
  if (v < base) {
    buffer[0] = static_cast<unsigned char>(v + final_offset);
    buffer[1] = 0;
    return 1;
  }
  if (v < base * base) {
    buffer[0] = static_cast<unsigned char>((v & mask) + digit_offset);
    buffer[1] = static_cast<unsigned char>((v >> Bits) + final_offset);
    buffer[2] = 0;
    return 2;
  }
  int count = 0;
  while (v >= base) {
    buffer[count++] = static_cast<unsigned char>((v & mask) + digit_offset);
    v >>= Bits;
  }
  buffer[count++] = static_cast<unsigned char>(v + final_offset);
  buffer[count] = 0;
  return count;
}

// Appends the decimal text of value; returns the new end. Up to 11 bytes.
char* append_decimal(char* out, std::int32_t value) {
  std::uint32_t magnitude = static_cast<std::uint32_t>(value);
  if (value < 0) {
    *out++ = '-';
    magnitude = 0u - magnitude;  // also right for INT32_MIN
  }
  char digits[10];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  while (n > 0) *out++ = digits[--n];
  return out;
}

char* append_bytes(char* out, std::string_view text) {
  for (char c : text) *out++ = c;
  return out;
}

}  // namespace

// Encoded number, 7-bit form: digits in 63..94, the last in 95..126.
int HPGL2_Driver::encode_pe_7bit(std::int32_t value, unsigned char* buffer) {
  return encode_pe_number<5>(value, buffer);
}

// Encoded number, 8-bit form: digits in 63..126, the last in 191..254.
int HPGL2_Driver::encode_pe_8bit(std::int32_t value, unsigned char* buffer) {
  return encode_pe_number<6>(value, buffer);
}

// RPn;  replot: n further copies of the page.
void HPGL2_Driver::replot(int copies) {
  if (copies <= 1 || emulation() == 0) return;
  HT_String text;
  text.Format(u"%s%d;", mnemonic::RP, copies - 1);
  write_text(text);
}

// ;PUSP0;PG;  close any open command, lift and put the pen away, advance the page.
// m_pe_open stays set: the next terminate_encoded writes one spare ";".
void HPGL2_Driver::end_page() {
  if (emulation() == 0) return;
  write_text(u";PUSP0;PG;");
}

// PD
void HPGL2_Driver::pen_down() {
  if (emulation() == 0) return;
  write_text(mnemonic::PD);
}

// PU
void HPGL2_Driver::pen_up() {
  if (emulation() == 0) return;
  write_text(mnemonic::PU);
}

// SPpen  (nothing when the pen is already selected)
void HPGL2_Driver::select_pen(int pen) {
  if (pen == m_current_pen) return;
  m_previous_pen = m_current_pen;
  m_current_pen = pen;
  if (emulation() == 0) return;
  HT_String text;
  text.Format(u"%s%d", mnemonic::SP, pen);
  write_text(text);
}

// LT  solid line (type -100);  LTtype,length,1  pattern length in millimetres.
void HPGL2_Driver::line_type(int type, float length) {
  if (emulation() == 0) return;
  if (type == -100) {
    write_text(mnemonic::LT);
    return;
  }
  HT_String text;
  text.Format(u"%s%d,%f,1", mnemonic::LT, type, static_cast<double>(length));
  write_text(text);
}

// Moves the pen to (x, y), raised when up. Absolute form: [PU|PD][PAx,y].
// Encoded form (bit 0x01 of m_optional_hpgl2_cmds): [PE|PE7][<]=xy with x and
// y as encoded numbers; the PE stays open for the following points.
void HPGL2_Driver::plot_point(int x, int y, bool up) {
  if (m_polygon_mode == 0 && x == m_last_x && y == m_last_y && up == m_pen_up) return;
  const bool gate = HPGL2_Driver::emulation() != 0;
  // "PE7<=" and two 7-digit numbers, or "PU" "PA" and two 11-character numbers.
  std::array<char, 32> buffer;
  char* out = buffer.data();

  if ((m_optional_hpgl2_cmds & 0x01u) != 0) {
    if (!m_pe_open) {
      out = append_bytes(out, m_pe_seven_bit ? pe_start_7bit : pe_start);
      m_pe_open = true;
    }
    if (up) *out++ = pe_pen_up;
    m_pen_up = up;
    *out++ = pe_absolute;
    m_last_x = x;
    m_last_y = y;
    if (!gate) return;
    // The digits go out as they are: they may exceed 127.
    auto* digits = reinterpret_cast<unsigned char*>(out);
    // The encoding of slots 30 and 31, inlined here: this runs once per point.
    if (m_pe_seven_bit) {
      digits += encode_pe_number<5>(x, digits);
      digits += encode_pe_number<5>(y, digits);
    } else {
      digits += encode_pe_number<6>(x, digits);
      digits += encode_pe_number<6>(y, digits);
    }
    out = reinterpret_cast<char*>(digits);
  } else {
    if (up && !m_pen_up) {
      out = append_bytes(out, pen_up_bytes);
      m_pen_up = true;
    } else if (!up && m_pen_up) {
      out = append_bytes(out, pen_down_bytes);
      m_pen_up = false;
    }
    if (x != m_last_x || y != m_last_y) {
      out = append_bytes(out, plot_absolute_bytes);
      out = append_decimal(out, x);
      *out++ = ',';
      out = append_decimal(out, y);
      m_last_x = x;
      m_last_y = y;
    }
    m_pe_open = false;
    if (!gate) return;
  }
  const int length = static_cast<int>(out - buffer.data());
  if (length > 0) HPGL2_Driver::write_output(reinterpret_cast<const unsigned char*>(buffer.data()), length);
}

// RRwidth,height
void HPGL2_Driver::relative_rectangle(int width, int height) {
  if (emulation() == 0) return;
  HT_String text;
  text.Format(u"%s%d,%d", mnemonic::RR, width, height);
  write_text(text);
}

// CIradius  around the current pen position; x and y are not sent.
void HPGL2_Driver::circle(int, int, int radius) {
  if (emulation() == 0) return;
  HT_String text;
  text.Format(u"%s%d", mnemonic::CI, radius);
  write_text(text);
}

// EAx1,y1  from the current pen position to the opposite corner.
void HPGL2_Driver::edge_rectangle(int, int, int x1, int y1) {
  if (emulation() == 0) return;
  HT_String text;
  text.Format(u"%s%d,%d", mnemonic::EA, x1, y1);
  write_text(text);
}

// PDAAx,y,sweep  pen down, arc around (x, y) through sweep degrees.
void HPGL2_Driver::arc_absolute(int x, int y, int, float sweep) {
  if (emulation() == 0) return;
  HT_String text;
  text.Format(u"%s%s%d,%d,%.1f", mnemonic::PD, mnemonic::AA, x, y, static_cast<double>(sweep));
  write_text(text);
}

// ACx,y
void HPGL2_Driver::anchor_corner(int x, int y) {
  if (emulation() == 0) return;
  HT_String text;
  text.Format(u"%s%d,%d", mnemonic::AC, x, y);
  write_text(text);
}

// PM0  open the polygon buffer; its first vertex is always sent.
void HPGL2_Driver::begin_polygon() {
  m_polygon_mode = 1;
  if (emulation() == 0) return;
  HT_String text;
  text.Format(u"%s%s", mnemonic::PM, mnemonic::zero);
  write_text(text);
}

// A polygon vertex: a plot_point that is never skipped as the first vertex.
void HPGL2_Driver::polygon_vertex(int x, int y, bool up) {
  if (emulation() != 0) plot_point(x, y, up);
  m_polygon_mode = 0;
}

// PM2FP  close the polygon buffer and fill it.
void HPGL2_Driver::close_and_fill_polygon() {
  m_polygon_mode = 0;
  if (emulation() == 0) return;
  HT_String text;
  text.Format(u"%s%s%s", mnemonic::PM, mnemonic::two, mnemonic::FP);
  write_text(text);
}

// ;  ends an open PE.
void HPGL2_Driver::terminate_encoded() {
  if (emulation() == 0) return;
  if (m_pe_open) write_text(mnemonic::terminator);
  m_pe_open = false;
}

// LA1,cap,2,join  with either pair left out when its value is 0 (unchanged).
void HPGL2_Driver::line_attributes(int cap, int join) {
  if ((cap == 0 && join == 0) || emulation() == 0) return;
  HT_String text(mnemonic::LA);
  HT_String pair;
  if (cap != 0) {
    pair.Format(u"1,%d", cap);
    text.concatenate(pair);
  }
  if (join != 0) {
    pair.Format(cap != 0 ? u",2,%d" : u"2,%d", join);
    text.concatenate(pair);
  }
  write_text(text);
}

// ULindex,gap1,gap2,...  one of the rows of user_line_rows. Callers pass
// only those rows; any other row writes nothing.
void HPGL2_Driver::user_line_type(int row) {
  if (emulation() == 0) return;
  for (const user_line_row& entry : user_line_rows) {
    if (entry.row != row) continue;
    HT_String text(mnemonic::UL);
    text.concatenate(entry.parameters);
    write_text(text);
    return;
  }
}

// NPcountCR0,255,0,255,0,255  pen count and the 0..255 colour range.
void HPGL2_Driver::number_of_pens(int count) {
  if (emulation() == 0) return;
  HT_String text;
  text.Format(u"%s%d%s0,255,0,255,0,255", mnemonic::NP, count, mnemonic::CR);
  write_text(text);
}

// PCpen,red,green,blue  (a pen set to black is remembered as the black pen)
void HPGL2_Driver::pen_color(int pen, int red, int green, int blue) {
  if (red == 0 && green == 0 && blue == 0) m_black_pen = pen;
  if (emulation() == 0) return;
  HT_String text;
  text.Format(u"%s%d,%d,%d,%d", mnemonic::PC, pen, red, green, blue);
  write_text(text);
}

// PWwidth  all pens (pen -1);  PWwidth,pen  one pen.
void HPGL2_Driver::pen_width(int pen, float width) {
  if (emulation() == 0) return;
  HT_String text;
  if (pen == -1)
    text.Format(u"%s%f", mnemonic::PW, static_cast<double>(width));
  else
    text.Format(u"%s%f,%d", mnemonic::PW, static_cast<double>(width), pen);
  write_text(text);
}

// WU0  widths in millimetres (mode -1);  WU1  relative widths.
void HPGL2_Driver::width_unit(int mode) {
  if (emulation() == 0) return;
  write_text(mode == -1 ? mnemonic::WU0 : mnemonic::WU1);
}

// RFindex,width,height,p,p,...  one value per pixel, row by row, each row a
// byte read from bit width-1 down to bit 0. Patterns are at most 8 wide;
// bits beyond the byte count as clear.
void HPGL2_Driver::raster_fill(int index, int width, int height, const unsigned char* rows,
                               int set_value, int clear_value) {
  if (emulation() == 0) return;
  HT_String text;
  text.Format(u"%s%d,%d,%d", mnemonic::RF, index, width, height);
  std::u16string& out = text.str();
  char number[12];
  for (int row = 0; row < height; ++row) {
    const unsigned bits = rows ? rows[row] : 0u;
    for (int bit = width - 1; bit >= 0; --bit) {
      const bool set = bit < 8 && ((bits >> bit) & 1u) != 0;
      const char* end = append_decimal(number, set ? set_value : clear_value);
      out += u',';
      for (const char* c = number; c != end; ++c) out += static_cast<char16_t>(*c);
    }
  }
  write_text(text);
}

// FT  solid fill.
void HPGL2_Driver::fill_solid() {
  if (emulation() == 0) return;
  write_text(mnemonic::FT);
}

// FT4,15  cross-hatch, spacing 15.
void HPGL2_Driver::fill_cross_hatch() {
  if (emulation() == 0) return;
  HT_String text;
  text.Format(u"%s%d,%d", mnemonic::FT, 4, 15);
  write_text(text);
}

// FT3,15,0  parallel hatch at 0 degrees.
void HPGL2_Driver::fill_hatch_0() {
  if (emulation() == 0) return;
  HT_String text;
  text.Format(u"%s%d,%d,%d", mnemonic::FT, 3, 15, 0);
  write_text(text);
}

// FT3,15,45
void HPGL2_Driver::fill_hatch_45() {
  if (emulation() == 0) return;
  HT_String text;
  text.Format(u"%s%d,%d,%d", mnemonic::FT, 3, 15, 45);
  write_text(text);
}

// FT3,15,135
void HPGL2_Driver::fill_hatch_135() {
  if (emulation() == 0) return;
  HT_String text;
  text.Format(u"%s%d,%d,%d", mnemonic::FT, 3, 15, 135);
  write_text(text);
}

// FT3,15,90  written whatever the Emulation copy says.
void HPGL2_Driver::fill_hatch_90() {
  HT_String text;
  text.Format(u"%s%d,%d,%d", mnemonic::FT, 3, 15, 90);
  write_text(text);
}
