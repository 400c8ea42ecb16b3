// The quick count of each picture's actions that the progress line shows as
// its total: it must agree with what the reader reads, whatever the layout.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "action_count.h"

namespace {

// Feeds short JSON texts to the quick action counter and compares the list it returns, one number
// per picture in file order, with the counts written beside each text. The same table runs twice,
// first as whole texts through the one-call function and then through a counter object fed piece
// by piece, so both ways in are held to the same answers. The last test needs no table: a path
// that cannot be opened has to give no value at all, which differs from an empty list.
struct count_case {
  const char* name;
  const char* text;
  std::vector<long> counts;
};

// An empty list stands for a text without pictures, while {0} stands for one picture that has no
// actions.
const count_case cases[] = {
    {"two pictures",
     R"({"pictures":[{"actions":[{"op":"dot","point":[1,2]},{"op":"dot","point":[3,4]}]},)"
     R"({"actions":[{"op":"polyline","points":[[0,0],[1,1]]}]}]})",
     {2, 1}},
    {"no pictures", R"({"pictures":[]})", {}},
    {"an empty picture", R"({"pictures":[{"actions":[]}]})", {0}},
    {"other keys first, spaces and line breaks",
     "{ \"version\" : 1 ,\n \"pictures\" : [ { \"name\" : \"a\" , \"actions\" : [\n {\"op\":\"dot\"} ,\n {\"op\":\"dot\"} ] } ] }",
     {2}},
    {"braces, brackets and escaped quotes inside strings",
     R"({"pictures":[{"actions":[{"op":"text","text":"{[\"}]"},{"op":"dot","note":"\\"}]}]})",
     {2}},
    {"objects nested in an action are not actions",
     R"({"pictures":[{"actions":[{"op":"polygon","rendition":{"line":{"weight":1}},"points":[[0,0]]}]}]})",
     {1}},
    {"an actions key inside an action counts nothing",
     R"({"pictures":[{"actions":[{"op":"dot","actions":[{"x":1},{"x":2}]}]}]})",
     {1}},
    {"a pictures key elsewhere counts nothing",
     R"({"meta":{"pictures":[{"actions":[{"op":"dot"}]}]},"pictures":[{"actions":[{"op":"dot"}]}]})",
     {1}},
    {"a key that only begins like actions",
     R"({"pictures":[{"actions_old":[{"op":"dot"}],"actions":[{"op":"dot"},{"op":"dot"}]}]})",
     {2}},
};

TEST(ActionCount, CountsEachPicturesActions) {
  for (const count_case& c : cases) {
    EXPECT_EQ(tvk3_plot::count_picture_text_actions(c.text), c.counts) << c.name;
  }
}

TEST(ActionCount, BytesMayArriveInAnyPieces) {
  for (const count_case& c : cases) {
    const std::string text = c.text;
    // At one byte per piece the backslash and the quote of an escape arrive in separate calls, so
    // the counter has to carry its string and nesting state from one feed to the next.
    for (std::size_t piece = 1; piece <= 3; ++piece) {
      tvk3_plot::action_counter counter;
      // substr shortens the last piece, so a text whose length is no multiple of the piece size is
      // still fed to its end.
      for (std::size_t at = 0; at < text.size(); at += piece)
        counter.feed(std::string_view(text).substr(at, piece));
      EXPECT_EQ(counter.counts(), c.counts) << c.name << ", pieces of " << piece;
    }
  }
}

TEST(ActionCount, AFileThatCannotBeOpenedGivesNoCounts) {
  EXPECT_FALSE(tvk3_plot::count_picture_file_actions("/nonexistent/picture.json").has_value());
}

}  // namespace
