// golden-job: compares a written job with its committed golden notation and
// prints a readable diff, or (with --update) writes the notation anew.
//   golden-job [--update] GOLDEN.txt JOB.prn
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "tests/support/job_notation.h"

namespace {

// Turns the bytes of a job into readable notation, then either stores that text as the golden file
// or compares it with the stored one. The job is read first in both modes, so an unreadable job
// leaves the golden file untouched. Exit status 0 means equal or updated, 1 a difference or a
// golden file that cannot be read, and 2 wrong usage, an unreadable job or a failed write.
bool read_file(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  bool update = false;
  int first = 1;
  if (argc > 1 && std::string(argv[1]) == "--update") {
    update = true;
    first = 2;
  }
  // Two paths must remain after the option: argc is 3 without --update and 4 with it.
  if (argc - first != 2) {
    std::cerr << "usage: golden-job [--update] GOLDEN.txt JOB.prn\n";
    return 2;
  }
  const std::string golden_path = argv[first];
  const std::string job_path = argv[first + 1];
  std::string job;
  if (!read_file(job_path, job)) {
    std::cerr << "golden-job: cannot read " << job_path << "\n";
    return 2;
  }
  const std::string written = tvk3_test::job_notation(job);
  if (update) {
    std::ofstream out(golden_path, std::ios::binary | std::ios::trunc);
    out << written;
    // This one check also covers a failed open, because the stream is then already in a failed
    // state; the flush brings out write errors that buffering would hide until the stream is
    // destroyed.
    if (!out.flush()) {
      std::cerr << "golden-job: cannot write " << golden_path << "\n";
      return 2;
    }
    std::cout << "updated " << golden_path << "\n";
    return 0;
  }
  std::string expected;
  if (!read_file(golden_path, expected)) {
    std::cerr << "golden-job: no golden job " << golden_path
              << " (write it with TVK3_UPDATE_GOLDEN=1, see README)\n";
    return 1;
  }
  const std::string diff = tvk3_test::notation_diff(expected, written);
  if (diff.empty()) return 0;
  std::cerr << "the job differs from " << golden_path << ":\n" << diff;
  return 1;
}
