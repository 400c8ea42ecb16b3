// Preflight checks over the reader's commands: the job framing (UEL, PJL job
// and end, language entry, nothing after the last UEL but the final
// emulation switch), HP-GL/2 (unknown mnemonics, parameters out of range,
// undefined pens, coordinates off the page, unterminated polygons and
// encoded polylines) and HP RTL (blocks, palette push and pop, row lengths,
// rows against the announced height, no HP-GL/2 inside a block, image
// configurations the published rules refuse, destination sizes that are
// not positive, raster that reaches beyond the sheet). Findings
// carry the byte offset of the command at fault. Memory stays flat: repeated
// findings of one kind are counted once a few have been kept.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "job_command.h"
#include "page_geometry.h"
#include "pen_table.h"
#include "raster_placement.h"

namespace tvk3::inspect {

struct finding {
  std::uint64_t offset = 0;
  std::string text;
};

class job_checker {
 public:
  job_checker();
  void take(const job_command& c);
  // Ends the checks at the end of the job (its length in bytes); read_failed
  // tells that the job could not be read to its end.
  void finish(std::uint64_t job_length);
  const std::vector<finding>& findings() const { return m_findings; }

 private:
  enum class topic : std::uint8_t { framing, unknown, range, pen, off_page, polygon, encoded, raster, reader, count };

  void add(topic t, std::uint64_t offset, std::string text);
  void framing(const job_command& c);
  void hpgl2(const job_command& c);
  void ranges(const job_command& c);
  void rtl(const job_command& c);
  void page_changed();
  bool surely_on_page(double ux, double uy) const {
    return ux >= m_sure_x[0] && ux <= m_sure_x[1] && uy >= m_sure_y[0] && uy <= m_sure_y[1];
  }
  void drawn_point(const job_command& c, double ux, double uy);
  void end_page(std::uint64_t offset, const char* why);
  void end_block(std::uint64_t offset, const char* why);
  void close_rtl(std::uint64_t offset, const char* why);
  void rtl_values(const job_command& c);

  std::vector<finding> m_findings;
  std::array<std::uint64_t, static_cast<std::size_t>(topic::count)> m_counts{};
  std::array<std::uint64_t, static_cast<std::size_t>(topic::count)> m_dropped{};

  // Framing.
  bool m_first = true;
  std::uint64_t m_uel_count = 0;
  bool m_job_open = false;
  std::uint64_t m_job_offset = 0;
  bool m_language_entered = false;  // in the current UEL section
  bool m_language_is_gl2 = false;
  std::uint64_t m_language_offset = 0;
  bool m_reported_no_language = false;
  bool m_after_uel_other = false;  // the last UEL section holds more than emulation switches
  bool m_content_settled = false;  // a mnemonic would change none of the framing state
  std::uint64_t m_after_uel_offset = 0;

  // HP-GL/2.
  page_geometry m_page;
  double m_tolerance = 0;  // plotter units a point may lie off the page: kept with the page set-up
  // User units inside which a point surely lies on the page (empty: lower above upper).
  double m_sure_x[2] = {1, 0}, m_sure_y[2] = {1, 0};
  pen_table m_pens;
  bool m_polygon_open = false;
  std::uint64_t m_polygon_offset = 0;
  std::uint64_t m_off_page = 0;  // coordinates off the page on the current page
  std::uint64_t m_off_page_first = 0;
  double m_off_x = 0, m_off_y = 0;

  // RTL.
  bool m_rtl_mode = false;
  bool m_reported_no_rtl = false;
  bool m_block_open = false;
  std::uint64_t m_block_offset = 0;
  std::int64_t m_announced_rows = 0;
  std::int64_t m_rows = 0;
  int m_first_row_planes = 0;
  int m_palette_depth = 0;
  std::uint64_t m_push_offset = 0;
  raster_placement m_placement;
};

}  // namespace tvk3::inspect
