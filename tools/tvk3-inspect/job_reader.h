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
#include <span>
#include <string>
#include <vector>

#include "byte_source.h"
#include "job_command.h"

namespace tvk3::inspect {

// The raster configuration in effect, as the reader derives it from the RTL
// commands; plane_length() is the length every decoded plane must have.
// Until a configure-image-data command (ESC*v#W) is taken, pixels are
// indexed by plane, one bit per pixel in each plane the row carries.
struct raster_setup {
  std::int64_t width = 0;             // ESC*r#S: source pixels per row
  std::int64_t height = 0;            // ESC*r#T: rows announced
  int planes = 0;                     // planes per row (0: not fixed by the configuration)
  int bits_per_plane_pixel = 1;       // bits one pixel takes in one plane
  bool configured = false;            // an ESC*v#W configuration was taken
  std::uint64_t configurations = 0;   // how many were taken since the start (each resets the palette)
  std::array<std::uint8_t, 6> config{};  // the bytes of the one in effect
  int method = 0;                     // ESC*b#M
  std::uint64_t plane_length() const;

  // The configuration's fields (meaningful when configured).
  enum encoding_mode : int { indexed_by_plane = 0, indexed_by_pixel = 1, direct_by_plane = 2, direct_by_pixel = 3 };
  int colour_space() const { return configured ? config[0] : 0; }  // 0 device RGB, 1 device CMY
  int encoding() const { return configured ? int{config[1]} : int{indexed_by_plane}; }
  int bits_per_index() const { return configured ? config[2] : planes; }
  int bits_per_primary(int k) const { return configured ? config[static_cast<std::size_t>(3 + k)] : 8; }
};

// Why a configure-image-data command of length bytes (the first of them in
// head) is refused by the published rules, or an empty text when it is
// taken: only the six-byte short form, colour space 0 (device RGB) or 1
// (device CMY), pixel encoding 0 to 3, bits per index 1 to 8 indexed by
// plane and 1, 2, 4 or 8 indexed by pixel, bits per primary 1 to 8 for the
// indexed encodings, 1 direct by plane and 8 direct by pixel. A refused
// configuration leaves the one in effect, and the palette, as they were.
std::string image_configuration_fault(std::uint64_t length, std::span<const std::uint8_t> head);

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
