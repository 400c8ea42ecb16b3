// Fuzz target for the job reader: any bytes go through the reader, the
// checks and the listing, which must neither crash, hang nor read out of
// bounds.
#include <cstdint>
#include <cstdio>
#include <span>

#include "byte_source.h"
#include "job_checks.h"
#include "job_listing.h"
#include "job_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tvk3::inspect;
  static std::FILE* sink = std::fopen("/dev/null", "wb");
  output_buffer out(sink);
  job_listing listing(out, (size & 1) != 0);
  job_checker checker;
  job_reader reader(byte_source::from_memory(std::span<const std::uint8_t>(data, size)));
  job_command c;
  std::uint64_t end = 0;
  while (reader.next(c)) {
    // Every command moves the reader forward and stays inside the input.
    if (c.length == 0 && c.kind != command_kind::encoded_end) __builtin_trap();
    if (c.end() > size) __builtin_trap();
    end = c.end();
    listing.take(c, reader.raster());
    checker.take(c);
  }
  listing.finish();
  checker.finish(end);
  return 0;
}
