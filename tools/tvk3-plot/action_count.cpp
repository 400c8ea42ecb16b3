// The quick scan that counts each picture's actions for the progress line.
#include "action_count.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include "platform/platform.h"

namespace tvk3_plot {
namespace {
// Keys longer than this are none of the keys the scan looks for.
constexpr std::size_t longest_key = 16;
}  // namespace

// The role of a container follows from the role of the one around it and the key last read there,
// so "actions" matters only inside an object of the root's "pictures" array. Objects nested inside
// an action are not counted.
void action_counter::open(bool object) {
  role what = role::other;
  if (m_stack.empty()) {
    what = object ? role::root : role::other;
  } else {
    const container& outer = m_stack.back();
    if (outer.what == role::root && !object && outer.key == "pictures") what = role::pictures;
    else if (outer.what == role::pictures && object) what = role::picture;
    else if (outer.what == role::picture && !object && outer.key == "actions") what = role::actions;
    else if (outer.what == role::actions && object) ++m_counts.back();
  }
  // Pushed as the picture opens, so that a picture without actions keeps a 0 and the count for its
  // actions has a place to go.
  if (what == role::picture) m_counts.push_back(0);
  m_stack.push_back({object, what, object, std::string()});
}

// The scan state lives in members, so a chunk may end anywhere, even within a key or right after a
// backslash.
void action_counter::feed(std::string_view bytes) {
  for (const char c : bytes) {
    if (m_in_string) {
      if (m_escape) {
        m_escape = false;
      } else if (c == '\\') {
        m_escape = true;
      } else if (c == '"') {
        m_in_string = false;
        if (m_collect) m_stack.back().key = m_string;
      } else if (m_collect && m_string.size() <= longest_key) {
        // A long key is cut at 17 characters, which is enough to keep it from equalling a key the
        // scan looks for.
        m_string += c;
      }
      continue;
    }
    switch (c) {
      case '"': {
        m_in_string = true;
        m_string.clear();
        const bool is_key = !m_stack.empty() && m_stack.back().object && m_stack.back().expect_key;
        m_collect = is_key && (m_stack.back().what == role::root || m_stack.back().what == role::picture);
        break;
      }
      case '{':
      case '[':
        open(c == '{');
        break;
      case '}':
      case ']':
        // Brackets are not checked for a matching kind, and a closing one too many is ignored.
        if (!m_stack.empty()) m_stack.pop_back();
        break;
      case ':':
        if (!m_stack.empty()) m_stack.back().expect_key = false;
        break;
      case ',':
        if (!m_stack.empty() && m_stack.back().object) {
          m_stack.back().expect_key = true;
          m_stack.back().key.clear();
        }
        break;
      default:
        break;
    }
  }
}

std::optional<std::vector<long>> count_picture_file_actions(const std::string& path) {
  const std::u16string name = platform::from_utf8(path);
  // A pipe or a device would lose what the scan reads: only files are counted.
  std::error_code error;
  // The overload with an error code does not throw: a path that cannot be examined gives false and
  // so no counts.
  if (!std::filesystem::is_regular_file(std::filesystem::path(name), error)) return std::nullopt;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(platform::open_file_for_reading(name),
                                                        &std::fclose);
  if (!file) return std::nullopt;
  action_counter counter;
  std::vector<char> chunk(64 * 1024);
  std::size_t got = 0;
  while ((got = std::fread(chunk.data(), 1, chunk.size(), file.get())) > 0)
    counter.feed(std::string_view(chunk.data(), got));
  // fread returns 0 at the end of the file and on an error alike; after an error the partial
  // counts are dropped.
  if (std::ferror(file.get()) != 0) return std::nullopt;
  return counter.counts();
}

std::vector<long> count_picture_text_actions(std::string_view text) {
  action_counter counter;
  counter.feed(text);
  return counter.counts();
}

}  // namespace tvk3_plot
