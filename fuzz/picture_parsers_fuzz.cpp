// Fuzz target that holds tvk3-plot's picture reader on RapidJSON to
// nlohmann-json reading the same bytes alone: the pictures and actions the
// sink gets (numbers to the bit) and the message the reading ends with must
// be the same. Image files are never opened.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_check.h"
#include "image_actions.h"
#include "picture_file.h"
#include "usage_error.h"

namespace {

// Flattens the sink's callbacks, in the order they arrive, into one string, so that two readings
// can be compared with a single string comparison.
struct transcript_sink final : tvk3_plot::picture_sink {
  std::string text;
  void begin_picture(int number) override { text += "begin " + std::to_string(number) + "\n"; }
  void end_picture(int number, long actions) override {
    text += "end " + std::to_string(number) + " " + std::to_string(actions) + "\n";
  }
  void run(const tvk3_plot::prepared_action& a) override {
    text += "action " + std::to_string(static_cast<int>(a.m_kind));
    for (const HT_DCI_Point& p : a.m_points) add(&p, sizeof p);
    for (const HT_Point& p : a.m_float_points) add(&p, sizeof p);
    add(&a.m_point, sizeof a.m_point);
    add(&a.m_radii, sizeof a.m_radii);
    add(&a.m_start, sizeof a.m_start);
    add(&a.m_end, sizeof a.m_end);
    add(&a.m_rotation, sizeof a.m_rotation);
    // An action without a colour adds no group here, so a colour that only one parser sets also
    // shows as a difference.
    if (a.m_color) add(&*a.m_color, sizeof *a.m_color);
    if (const HT_Rendition* r = a.m_rendition.get()) {
      // The rendition is held by pointer, so its values are copied out as ints and no address gets
      // into the transcript.
      const int numbers[] = {r->color().r,      r->color().g,     r->color().b,
                             r->color_index(),  r->line_weight(), r->line_pattern(),
                             r->fill_pattern(), r->fill_flags()};
      add(numbers, sizeof numbers);
    }
    text += "\n";
  }
  // Writes a space, then two hex digits per byte in memory order: byte 0x2F becomes "2f".
  // Comparing bytes tells 0.0f from -0.0f and lets identical NaNs match, which == on floats would
  // not.
  void add(const void* bytes, std::size_t n) {
    static const char digits[] = "0123456789abcdef";
    text += ' ';
    for (std::size_t i = 0; i < n; ++i) {
      const auto b = static_cast<const unsigned char*>(bytes)[i];
      text += digits[b >> 4];
      text += digits[b & 15];
    }
  }
};

std::string read(const std::string& bytes, tvk3_plot::json_parser parser) {
  // Declared outside the try, so the actions delivered before an error stay in the transcript and
  // are compared too.
  transcript_sink sink;
  try {
    tvk3_plot::read_picture_text(bytes, "fuzz-picture.json", sink, parser);
    sink.text += "complete";
  } catch (const tvk3_plot::usage_error& e) {
    sink.text += "error: " + e.message;
  }
  return sink.text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tvk3_plot::set_image_files_allowed(false);
  // The explicit size keeps NUL bytes in the input, and both parsers get this same string.
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string rapid = read(bytes, tvk3_plot::json_parser::rapidjson);
  const std::string reference = read(bytes, tvk3_plot::json_parser::nlohmann);
  tvk3_fuzz::require(rapid == reference, "RapidJSON reads as nlohmann does",
                     rapid + "\n--- nlohmann:\n" + reference);
  return 0;
}
