// Fuzz target of tvk3-plot's picture file reader: bytes are streamed as a
// picture file and every action is checked and prepared into a host drawing
// action, as tvk3-plot does while it writes the job. Unusable input must end
// in a usage_error that names the file; nothing else may leave the reader.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "image_actions.h"
#include "picture_file.h"
#include "usage_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = "fuzz-picture.json";
  const std::string text(reinterpret_cast<const char*>(data), size);
  // An input may name any file of the machine (a device, a pipe): none is opened.
  tvk3_plot::set_image_files_allowed(false);
  try {
    // Pictures are numbered from 1 in order, and each ends after it began.
    struct ordered_sink final : tvk3_plot::picture_sink {
      int open = 0, last = 0;
      void begin_picture(int number) override {
        tvk3_fuzz::require(open == 0 && number == last + 1, "pictures in order", path);
        open = last = number;
      }
      void run(const tvk3_plot::prepared_action& action) override {
        tvk3_fuzz::require(open != 0 && static_cast<bool>(action), "an action inside a picture",
                           path);
      }
      void end_picture(int number, long) override {
        tvk3_fuzz::require(open == number, "the open picture ends", path);
        open = 0;
      }
    } sink;
    tvk3_plot::read_picture_text(text, path, sink);
    tvk3_fuzz::require(sink.open == 0 && sink.last > 0, "a complete file holds pictures", path);
  } catch (const tvk3_plot::usage_error& e) {
    tvk3_fuzz::require(tvk3_fuzz::starts_with(e.message, path), "the message names the file",
                       e.message);
  }
  return 0;
}
