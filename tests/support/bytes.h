// Readable bytes for test failures: control characters by name (<ESC>,
// <DC2>, <CR>, <LF>) and other non-printing bytes as <xx>.
#pragma once

#include <string>

namespace tvk3_test {

std::string readable(const std::string& bytes);

// Builds bytes from a text in which <ESC>, <DC2>, <SP>, <CR>, <LF> and <xx>
// (two hex digits) stand for single bytes.
std::string bytes_of(const std::string& notation);

}  // namespace tvk3_test
