// The picture file: the drawing actions of one or more pictures, each action
// a JSON object with an "op" and its fields, in device coordinates.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tvk3_plot {

struct picture {
  std::vector<nlohmann::json> actions;
};

// Reads and checks the outline of a picture file; throws usage_error naming
// the file (and, for JSON, the line and column) when it is unusable.
std::vector<picture> read_picture_file(const std::string& path);

// Parses JSON text; throws usage_error with "<what>:<line>:<column>: <reason>".
nlohmann::json parse_json_text(const std::string& text, const std::string& what);

// Reads a whole file; throws usage_error when it cannot be read.
std::string read_whole_file(const std::string& path);

}  // namespace tvk3_plot
