// The streaming picture reader on RapidJSON is held to nlohmann-json, which
// reads the same files alone: for every file, valid or not, both must hand
// the sink the same pictures and actions and end with the same message. The
// cases are the places where the two libraries part (a 0 byte, a byte order
// mark, UTF-8 and escapes, numbers, syntax errors), numbers that straddle
// the reader's chunks, and many random mutations of small pictures. Also the
// keys the reader knows by length and first byte.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "action_tree.h"
#include "actions.h"
#include "image_actions.h"
#include "picture_file.h"
#include "usage_error.h"

#ifndef TEST_PICTURES
#  error "TEST_PICTURES names the folder of the test pictures"
#endif

namespace {

using tvk3_plot::json_parser;

// Writes down everything the sink is given, numbers as their bits.
struct transcript_sink final : tvk3_plot::picture_sink {
  // Grows by one line for each call and is never cleared, so the order of pictures and actions is
  // compared along with their values.
  std::string text;
  void begin_picture(int number) override { text += "begin " + std::to_string(number) + "\n"; }
  void end_picture(int number, long actions) override {
    // The count is the one the reader passes, not one kept here, so a reader that miscounts
    // differs from the other even when the action lines agree.
    text += "end " + std::to_string(number) + " after " + std::to_string(actions) + "\n";
  }
  // Point, radii and angles are written for every kind of action, needed or not, so a value left
  // over from an action before shows up as a difference too.
  void run(const tvk3_plot::prepared_action& a) override {
    text += "action " + std::to_string(static_cast<int>(a.m_kind));
    for (const HT_DCI_Point& p : a.m_points) add(p.x, p.y, p.z);
    // The bar parts whole-number points from float points. Without it, an action whose points
    // landed in the other list could look alike.
    text += " |";
    // std::to_string writes a double with six decimals, so 4.9e-324 would read as 0.000000 and
    // differences in the last bit would vanish. The bits keep both, and tell -0.0 from 0.0.
    for (const HT_Point& p : a.m_float_points) add(bits(p.x), bits(p.y), bits(p.z));
    add(a.m_point.x, a.m_point.y, a.m_point.z);
    add(a.m_radii.x, a.m_radii.y, a.m_radii.z);
    add(bits(a.m_start), bits(a.m_end), bits(a.m_rotation));
    if (a.m_color) add(a.m_color->r, a.m_color->g, a.m_color->b);
    // The colour is packed into one number to fit a triple with weight and pattern: 1,2,3 gives
    // 65536 + 512 + 3 = 66051. Other rendition fields are not written, so a difference in those
    // alone does not show here.
    if (const HT_Rendition* r = a.m_rendition.get())
      add(r->color().r * 65536 + r->color().g * 256 + r->color().b, r->line_weight(), r->line_pattern());
    text += "\n";
  }

 private:
  // Three separate types let one call mix whatever the fields hold. The leading blank parts one
  // triple from the next, as in " 1,2,0 5,5,0".
  template <class X, class Y, class Z>
  void add(X x, Y y, Z z) {
    text += " " + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(z);
  }
  static std::uint64_t bits(double d) {
    std::uint64_t b;
    // Copying the bytes is the defined way to see a number's bits; reading it through a pointer to
    // another type is not. Source and target must have the same size, 8 bytes here and 4 in the
    // float overload.
    std::memcpy(&b, &d, sizeof b);
    return b;
  }
  static std::uint32_t bits(float f) {
    std::uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
  }
};

// What reading gives: the transcript and the message it ended with.
std::string read_text(const std::string& text, json_parser parser) {
  // The sink lives outside the try block, so whatever was handed over before an error stays in the
  // result. Two parsers that report the same error but after a different number of actions
  // therefore still differ.
  transcript_sink sink;
  try {
    // The name given here turns up in the messages, which is why the cases look for "t.json:1:",
    // the name and then the line.
    tvk3_plot::read_picture_text(text, "t.json", sink, parser);
    // Reached only when the reader returns without throwing, so a transcript ends in either this
    // word or an error line. Tests search for the word to tell a usable picture from a refused
    // one.
    sink.text += "complete\n";
  } catch (const tvk3_plot::usage_error& e) {
    // Only usage_error becomes part of the transcript. An exception of another type leaves the
    // function and fails the test instead of passing as a result that both parsers share.
    sink.text += "error: " + e.message + "\n";
  }
  return sink.text;
}

// The same transcript through the reader's file entry. Messages may name the path, so both parsers
// have to be given the same path for their results to compare equal.
std::string read_file(const std::string& path, json_parser parser) {
  transcript_sink sink;
  try {
    tvk3_plot::read_picture_file(path, sink, parser);
    sink.text += "complete\n";
  } catch (const tvk3_plot::usage_error& e) {
    sink.text += "error: " + e.message + "\n";
  }
  return sink.text;
}

// The image settings are made through free functions and outlast a test, so they are set before
// each test and set again after it. Tests that read pictures belong in this fixture.
class Picture_Reader : public ::testing::Test {
 protected:
  void SetUp() override {
    tvk3_plot::set_image_folder(TEST_PICTURES);
    tvk3_plot::set_image_files_allowed(false);
  }
  void TearDown() override {
    tvk3_plot::set_image_folder("");
    tvk3_plot::set_image_files_allowed(true);
  }
};

// Puts actions into the smallest outline, unchecked, so broken JSON and 0 bytes pass through as
// given. The outline opens 4 levels in 25 characters. In the case nested 65 deep, the action adds
// a level and 30 characters, so its 60th bracket is level 65 at column 25 + 30 + 60 = 115, the
// column its message must name.
std::string picture(const std::string& actions) {
  return "{\"pictures\":[{\"actions\":[" + actions + "]}]}";
}
// A valid action for the cases whose point lies in the text around it.
const std::string dot = R"({"op":"dot","point":[1,2]})";

struct text_case {
  const char* name;
  // A std::string and not a char pointer, because some cases hold a 0 byte, where a plain C string
  // would end.
  std::string text;
  const char* holds;  // what the outcome of both must hold ("" for nothing in particular)
};

// clang-format off
const std::vector<text_case> text_cases = {
  {"plain",                    picture(dot + "," + dot), "complete"},
  // Both parsers end the text at a 0 byte outside a string.
  {"0 byte after the document", picture(dot) + std::string(1, '\0') + "x", "complete"},
  {"0 byte in a string",       picture(R"({"op":"d)" + std::string(1, '\0') + R"(ot","point":[1,2]})"), "t.json:1:"},
  {"0 byte between actions",   picture(dot + std::string(1, '\0') + "," + dot), "t.json:1:"},
  {"byte order mark",          "\xEF\xBB\xBF" + picture(dot), "complete"},
  {"byte order mark cut short", "\xEF\xBB" + picture(dot), "t.json:1:"},
  {"escaped lone low surrogate", picture(R"({"op":"dot","point":[1,2],"x":"\uDC00"})"), "t.json:1:"},
  {"escaped lone high surrogate", picture(R"({"op":"dot","point":[1,2],"x":"\uD800x"})"), "t.json:1:"},
  {"escaped surrogate pair",   picture(R"({"op":"dot","point":[1,2],"x":"\uD83D\uDE00"})"), "complete"},
  {"escaped key",              picture(R"({"\u006fp":"dot","point":[1,2]})"), "complete"},
  {"key with an escaped 0",    picture(R"({"op\u0000":"dot","point":[1,2]})"), "needs a string \"op\""},
  {"overlong two bytes",       picture(R"({"op":"dot","point":[1,2],"x":")" "\xC0\xAF" R"("})"), "t.json:1:"},
  {"overlong three bytes",     picture(R"({"op":"dot","point":[1,2],"x":")" "\xE0\x80\xAF" R"("})"), "t.json:1:"},
  {"encoded surrogate",        picture(R"({"op":"dot","point":[1,2],"x":")" "\xED\xA0\x80" R"("})"), "t.json:1:"},
  {"above U+10FFFF",           picture(R"({"op":"dot","point":[1,2],"x":")" "\xF4\x90\x80\x80" R"("})"), "t.json:1:"},
  {"five-byte lead",           picture(R"({"op":"dot","point":[1,2],"x":")" "\xF8\x88\x80\x80\x80" R"("})"), "t.json:1:"},
  {"sequence cut by the quote", picture(R"({"op":"dot","point":[1,2],"x":")" "\xE2\x82" R"("})"), "t.json:1:"},
  {"UTF-8 in a key",           picture(R"({"op":"dot","point":[1,2],"縦":"\u00e9)" "\xF0\x9F\x98\x80" R"("})"), "complete"},
  {"control character",        picture(R"({"op":"dot","point":[1,2],"x":")" "\x01" R"("})"), "t.json:1:"},
  {"number overflow",          picture(R"({"op":"arc","center":[0,0],"radii":[5,5],"start":1e400,"end":1})"), "number overflow"},
  // Within the exponents RapidJSON takes itself, but beyond a double.
  {"number overflow, small exponent", picture(R"({"op":"arc","center":[0,0],"radii":[5,5],"start":1.8e308,"end":1})"), "number overflow parsing '1.8e308'"},
  {"zero to a huge power",     picture(R"({"op":"arc","center":[0,0],"radii":[5,5],"start":0e400,"end":1})"), "complete"},
  {"long zero to a huge power", picture(R"({"op":"arc","center":[0,0],"radii":[5,5],"start":0.000000000000000000001e320,"end":1})"), "complete"},
  {"integer above 64 bits",    picture(R"({"op":"dot","point":[18446744073709551616,2]})"), "expected an integer"},
  {"integer below 64 bits",    picture(R"({"op":"dot","point":[-9223372036854775809,2]})"), "expected an integer"},
  {"largest 64-bit integers",  picture(R"({"op":"dot","point":[18446744073709551615,-9223372036854775808]})"), "32-bit range"},
  {"minus zero",               picture(R"({"op":"polyline","points":[[-0,0],[-0.0,1]]})"), "expected an integer"},
  {"doubles in the last bit",  picture(R"({"op":"arc","center":[0,0],"radii":[5,5],"start":0.1,"end":6.2831854820251465,"rotation":2.2250738585072011e-308})"), "complete"},
  {"denormal and long digits", picture(R"({"op":"arc","center":[0,0],"radii":[5,5],"start":4.9e-324,"end":3.14159265358979323846264338327950288419716939937510582097494459,"rotation":1e-400})"), "complete"},
  {"big integer as a double",  picture(R"({"op":"arc","center":[0,0],"radii":[5,5],"start":123456789012345678901234567890,"end":1})"), "complete"},
  {"trailing comma",           picture(dot + ","), "t.json:1:"},
  {"missing colon",            picture(R"({"op" "dot"})"), "t.json:1:"},
  {"bad literal",              picture(R"({"op":"dot","point":[1,2],"x":tru})"), "t.json:1:"},
  {"leading zero",             picture(R"({"op":"dot","point":[01,2]})"), "t.json:1:"},
  {"fraction missing",         picture(R"({"op":"dot","point":[1.,2]})"), "t.json:1:"},
  {"exponent missing",         picture(R"({"op":"dot","point":[1e,2]})"), "t.json:1:"},
  {"minus alone",              picture(R"({"op":"dot","point":[-,2]})"), "t.json:1:"},
  {"NaN",                      picture(R"({"op":"dot","point":[NaN,2]})"), "t.json:1:"},
  {"comment",                  picture("/* x */" + dot), "t.json:1:"},
  {"unterminated string",      picture(R"({"op":"dot)"), "t.json:1:"},
  {"invalid escape",           picture(R"({"op":"d\xot","point":[1,2]})"), "t.json:1:"},
  {"two documents",            picture(dot) + picture(dot), "t.json:1:"},
  {"empty",                    "", "t.json:1:"},
  {"only blanks",              " \n\t ", "t.json:2:"},
  {"scalar document",          "5", "a picture file holds"},
  {"points twice, array last", picture(R"({"op":"polyline","points":5,"points":[[0,0],[3,4]]})"), "complete"},
  {"points twice, array first", picture(R"({"op":"polyline","points":[[0,0],[3,4]],"points":5})"), "expected an array of points"},
  {"point of four numbers",    picture(R"({"op":"polyline","points":[[0,0],[3,4,5,6]]})"), "expected a point"},
  {"point of one number",      picture(R"({"op":"polyline","points":[[0,0],[3]]})"), "expected a point"},
  {"rendition 0 then 0.0",     picture(R"({"op":"dot","point":[1,2],"rendition":{"line_weight":0}},{"op":"dot","point":[1,2],"rendition":{"line_weight":0.0}})"), "action 2: \"rendition.line_weight\": expected an integer"},
  {"rendition -0 then 0",      picture(R"({"op":"dot","point":[1,2],"rendition":{"line_weight":-0}},{"op":"dot","point":[1,2],"rendition":{"line_weight":0}})"), "complete"},
  {"rendition changes back",   picture(R"({"op":"dot","point":[1,2],"rendition":{"color":[1,2,3]}},{"op":"dot","point":[1,2]},{"op":"dot","point":[1,2],"rendition":{"color":[1,2,3],"color":[4,5,6]}})"), "complete"},
  // The outline and the action take 5 levels.
  {"nested 65 deep",           picture("{\"op\":\"dot\",\"point\":[1,2],\"x\":" + std::string(60, '[') + std::string(60, ']') + "}"), ":1:115: nested more than 64 levels deep"},
  {"nested 64 deep",           picture("{\"op\":\"dot\",\"point\":[1,2],\"x\":" + std::string(59, '[') + std::string(59, ']') + "}"), "complete"},
};
// clang-format on

TEST_F(Picture_Reader, BothParsersGiveTheSameActionsAndMessages) {
  for (const text_case& c : text_cases) {
    const std::string rapid = read_text(c.text, json_parser::rapidjson);
    // EXPECT rather than ASSERT, so one differing case does not hide those after it.
    EXPECT_EQ(rapid, read_text(c.text, json_parser::nlohmann)) << c.name;
    // Equality alone would also pass if both went wrong in the same way; this pins the outcome.
    // Searching one transcript is enough, as the line above compares it with the other.
    EXPECT_NE(rapid.find(c.holds), std::string::npos) << c.name << ":\n" << rapid;
  }
}

// Every picture and fixture of the suite, read from its file.
TEST_F(Picture_Reader, BothParsersReadTheSuitesFilesAlike) {
  int files = 0;
  for (const char* folder : {TEST_PICTURES, TEST_PICTURES "/../fixtures", TEST_PICTURES "/../fixtures/stream",
                             TEST_CASES "/picture_file"}) {
    // The iterator does not go down into subfolders, so a folder such as fixtures/stream has to be
    // listed by itself.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (entry.path().extension() != ".json") continue;
      const std::string path = entry.path().string();
      EXPECT_EQ(read_file(path, json_parser::rapidjson), read_file(path, json_parser::nlohmann)) << path;
      ++files;
    }
  }
  // Guards against a loop that finds next to nothing to compare and so passes: at least 21 files
  // must have been read.
  EXPECT_GT(files, 20);
}

// The reader hands RapidJSON 64 KiB at a time and keeps the end of the
// chunk before: a number may straddle two chunks, or reach back beyond what
// is kept (then nlohmann goes on from it). A file of blanks puts a number of
// each length at every place around the first chunk's end.
TEST_F(Picture_Reader, NumbersAcrossTheChunksAreReadWhole) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("tvk3-chunks-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".json");
  // "start" comes last, so the number under test is followed only by closing brackets. The length
  // of this text enters the count of blanks below.
  const std::string head = R"({"pictures":[{"actions":[{"op":"arc","center":[0,0],"radii":[5,5],"end":1,"start":)";
  constexpr std::size_t chunk = 65536;
  // The last two are longer than usual on purpose: 302 characters for 1e-300, and 406 for 1 with
  // 400 zeros times 1e-390, which is 1e10 and fits a double though its digits alone would not.
  for (const std::string& number : {std::string("6.2831854820251465"), std::string("123456"), std::string("-7e-3"),
                                   "0." + std::string(299, '0') + "1", "1" + std::string(400, '0') + "e-390"}) {
    // How many bytes from the start of the number on lie in the first chunk: the number and two
    // brackets, exactly the number (its end is only seen in the next chunk), half of it, one byte,
    // or none.
    for (std::size_t before : {number.size() + 2, number.size(), number.size() / 2, std::size_t{1}, std::size_t{0}}) {
      // For 123456 with 3 bytes before the edge: 65536 - 3 - 82 = 65451 blanks, so the number
      // starts at offset 65533, 123 ends the first chunk and 456 opens the second.
      const std::size_t blanks = chunk - before - head.size();
      const std::string text = std::string(blanks, ' ') + head + number + "}]}]}";
      {
        // The inner block closes the stream, and so writes out its buffer, before the file is
        // read. Opening it again in the next turn replaces the old content.
        std::ofstream out(file, std::ios::binary);
        out << text;
      }
      const std::string name = number.substr(0, 20) + " with " + std::to_string(before) + " bytes in the first chunk";
      const std::string rapid = read_file(file.string(), json_parser::rapidjson);
      EXPECT_EQ(rapid, read_file(file.string(), json_parser::nlohmann)) << name;
      // Every number here is valid, so an error that both parsers share would still be a failure.
      EXPECT_NE(rapid.find("complete"), std::string::npos) << name << ": " << rapid;
      EXPECT_EQ(read_text(text, json_parser::rapidjson), read_text(text, json_parser::nlohmann)) << name;
    }
  }
  std::filesystem::remove(file);
}

// Small pictures of every kind of action, mutated at random a byte or a few
// at a time with the bytes where the parsers differ most.
TEST_F(Picture_Reader, BothParsersAgreeOnMutatedPictures) {
  const std::vector<std::string> seeds = {
      picture(R"({"op":"polyline","points":[[0,0],[100,-5,2]],"rendition":{"color":[255,0,0],"line_weight":4}},)"
              R"({"op":"polygon","points":[[0.5,0],[50,0],[50,50]],"float":true,"color":[0,0,255]},)"
              R"({"op":"arc","center":[1000,500],"radii":[200,100],"start":0,"end":6.2831854820251465,"rotation":-0.5e-3})"),
      picture(R"({"op":"dot","point":[10,10],"rendition":{"index":3,"line_ends":[1,2],"pattern_scale":1.5}},)"
              R"({"op":"polytriangle","points":[[0,0],[9,9],[0,9]],"x":"caf\u00e9 \uD83D\uDE00 )" "\xE7\xB8\xA6" R"("},)"
              R"({"op":"shared_image","point":[0,10],"generator":"gradient:4x4","clip":[[0,0],[5,5],[0,5]]})"),
  };
  // A list of characters without a closing 0, so sizeof is exactly the number of choices, 24, and
  // the 0 byte in it is a deliberate one. With u, D and C mutations can form surrogate escapes;
  // the high bytes start or continue UTF-8 sequences.
  const char interesting[] = {'{', '}', '[', ']', ',', ':', '"', '\\', 'u', '0', '9', '-', '.', 'e', '\0',
                              '\x01', ' ', '\xED', '\xC0', '\xF4', '\xB0', '\x80', 'D', 'C'};
  // A fixed seed, so a run of the same build repeats the same texts and a failing round can be
  // found again by its number.
  std::mt19937 random(20);
  int complete = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string text = seeds[static_cast<std::size_t>(round) % seeds.size()];
    const int changes = 1 + static_cast<int>(random() % 3);
    for (int k = 0; k < changes; ++k) {
      // The text cannot become empty, which would make this a division by zero: a seed is far
      // longer than the three bytes that three changes can erase.
      const std::size_t at = random() % text.size();
      const char byte = interesting[random() % sizeof interesting];
      switch (random() % 4) {
        case 0: text[at] = byte; break;
        case 1: text.insert(at, 1, byte); break;
        case 2: text.erase(at, 1); break;
        // Copies 1 to 12 bytes from elsewhere in the text, fewer at its end, which yields repeated
        // keys, brackets and pieces of numbers. substr makes its own copy, so inserting into the
        // same string is well defined.
        default: text.insert(at, text.substr(random() % text.size(), 1 + random() % 12)); break;
      }
    }
    const std::string rapid = read_text(text, json_parser::rapidjson);
    // ASSERT stops at the first disagreement, and the message carries the whole mutated text,
    // which can then become a case of its own.
    ASSERT_EQ(rapid, read_text(text, json_parser::nlohmann)) << "round " << round << ": " << text;
    complete += rapid.find("complete") != std::string::npos ? 1 : 0;
  }
  // Some mutations leave a usable picture (a blank, a digit): both paths are tried.
  EXPECT_GT(complete, 100);
}

TEST(Action_Fields, KeysAreKnownByLengthFirstByteAndName) {
  // The index serves both as place in field_names and as value of the enum, so the two must keep
  // the same order. Entry 0 is passed over.
  for (std::size_t i = 1; i < tvk3_plot::field_names.size(); ++i) {
    const auto f = static_cast<tvk3_plot::field>(i);
    const std::string name(tvk3_plot::field_names[i]);
    EXPECT_EQ(tvk3_plot::field_of(name.data(), name.size()), f) << name;
    // One byte off anywhere, or a byte more or less, is another key.
    for (std::size_t at = 0; at < name.size(); ++at) {
      std::string other = name;
      // A byte that is already x becomes y, so the key really changes. A new key that is one such
      // byte away from an existing one would fail here.
      other[at] = other[at] == 'x' ? 'y' : 'x';
      EXPECT_EQ(tvk3_plot::field_of(other.data(), other.size()), tvk3_plot::field::other) << other;
    }
    const std::string longer = name + "s", shorter = name.substr(0, name.size() - 1);
    // "point" and "points" are both keys, so adding or dropping the s leads from one to the other.
    // A new pair of this sort needs its own exception here and below.
    if (longer != "points") {
      EXPECT_EQ(tvk3_plot::field_of(longer.data(), longer.size()), tvk3_plot::field::other) << longer;
    }
    if (shorter != "point") {
      EXPECT_EQ(tvk3_plot::field_of(shorter.data(), shorter.size()), tvk3_plot::field::other) << shorter;
    }
  }
  // With length 0 there is no first byte to choose by, so the answer has to come from the length
  // alone.
  EXPECT_EQ(tvk3_plot::field_of("", 0), tvk3_plot::field::other);
}

}  // namespace
