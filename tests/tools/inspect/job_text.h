// Test helpers for tvk3-inspect: jobs written in readable notation (<ESC>,
// <DC2>, <CR>, <LF>, <xx> for any byte in hex) turned into bytes, and the
// listing or the findings of a job as text.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "byte_source.h"
#include "inspect_run.h"
#include "job_checks.h"
#include "job_listing.h"
#include "job_reader.h"

namespace tvk3::inspect::testing {

inline std::vector<std::uint8_t> job_bytes(std::string_view notation) {
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i < notation.size(); ++i) {
    if (notation[i] == '<') {
      const std::size_t close = notation.find('>', i);
      const std::string_view name = notation.substr(i + 1, close - i - 1);
      if (close != std::string_view::npos) {
        if (name == "ESC") { out.push_back(0x1B); i = close; continue; }
        if (name == "DC2") { out.push_back(0x12); i = close; continue; }
        if (name == "CR") { out.push_back(0x0D); i = close; continue; }
        if (name == "LF") { out.push_back(0x0A); i = close; continue; }
        if (name.size() == 2 && std::isxdigit(static_cast<unsigned char>(name[0])) && std::isxdigit(static_cast<unsigned char>(name[1]))) {
          out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(name), nullptr, 16)));
          i = close;
          continue;
        }
      }
    }
    out.push_back(static_cast<std::uint8_t>(notation[i]));
  }
  return out;
}

inline std::string read_back(std::FILE* f) {
  std::rewind(f);
  std::string text;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  std::fclose(f);
  return text;
}

inline std::string listing_of(byte_source source, bool every_row = false) {
  std::FILE* f = std::tmpfile();
  {
    output_buffer out(f);
    job_listing listing(out, every_row);
    job_reader reader(std::move(source));
    job_command c;
    while (reader.next(c)) listing.take(c, reader.raster());
    listing.finish();
  }
  return read_back(f);
}

inline std::string listing_of(const std::vector<std::uint8_t>& job, bool every_row = false) {
  return listing_of(byte_source::from_memory(job), every_row);
}

// The findings of a job read from source, ended at job_length bytes (or,
// without it, where the last command ends).
inline std::string findings_of(byte_source source, std::int64_t job_length = -1) {
  job_reader reader(std::move(source));
  std::string text;
  for (const finding& f : check_commands(reader, job_length))
    text += std::to_string(f.offset) + ": " + f.text + "\n";
  return text;
}

inline std::string findings_of(const std::vector<std::uint8_t>& job) {
  return findings_of(byte_source::from_memory(job), static_cast<std::int64_t>(job.size()));
}

// A job around an HP-GL/2 body, framed as the driver frames it; the body
// starts at byte framing_length.
inline std::string framed(std::string_view body) {
  return "<ESC>%-12345X@PJL<CR><LF>@PJL JOB<CR><LF>@PJL ENTER LANGUAGE=GL2<CR><LF><ESC>%0B" + std::string(body) +
         "<ESC>%-12345X@PJL<CR><LF>@PJL EOJ<CR><LF><ESC>%-12345X";
}
inline constexpr std::size_t framing_length = 9 + 6 + 10 + 25 + 4;

}  // namespace tvk3::inspect::testing
