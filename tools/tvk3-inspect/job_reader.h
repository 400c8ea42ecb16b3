// The job reader: splits a print job into its languages and commands in one
// forward pass (UEL and PJL lines, the printer's ESC DC2 commands and MS
// settings, HP-GL/2 mnemonics with encoded polylines decoded to absolute
// points, HP RTL escape sequences and raster rows decoded with their
// compression method). The listing, the checks and the preview all read
// through it; none of them parses bytes itself.
//
//   job_reader reader(byte_source::open_file(path));
//   job_command c;
//   while (reader.next(c)) { ... }
//
// Memory stays flat: one command is handed out at a time in a reused
// instance, long coordinate lists come in pieces and raster rows are decoded
// into one plane buffer. Bad input never stops the reader: what it cannot
// read becomes an unknown_bytes command or a command with a problem text.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "byte_source.h"
#include "job_command.h"

namespace tvk3::inspect {

// The raster configuration in effect, as the reader derives it from the RTL
// commands; plane_length() is the length every decoded plane must have.
struct raster_setup {
  std::int64_t width = 0;             // ESC*r#S: source pixels per row
  std::int64_t height = 0;            // ESC*r#T: rows announced
  int planes = 0;                     // planes per row (0: not fixed by the configuration)
  int bits_per_plane_pixel = 1;       // bits one pixel takes in one plane
  bool configured = false;            // an ESC*v#W configuration was given
  std::array<std::uint8_t, 6> config{};  // its bytes
  int method = 0;                     // ESC*b#M
  std::uint64_t plane_length() const;
};

class job_reader {
 public:
  explicit job_reader(byte_source source);

  // Reads the next command into c; false at the end of the job.
  bool next(job_command& c);

  const raster_setup& raster() const { return m_raster; }
  bool source_failed() const { return m_source.read_failed(); }

 private:
  enum class mode : std::uint8_t { start, pjl, language };

  void begin(job_command& c, language lang, command_kind kind);
  void finish(job_command& c);
  bool read_escape(job_command& c);
  void read_printer_command(job_command& c);
  void read_pjl_line(job_command& c);
  void read_mnemonic(job_command& c, char a, char b);
  bool read_parameters(job_command& c, bool coordinates);
  void read_label(job_command& c, int terminator);
  bool next_encoded(job_command& c);
  bool read_encoded_number(bool seven_bit, std::int64_t& value, bool& ended);
  void read_unknown(job_command& c);
  void read_row_data(job_command& c, std::uint64_t count);
  void skip_payload(job_command& c, std::uint64_t count);
  bool read_number(double& value, bool& huge);
  void apply_escape(const job_command& c);
  void move_pen(job_command& c);
  void move_along(const job_command& c);
  void skip_blanks();

  byte_source m_source;
  mode m_mode = mode::start;
  bool m_escape_taken = false;  // an ESC was read as the end of the command before

  // Pen position in user units and plotting mode, for PE and arcs.
  double m_x = 0, m_y = 0;
  bool m_relative = false;
  bool m_pen_up = true;

  // An encoded polyline in progress.
  bool m_in_encoded = false;
  bool m_seven_bit = false;
  int m_fraction_bits = 0;

  // A coordinate list that continues in the next piece.
  bool m_list_open = false;
  char m_list_name[3] = {0, 0, 0};

  raster_setup m_raster;
  int m_plane = 0;
  std::vector<std::uint8_t> m_plane_buffer;
};

// Calls f(x, y) for every coordinate pair of a PA, PR, PU or PD piece, in
// absolute user units, starting from the command's x0, y0.
template <typename F>
void for_each_point(const job_command& c, F&& f) {
  double x = c.x0, y = c.y0;
  for (std::size_t i = 0; i + 1 < c.params.size(); i += 2) {
    if (c.relative) {
      x += c.params[i];
      y += c.params[i + 1];
    } else {
      x = c.params[i];
      y = c.params[i + 1];
    }
    f(x, y);
  }
}

}  // namespace tvk3::inspect
