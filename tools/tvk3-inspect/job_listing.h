// The readable listing of a job: a line per command with its byte offset,
// language, the command with its decoded parameters and, where the model
// tables name it, the setting it selects. Consecutive raster rows become one
// line with the block's size, format, palette, rows and bytes, unless every
// row is asked for.
#pragma once

#include <cstdint>
#include <string>

#include "job_command.h"
#include "job_reader.h"
#include "output_buffer.h"
#include "setting_meanings.h"

namespace tvk3::inspect {

class job_listing {
 public:
  job_listing(output_buffer& out, bool every_row);
  void take(const job_command& c, const raster_setup& raster);
  void finish();

 private:
  void begin_line(std::uint64_t offset, language lang);
  void end_line(std::string_view meaning, std::string_view problem);
  void put_text(std::string_view text);
  void put_escape(const job_command& c);
  void escape_meaning(const job_command& c, std::string& meaning) const;
  void flush_rows();

  output_buffer& m_out;
  bool m_every_row;
  setting_meanings m_meanings;
  std::string m_pjl_before, m_pjl_before_that;
  std::string m_meaning, m_scratch;  // reused for the texts built per command

  // The raster rows being summed up for one line.
  bool m_rows_open = false;
  std::uint64_t m_rows_offset = 0;
  std::uint64_t m_rows = 0, m_planes_seen = 0, m_bytes = 0, m_decoded = 0;
  raster_setup m_rows_setup;
  int m_palette_entries = 0;
  double m_destination_width = 0, m_destination_height = 0, m_resolution = 0;
};

}  // namespace tvk3::inspect
