// Fuzz target of tvk3-plot's picture file reader: bytes are read as a picture
// file and every action is checked and prepared into host drawing actions, as
// tvk3-plot does before it loads the module. Unusable input must end in a
// usage_error that names the file; nothing else may leave the reader.
#include <cstddef>
#include <cstdint>
#include <string>

#include "actions.h"
#include "fuzz_check.h"
#include "picture_file.h"
#include "usage_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = "fuzz-picture.json";
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    const std::vector<tvk3_plot::picture> pictures = tvk3_plot::parse_picture_text(text, path);
    const auto prepared = tvk3_plot::prepare_pictures(pictures, path);
    tvk3_fuzz::require(prepared.size() == pictures.size(), "one prepared list per picture", path);
  } catch (const tvk3_plot::usage_error& e) {
    tvk3_fuzz::require(tvk3_fuzz::starts_with(e.message, path), "the message names the file",
                       e.message);
  }
  return 0;
}
