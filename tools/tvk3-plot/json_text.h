// Reading the JSON files of tvk3-plot (picture files, plot configurations):
// the whole file as bytes, then checked and parsed with messages that point
// at the fault as "<file>:<line>:<column>: <reason>".
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace tvk3_plot {

// How deep arrays and objects may nest in a file tvk3-plot reads. The deepest
// structure a picture or configuration needs is a handful of levels; the limit
// keeps hostile files from exhausting the stack of whoever walks the tree.
inline constexpr int max_json_nesting = 64;

// Parses JSON text; throws usage_error with "<what>:<line>:<column>: <reason>"
// for a syntax error, a number too large for a double, or nesting deeper
// than max_json_nesting.
nlohmann::json parse_json_text(const std::string& text, const std::string& what);

// The parser's reason in an exception text, without its "[json.exception...]
// parse error at line L, column C: " prefix, which messages give in their own form.
std::string parser_reason(const std::string& what);

// Reads a whole file; throws usage_error naming the path and the system's
// reason when it cannot be read.
std::string read_whole_file(const std::string& path);

}  // namespace tvk3_plot
