// A readable notation of a print job for golden-job comparisons: one command
// per line, control bytes by name (<ESC>, <DC2>, <CR>, <LF>) and other
// non-printing bytes as <xx>. It splits the job, it does not check it.
#pragma once

#include <string>
#include <string_view>

namespace tvk3_test {

// The job as lines: each UEL or other escape sequence, each PJL line, each
// printer media command (ESC DC2 ... ESC SP), each HP-GL/2 command with its
// parameters and terminator, and the data bytes of an RTL transfer.
std::string job_notation(std::string_view job);

// A short unified-style diff of two notations (expected first), or "" when
// they are equal.
std::string notation_diff(std::string_view expected, std::string_view written);

}  // namespace tvk3_test
