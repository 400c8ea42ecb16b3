// Reading picture files and JSON with messages that point at the fault.
#include "picture_file.h"

#include <cstdio>
#include <memory>

#include "driver_module.h"
#include "platform/platform.h"

namespace tvk3_plot {

std::string read_whole_file(const std::string& path) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(
      platform::open_file_for_reading(platform::from_utf8(path)), &std::fclose);
  if (!file) throw usage_error{"cannot read " + path};
  std::string text;
  char chunk[65536];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) text.append(chunk, n);
  if (std::ferror(file.get())) throw usage_error{"cannot read " + path};
  return text;
}

nlohmann::json parse_json_text(const std::string& text, const std::string& what) {
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    // Turn the byte offset into a line and column.
    std::size_t line = 1, column = 1;
    const std::size_t end = e.byte == 0 ? 0 : std::min<std::size_t>(e.byte - 1, text.size());
    for (std::size_t i = 0; i < end; ++i) {
      if (text[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    std::string reason = e.what();
    const std::size_t colon = reason.rfind(": ");
    if (colon != std::string::npos) reason = reason.substr(colon + 2);
    throw usage_error{what + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " +
                      reason};
  }
}

std::vector<picture> read_picture_file(const std::string& path) {
  const nlohmann::json document = parse_json_text(read_whole_file(path), path);
  if (!document.is_object() || !document.contains("pictures") || !document["pictures"].is_array())
    throw usage_error{path + ": a picture file holds an object with a \"pictures\" array"};
  std::vector<picture> pictures;
  int index = 0;
  for (const nlohmann::json& p : document["pictures"]) {
    ++index;
    if (!p.is_object())
      throw usage_error{path + ": picture " + std::to_string(index) + " is not an object"};
    picture pic;
    if (p.contains("actions")) {
      if (!p["actions"].is_array())
        throw usage_error{path + ": picture " + std::to_string(index) + ": \"actions\" is not an array"};
      for (const nlohmann::json& a : p["actions"]) {
        if (!a.is_object() || !a.contains("op") || !a["op"].is_string())
          throw usage_error{path + ": picture " + std::to_string(index) +
                            ": every action needs a string \"op\""};
        pic.actions.push_back(a);
      }
    }
    pictures.push_back(std::move(pic));
  }
  return pictures;
}

}  // namespace tvk3_plot
