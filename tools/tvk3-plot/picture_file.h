// The picture file: the drawing actions of one or more pictures, each action
// a JSON object with an "op" and its fields, in device coordinates. The file
// is read as a stream: each action is checked, prepared and handed on as soon
// as its closing brace is read, so that memory stays flat however big the
// drawing is. Nothing of the document is kept but the action being read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "actions.h"

namespace tvk3_plot {

// Receives the pictures and their actions in file order. Whatever it throws
// ends the reading and goes on to the reader's caller.
class picture_sink {
 public:
  virtual ~picture_sink() = default;
  // Picture `number` (from 1) starts.
  virtual void begin_picture(int number) = 0;
  // The next action of the picture, checked and ready to run.
  virtual void run(const prepared_action& action) = 0;
  // Picture `number` ends after `actions` actions.
  virtual void end_picture(int number, long actions) = 0;
};

// A sink that only lets the reader check the file.
class checking_sink final : public picture_sink {
 public:
  void begin_picture(int) override {}
  void run(const prepared_action&) override {}
  void end_picture(int, long) override {}
};

// Which JSON parser reads the file: RapidJSON, with nlohmann-json taking
// over for what it refuses (the usual choice), or nlohmann-json alone (the
// reference the tests hold the first to).
enum class json_parser : std::uint8_t { rapidjson, nlohmann };

// Reads a picture file and hands it on to the sink; throws usage_error naming
// the file and the place (line and column for JSON, picture and action for
// the outline and the actions) at the first thing that is unusable. What the
// sink got before the error stays with it.
void read_picture_file(const std::string& path, picture_sink& sink,
                       json_parser parser = json_parser::rapidjson);

// The same for the text of a picture file in memory; `name` names it in
// messages ("<name>: picture P, action A"; "picture P, action A" when empty).
void read_picture_text(std::string_view text, const std::string& name, picture_sink& sink,
                       json_parser parser = json_parser::rapidjson);

}  // namespace tvk3_plot
