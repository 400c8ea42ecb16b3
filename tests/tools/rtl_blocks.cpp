// rtl-blocks JOB MIN_BLOCKS: decodes every RTL raster block of a job with the
// job reader and checks that each holds exactly the rows its ESC*r#T
// announces, every row with the same planes, every plane read without a
// fault and decoding to exactly the plane length of the configuration (an
// empty plane, all zero, is whole too): a row wider than the source width is
// a fault like a shorter one. Exits 1 with one line per fault (or when the
// job has fewer than MIN_BLOCKS blocks), 0 with a line per block otherwise.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "job_reader.h"

namespace {

using namespace tvk3::inspect;

struct block {
  std::uint64_t offset = 0;
  std::int64_t announced = 0, width = 0, rows = 0;
  int planes = -1;
  bool open = false;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: rtl-blocks JOB MIN_BLOCKS\n");
    return 2;
  }
  job_reader reader(byte_source::open_file(argv[1]));
  const long min_blocks = std::strtol(argv[2], nullptr, 10);
  job_command c;
  block b;
  long blocks = 0, faults = 0;
  int planes_in_row = 0;
  auto fault = [&](std::uint64_t at, const std::string& what) {
    std::fprintf(stderr, "%s: at byte %llu: %s\n", argv[1], static_cast<unsigned long long>(at), what.c_str());
    ++faults;
  };
  while (reader.next(c)) {
    if (!c.problem.empty() && c.lang == language::rtl) fault(c.offset, c.problem);
    if (c.kind == command_kind::raster_row) {
      if (!b.open) {
        fault(c.offset, "a raster row outside a block");
        continue;
      }
      ++planes_in_row;
      if (c.decoded_length != 0 && c.decoded_length < c.plane_length)
        fault(c.offset, "row " + std::to_string(b.rows + 1) + ", plane " + std::to_string(c.plane + 1) + " decodes to " +
                            std::to_string(c.decoded_length) + " bytes, fewer than its " + std::to_string(c.plane_length));
      if (c.decoded_length > c.plane_length)
        fault(c.offset, "row " + std::to_string(b.rows + 1) + ", plane " + std::to_string(c.plane + 1) + " decodes to " +
                            std::to_string(c.decoded_length) + " bytes, more than its " + std::to_string(c.plane_length));
      if (c.last_plane) {
        ++b.rows;
        if (b.planes < 0) b.planes = planes_in_row;
        if (planes_in_row != b.planes)
          fault(c.offset, "row " + std::to_string(b.rows) + " has " + std::to_string(planes_in_row) + " planes, the first " +
                              std::to_string(b.planes));
        const int wanted = reader.raster().planes;
        if (wanted > 0 && planes_in_row != wanted)
          fault(c.offset, "row " + std::to_string(b.rows) + " has " + std::to_string(planes_in_row) +
                              " planes; the configuration asks for " + std::to_string(wanted));
        planes_in_row = 0;
      }
      continue;
    }
    if (c.kind != command_kind::escape || c.group[0] != '*' || c.group[1] != 'r') continue;
    for (const escape_part& part : c.parts) {
      if (part.letter == 'A') {
        if (b.open) fault(b.offset, "a block without its end ESC*rC");
        b = block{};
        b.open = true;
        b.offset = c.offset;
        b.announced = reader.raster().height;
        b.width = reader.raster().width;
        planes_in_row = 0;
      } else if (part.letter == 'C' && b.open) {
        ++blocks;
        if (planes_in_row != 0) fault(c.offset, "a row without its last plane");
        if (b.rows != b.announced)
          fault(b.offset, "the block holds " + std::to_string(b.rows) + " rows; ESC*r#T announced " + std::to_string(b.announced));
        std::printf("block at byte %llu: %lld x %lld, %lld rows of %d planes\n",
                    static_cast<unsigned long long>(b.offset), static_cast<long long>(b.width),
                    static_cast<long long>(b.announced), static_cast<long long>(b.rows), b.planes);
        b.open = false;
      }
    }
  }
  if (b.open) fault(b.offset, "a block without its end ESC*rC at the end of the job");
  if (reader.source_failed()) fault(0, "the job could not be read");
  if (blocks < min_blocks)
    fault(0, "the job has " + std::to_string(blocks) + " raster blocks, at least " + std::to_string(min_blocks) + " expected");
  return faults == 0 ? 0 : 1;
}
