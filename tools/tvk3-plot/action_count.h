// How many actions each picture of a picture file holds, found by a quick
// scan of the bytes before the file is read for real, so that the progress
// line can say "done of total" while the pictures stream through. The scan
// builds nothing and checks nothing: the reader judges the file. A file it
// cannot make sense of gives the counts of what it saw.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tvk3_plot {

// Counts the objects of each picture's "actions" array as bytes arrive.
class action_counter {
 public:
  void feed(std::string_view bytes);
  // One count per picture begun so far, in file order.
  const std::vector<long>& counts() const { return m_counts; }

 private:
  // What an open object or array is to the picture file.
  enum class role : unsigned char { root, pictures, picture, actions, other };
  struct container {
    bool object;
    role what;
    bool expect_key;  // objects: the next string is a key
    std::string key;  // objects: the last key read (kept only where it matters)
  };
  void open(bool object);
  void read_string_byte(char c);

  std::vector<container> m_stack;
  bool m_in_string = false;
  bool m_escape = false;
  bool m_collect = false;  // the string being read is a key that matters
  std::string m_string;
  std::vector<long> m_counts;
};

// The counts of a picture file; nothing when it cannot be opened (a pipe is
// not read twice: give it nothing either).
std::optional<std::vector<long>> count_picture_file_actions(const std::string& path);
std::vector<long> count_picture_text_actions(std::string_view text);

}  // namespace tvk3_plot
