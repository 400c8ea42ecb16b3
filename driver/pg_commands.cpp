// HP-GL/2 command builders: one command each, sent through the Emulation
// gate (nothing is written while it is 0, but the pen state is still
// tracked), with the pen position tracking and the encoded-number forms of
// PE. plot_point is the hot path of large drawings: it formats into a stack
// buffer by hand and hands the channel one write per call.
#include <array>
#include <cstdint>
#include <string_view>

#include "description/optional_commands.h"
#include "driver/command.h"
#include "driver/hpgl2_driver.h"
#include "driver/parameter_ranges.h"

namespace {

// The PE text pieces of plot_point, as bytes: they are ASCII, which code page
// 1252 maps to itself, so they need no conversion.
constexpr std::string_view pe_start = "PE";             // polyline encoded
constexpr std::string_view pe_start_7bit = "PE7";       // polyline encoded, 7-bit digits
constexpr char pe_pen_up = '<';                         // pen up for the next point
constexpr char pe_absolute = '=';                       // the next point is absolute
constexpr std::string_view pen_up_bytes = "PU";         // pen up
constexpr std::string_view pen_down_bytes = "PD";       // pen down
constexpr std::string_view plot_absolute_bytes = "PA";  // plot absolute

// User-defined line types: the parameters that follow "UL" for each row the
// line-type translation asks for (line-type number, then dashes and gaps in
// percent of the pattern length). There is no row 5.
struct user_line_row {
  int row;
  std::string_view parameters;
};
inline constexpr std::array<user_line_row, 7> user_line_rows{{
    {1, "3,30,20"},
    {2, "3,0,20"},
    {3, "3,26,12,0,12"},
    {4, "3,25,75"},
    {6, "3,75,25"},
    {7, "3,60,40"},
    {8, "6,40,12,12,12,12,12"},
}};
static_assert(user_line_rows.size() == 7);

// Encoded-number digits: the sign folded into bit 0, then base-32 or base-64
// digits from the least significant up, the last one marked by its range.
// The fold of INT32_MIN needs 33 bits, hence the 64-bit value. At most
// 7 digits (base 32) or 6 (base 64) are written, then a zero byte.
#if defined(_MSC_VER) && !defined(__clang__)
#define TVK3_ALWAYS_INLINE __forceinline
#else
#define TVK3_ALWAYS_INLINE [[gnu::always_inline]] inline
#endif
template <unsigned Bits>
TVK3_ALWAYS_INLINE int encode_pe_number(std::int32_t value, unsigned char* buffer) {
  const std::int64_t wide = value;
  std::uint64_t v =
      wide >= 0 ? static_cast<std::uint64_t>(2 * wide) : static_cast<std::uint64_t>(1 - 2 * wide);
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

// The decimal digits of 0 to 99 in pairs, ten to a row: plot_point writes
// coordinates two digits per step from this table.
inline constexpr std::string_view digit_pairs =
    "00010203040506070809"
    "10111213141516171819"
    "20212223242526272829"
    "30313233343536373839"
    "40414243444546474849"
    "50515253545556575859"
    "60616263646566676869"
    "70717273747576777879"
    "80818283848586878889"
    "90919293949596979899";
static_assert(digit_pairs.size() == 200);

// How many decimal digits magnitude has (1 to 10).
constexpr int decimal_digit_count(std::uint32_t m) {
  if (m < 10000) return m < 10 ? 1 : m < 100 ? 2 : m < 1000 ? 3 : 4;
  if (m < 100000000) return m < 100000 ? 5 : m < 1000000 ? 6 : m < 10000000 ? 7 : 8;
  return m < 1000000000 ? 9 : 10;
}
static_assert(decimal_digit_count(0) == 1 && decimal_digit_count(9) == 1 &&
              decimal_digit_count(10) == 2 && decimal_digit_count(999999999) == 9 &&
              decimal_digit_count(1000000000) == 10 && decimal_digit_count(4294967295u) == 10);

// Appends the decimal text of value; returns the new end. Up to 11 bytes.
// The digits are written from the last, two at a time, straight into place.
char* append_decimal(char* out, std::int32_t value) {
  std::uint32_t magnitude = static_cast<std::uint32_t>(value);
  if (value < 0) {
    *out++ = '-';
    magnitude = 0u - magnitude;  // also right for INT32_MIN
  }
  char* const end = out + decimal_digit_count(magnitude);
  char* at = end;
  while (magnitude >= 100) {
    const std::size_t pair = std::size_t{2} * (magnitude % 100);
    magnitude /= 100;
    *--at = digit_pairs[pair + 1];
    *--at = digit_pairs[pair];
  }
  if (magnitude >= 10) {
    const std::size_t pair = std::size_t{2} * magnitude;
    *--at = digit_pairs[pair + 1];
    *--at = digit_pairs[pair];
  } else {
    *--at = static_cast<char>('0' + magnitude);
  }
  return end;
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

using tvk3::command;

// RPn;  replot: n further copies of the page.
void HPGL2_Driver::replot(int copies) {
  if (copies <= 1) return;
  // More replots than RP takes are refused (the job then holds one copy).
  if (!tvk3::within(tvk3::replot_range, copies - 1)) {
    refuse_number();
    return;
  }
  send(command("RP") << copies - 1 << ';');
}

// ;PUSP0;PG;  close any open command, lift and put the pen away, advance the page.
// m_pe_open stays set: the next terminate_encoded writes one spare ";".
void HPGL2_Driver::end_page() { send(command(";PUSP0;PG;")); }

// PD  pen down.
void HPGL2_Driver::pen_down() { send(command("PD")); }

// PU  pen up.
void HPGL2_Driver::pen_up() { send(command("PU")); }

// SPpen  select pen (nothing when the pen is already selected).
void HPGL2_Driver::select_pen(int pen) {
  if (pen == m_current_pen) return;
  m_previous_pen = m_current_pen;
  m_current_pen = pen;
  send(command("SP") << pen);
}

// LT  solid line (type -100);  LTtype,length,1  pattern length in millimetres.
void HPGL2_Driver::line_type(int type, float length) {
  if (type == -100) {
    send(command("LT"));
    return;
  }
  send(command("LT") << type << ',' << tvk3::decimals(length, 6, tvk3::pattern_length_range)
                     << ",1");
}

// Moves the pen to (x, y), raised when up. Absolute form: [PU|PD][PAx,y].
// Encoded form (the encoded-polylines bit of m_optional_hpgl2_cmds): [PE|PE7][<]=xy with x and
// y as encoded numbers; the PE stays open for the following points.
void HPGL2_Driver::plot_point(int x, int y, bool up) {
  // A point the printer cannot take is refused: nothing is written and the
  // pen state stays as it was.
  if (!tvk3::takes_coordinates(x, y)) [[unlikely]] {
    refuse_number();
    return;
  }
  if (m_polygon_mode == 0 && x == m_last_x && y == m_last_y && up == m_pen_up) return;
  const bool gate = gate_open();
  // "PE7<=" and two 7-digit numbers, or "PU" "PA" and two 11-character numbers.
  std::array<char, 32> buffer;
  char* out = buffer.data();

  if ((m_optional_hpgl2_cmds & tvk3::optional_commands::encoded_polylines) != 0) {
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
  if (length > 0)
    HPGL2_Driver::write_output(reinterpret_cast<const unsigned char*>(buffer.data()), length);
}

// RRwidth,height  fill rectangle relative.
void HPGL2_Driver::relative_rectangle(int width, int height) {
  send(command("RR") << tvk3::coordinate(width) << ',' << tvk3::coordinate(height));
}

// CIradius  circle around the current pen position; x and y are not sent.
void HPGL2_Driver::circle(int, int, int radius) { send(command("CI") << tvk3::coordinate(radius)); }

// EAx1,y1  edge rectangle from the current pen position to the opposite corner.
void HPGL2_Driver::edge_rectangle(int, int, int x1, int y1) {
  send(command("EA") << tvk3::coordinate(x1) << ',' << tvk3::coordinate(y1));
}

// PDAAx,y,sweep  pen down, arc absolute around (x, y) through sweep degrees.
void HPGL2_Driver::arc_absolute(int x, int y, int, float sweep) {
  send(command("PDAA") << tvk3::coordinate(x) << ',' << tvk3::coordinate(y) << ','
                       << tvk3::decimals(sweep, 1));
}

// ACx,y  anchor corner of fill patterns.
void HPGL2_Driver::anchor_corner(int x, int y) {
  send(command("AC") << tvk3::coordinate(x) << ',' << tvk3::coordinate(y));
}

// PM0  open the polygon buffer; its first vertex is always sent.
void HPGL2_Driver::begin_polygon() {
  m_polygon_mode = 1;
  send(command("PM0"));
}

// A polygon vertex: a plot_point that is never skipped as the first vertex.
void HPGL2_Driver::polygon_vertex(int x, int y, bool up) {
  if (gate_open()) plot_point(x, y, up);
  m_polygon_mode = 0;
}

// PM2FP  close the polygon buffer and fill it.
void HPGL2_Driver::close_and_fill_polygon() {
  m_polygon_mode = 0;
  send(command("PM2FP"));
}

// ;  ends an open PE. While the gate is closed the PE counts as still open.
void HPGL2_Driver::terminate_encoded() {
  if (!gate_open()) return;
  if (m_pe_open) send(command(";"));
  m_pe_open = false;
}

// LA1,cap,2,join  line attributes, with either pair left out when its value
// is 0 (unchanged).
void HPGL2_Driver::line_attributes(int cap, int join) {
  if (cap == 0 && join == 0) return;
  command text("LA");
  if (cap != 0) text << "1," << cap;
  if (join != 0) text << (cap != 0 ? ",2," : "2,") << join;
  send(text);
}

// ULindex,gap1,gap2,...  user-defined line type: one of the rows of
// user_line_rows. Callers pass only those rows; any other row writes nothing.
void HPGL2_Driver::user_line_type(int row) {
  for (const user_line_row& entry : user_line_rows) {
    if (entry.row != row) continue;
    send(command("UL") << entry.parameters);
    return;
  }
}

// NPcountCR0,255,0,255,0,255  pen count and the 0..255 colour range.
void HPGL2_Driver::number_of_pens(int count) {
  send(command("NP") << count << "CR0,255,0,255,0,255");
}

// PCpen,red,green,blue  pen colour (a pen set to black is remembered as the black pen).
void HPGL2_Driver::pen_color(int pen, int red, int green, int blue) {
  if (red == 0 && green == 0 && blue == 0) m_black_pen = pen;
  send(command("PC") << pen << ',' << red << ',' << green << ',' << blue);
}

// PWwidth  pen width of all pens (pen -1);  PWwidth,pen  of one pen.
void HPGL2_Driver::pen_width(int pen, float width) {
  command text("PW");
  text << tvk3::decimals(width, 6, tvk3::pen_width_range);
  if (pen != -1) text << ',' << pen;
  send(text);
}

// WU0  widths in millimetres (mode -1);  WU1  relative widths.
void HPGL2_Driver::width_unit(int mode) { send(command(mode == -1 ? "WU0" : "WU1")); }

// RFindex,width,height,p,p,...  raster fill definition: one value per pixel,
// row by row, each row a byte read from bit width-1 down to bit 0. Patterns
// are at most 8 wide; bits beyond the byte count as clear.
void HPGL2_Driver::raster_fill(int index, int width, int height, const unsigned char* rows,
                               int set_value, int clear_value) {
  command text("RF");
  text << index << ',' << width << ',' << height;
  for (int row = 0; row < height; ++row) {
    const unsigned bits = rows ? rows[row] : 0u;
    for (int bit = width - 1; bit >= 0; --bit) {
      const bool set = bit < 8 && ((bits >> bit) & 1u) != 0;
      text << ',' << (set ? set_value : clear_value);
    }
  }
  send(text);
}

// FT  fill type: solid.
void HPGL2_Driver::fill_solid() { send(command("FT")); }

// FT4,15  fill type: cross-hatch, spacing 15.
void HPGL2_Driver::fill_cross_hatch() { send(command("FT4,15")); }

// FT3,15,0  fill type: parallel hatch at 0 degrees.
void HPGL2_Driver::fill_hatch_0() { send(command("FT3,15,0")); }

// FT3,15,45  parallel hatch at 45 degrees.
void HPGL2_Driver::fill_hatch_45() { send(command("FT3,15,45")); }

// FT3,15,135  parallel hatch at 135 degrees.
void HPGL2_Driver::fill_hatch_135() { send(command("FT3,15,135")); }

// FT3,15,90  parallel hatch at 90 degrees, written whatever the Emulation copy says.
void HPGL2_Driver::fill_hatch_90() { send_always(command("FT3,15,90")); }
