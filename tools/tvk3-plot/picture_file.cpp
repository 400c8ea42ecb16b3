// Reading picture files: the outline of pictures and actions, with messages
// that name the file and the picture.
#include "picture_file.h"

#include "usage_error.h"

namespace tvk3_plot {

std::vector<picture> read_picture_file(const std::string& path) {
  return parse_picture_text(read_whole_file(path), path);
}

std::vector<picture> parse_picture_text(const std::string& text, const std::string& path) {
  // The actions are moved out of the document, not copied: a big picture is
  // held once.
  nlohmann::json document = parse_json_text(text, path);
  if (!document.is_object() || !document.contains("pictures") || !document["pictures"].is_array())
    throw usage_error{path + ": a picture file holds an object with a \"pictures\" array"};
  std::vector<picture> pictures;
  int index = 0;
  for (nlohmann::json& p : document["pictures"]) {
    ++index;
    if (!p.is_object())
      throw usage_error{path + ": picture " + std::to_string(index) + " is not an object"};
    picture pic;
    if (p.contains("actions")) {
      if (!p["actions"].is_array())
        throw usage_error{path + ": picture " + std::to_string(index) + ": \"actions\" is not an array"};
      for (nlohmann::json& a : p["actions"]) {
        if (!a.is_object() || !a.contains("op") || !a["op"].is_string())
          throw usage_error{path + ": picture " + std::to_string(index) +
                            ": every action needs a string \"op\""};
        pic.actions.push_back(std::move(a));
      }
    }
    pictures.push_back(std::move(pic));
  }
  if (pictures.empty()) throw usage_error{path + ": the picture file holds no pictures"};
  return pictures;
}

}  // namespace tvk3_plot
