// One command of a print job as the job reader hands it out: where it stands,
// which language it belongs to and its decoded parameters. The reader reuses
// one instance for every command, so its buffers keep their capacity and a
// job of any size is read in flat memory.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tvk3::inspect {

// The language a command belongs to.
enum class language : std::uint8_t {
  uel,      // the universal exit ESC%-12345X
  pjl,      // "@PJL ..." lines
  printer,  // the printer's own commands ESC DC2 ... ESC SP
  media,    // the printer's media settings "MS-1,..." inside the HP-GL/2 stream
  hpgl2,    // HP-GL/2 mnemonics
  rtl,      // HP RTL escape sequences and raster rows
  data,     // bytes that belong to no command
};

enum class command_kind : std::uint8_t {
  universal_exit,   // ESC%-12345X
  pjl_line,         // text: the line without CR LF
  printer_command,  // text: the bytes between ESC DC2 and (ESC) SP
  mnemonic,         // name and params (and text for LB)
  encoded_point,    // one point of an encoded polyline: x, y, pen_up
  encoded_pen,      // a pen selection inside an encoded polyline: params[0]
  encoded_end,      // the end of an encoded polyline; terminated tells whether ';' ended it
  escape,           // an RTL escape sequence: group and parts
  raster_row,       // the data of ESC*b#V / ESC*b#W: see the raster fields
  payload,          // the data bytes of another escape sequence that carries data (ESC*v#W, ...)
  unknown_bytes,    // bytes that could not be read as any command; text holds the first few
};

// One value-letter pair of an escape sequence: ESC*v255a255b255c0I has four.
struct escape_part {
  double value = 0;
  bool has_value = false;
  char letter = 0;  // as written: lower case combines, upper case ends the sequence
};

// A mnemonic of two upper-case letters as one number, for switch statements:
// mnemonic_code("PA") == mnemonic_code('P', 'A').
constexpr int mnemonic_code(char a, char b) { return (static_cast<unsigned char>(a) << 8) | static_cast<unsigned char>(b); }
constexpr int mnemonic_code(const char (&name)[3]) { return mnemonic_code(name[0], name[1]); }

struct job_command {
  std::uint64_t offset = 0;  // first byte of the command in the job
  std::uint64_t length = 0;  // bytes it takes, parameters and data included
  language lang = language::data;
  command_kind kind = command_kind::unknown_bytes;

  // mnemonic: two upper-case letters; params in order. A long coordinate list
  // is handed out in pieces: continued marks every piece after the first.
  char name[3] = {0, 0, 0};
  std::vector<double> params;
  bool continued = false;
  bool terminated = false;  // a ';' closed the command (or ended an encoded polyline)
  std::string text;         // PJL line, printer command, label text, unknown bytes

  // Pen position in user units before and after the command, and whether
  // coordinate pairs of PU/PD are relative (PR in effect) when the command ran.
  double x0 = 0, y0 = 0, x = 0, y = 0;
  bool relative = false;
  bool pen_up = true;      // encoded_point: moved with the pen up; otherwise the pen state after the command
  bool seven_bit = false;  // encoded polylines: 7-bit number form

  // escape: group holds the characters after ESC before the first value
  // ("*b", "%", "E", "&a"), parts the value-letter pairs.
  char group[3] = {0, 0, 0};
  std::vector<escape_part> parts;

  // raster_row: method in effect, data bytes announced by the count, bytes of
  // the decoded plane (decoded_length may exceed the plane length: then only
  // plane_length bytes are kept), whether this plane ends the row (W).
  int method = 0;
  std::uint64_t declared = 0;
  std::uint64_t decoded_length = 0;
  std::uint64_t plane_length = 0;  // what the raster configuration asks for
  std::span<const std::uint8_t> decoded;
  bool last_plane = false;
  int plane = 0;  // 0-based plane number within its row

  // What the reader itself could not make sense of in this command (empty
  // when it read cleanly): a truncated command, a number out of reach, a
  // PackBits count running past the row.
  std::string problem;

  std::uint64_t end() const { return offset + length; }
  bool is(const char (&mnemonic)[3]) const { return kind == command_kind::mnemonic && name[0] == mnemonic[0] && name[1] == mnemonic[1]; }
  // The mnemonic as mnemonic_code gives it, or 0 for any other command.
  int code() const { return kind == command_kind::mnemonic ? mnemonic_code(name[0], name[1]) : 0; }
  // For an escape sequence: its group and final (upper-case) letter match.
  bool is_escape(const char* grp, char final_letter) const;
  // The first part's value, or fallback when the sequence has none.
  double value(double fallback = 0) const { return !parts.empty() && parts[0].has_value ? parts[0].value : fallback; }
};

}  // namespace tvk3::inspect
