// The picture file: the drawing actions of one or more pictures, each action
// a JSON object with an "op" and its fields, in device coordinates.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "json_text.h"

namespace tvk3_plot {

struct picture {
  std::vector<nlohmann::json> actions;
};

// Reads and checks the outline of a picture file; throws usage_error naming
// the file (and, for JSON, the line and column) when it is unusable.
std::vector<picture> read_picture_file(const std::string& path);

// The same for the text of a picture file already read; path names the file
// in messages.
std::vector<picture> parse_picture_text(const std::string& text, const std::string& path);

}  // namespace tvk3_plot
