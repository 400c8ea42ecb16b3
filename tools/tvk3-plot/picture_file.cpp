// Reading picture files as a stream of parser events: the outline (the root
// object, its "pictures" array, each picture's "actions" array) is followed
// level by level without being stored; only the action being read is built
// as a JSON value, checked and prepared the moment it closes, handed to the
// sink and freed. Keys outside the outline are skipped. Messages name the
// file and the picture or, for the JSON itself, the line and column.
#include "picture_file.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "action_builder.h"
#include "byte_stream.h"
#include "json_text.h"
#include "usage_error.h"

namespace tvk3_plot {
namespace {

using json = nlohmann::json;

// What an open array or object outside an action is.
enum class level : std::uint8_t {
  root,      // the document's object
  pictures,  // its "pictures" array
  picture,   // one picture's object
  actions,   // the picture's "actions" array
  skipped,   // anything else, read over
};

// What the next value in the outline stands for.
enum class role : std::uint8_t { document, pictures, picture, actions, action, skipped };

// The parser's event handler (nlohmann's SAX interface).
class outline_reader {
 public:
  outline_reader(byte_stream& bytes, const std::string& name, picture_sink& sink)
      : m_bytes(bytes), m_prefix(name.empty() ? std::string() : name + ": "), m_sink(sink) {}

  bool null() { return scalar(nullptr); }
  bool boolean(bool value) { return scalar(value); }
  bool number_integer(json::number_integer_t value) { return number(value); }
  bool number_unsigned(json::number_unsigned_t value) { return number(value); }
  bool number_float(json::number_float_t value, const json::string_t&) { return number(value); }
  bool string(json::string_t& value) { return scalar(value); }
  bool binary(json::binary_t&) { return scalar(nullptr); }  // not in JSON text
  bool start_object(std::size_t) { return open(true); }
  bool start_array(std::size_t) { return open(false); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }

  bool key(json::string_t& name) {
    if (m_action.building()) {
      m_action.key(name);
      return true;
    }
    m_next_is_outline = false;
    if (m_levels.back() == level::root && name == "pictures") {
      if (m_pictures_seen)
        throw usage_error{m_prefix + "the picture file holds \"pictures\" twice"};
      m_next_is_outline = true;
    } else if (m_levels.back() == level::picture && name == "actions") {
      if (m_actions_seen) throw usage_error{picture_prefix() + ": \"actions\" is given twice"};
      m_next_is_outline = true;
    }
    return true;
  }

  bool parse_error(std::size_t position, const std::string&,
                   const nlohmann::detail::exception& error) {
    // The parser counts the bytes it has read: the offending one is the last.
    throw usage_error{m_bytes.place(position > 0 ? position - 1 : 0) + ": " +
                      parser_reason(error.what())};
  }

  // After the parse: the outline must have been complete.
  void finish() const {
    if (!m_pictures_seen) throw not_a_picture_file();
    if (m_picture == 0) throw usage_error{m_prefix + "the picture file holds no pictures"};
  }

 private:
  usage_error not_a_picture_file() const {
    return usage_error{m_prefix + "a picture file holds an object with a \"pictures\" array"};
  }
  std::string picture_prefix() const { return m_prefix + "picture " + std::to_string(m_picture); }

  role next_role() const {
    if (m_levels.empty()) return role::document;
    switch (m_levels.back()) {
      case level::root:
        return m_next_is_outline ? role::pictures : role::skipped;
      case level::pictures:
        return role::picture;
      case level::picture:
        return m_next_is_outline ? role::actions : role::skipped;
      case level::actions:
        return role::action;
      case level::skipped:
        break;
    }
    return role::skipped;
  }

  template <class Number>
  bool number(Number value) {
    if (!m_action.building()) return scalar(value);
    m_action.number(value);
    return true;
  }

  template <class Value>
  bool scalar(Value&& value) {
    if (m_action.building()) {
      m_action.scalar(std::forward<Value>(value));
      return true;
    }
    switch (next_role()) {
      case role::document:
      case role::pictures:
        throw not_a_picture_file();
      case role::picture:
        ++m_picture;
        throw usage_error{picture_prefix() + " is not an object"};
      case role::actions:
        throw usage_error{picture_prefix() + ": \"actions\" is not an array"};
      case role::action:
        ++m_action_number;
        m_action.begin_scalar(json(std::forward<Value>(value)));
        finish_action();
        return true;
      case role::skipped:
        return true;
    }
    return true;
  }

  bool open(bool object) {
    if (++m_depth > max_json_nesting)
      // The bracket that goes one level too deep is the last byte read.
      throw usage_error{m_bytes.place(m_bytes.consumed() - 1) + ": nested more than " +
                        std::to_string(max_json_nesting) + " levels deep"};
    if (m_action.building()) {
      m_action.open(object);
      return true;
    }
    switch (next_role()) {
      case role::document:
        if (!object) throw not_a_picture_file();
        m_levels.push_back(level::root);
        return true;
      case role::pictures:
        if (object) throw not_a_picture_file();
        m_pictures_seen = true;
        m_levels.push_back(level::pictures);
        return true;
      case role::picture:
        ++m_picture;
        if (!object) throw usage_error{picture_prefix() + " is not an object"};
        m_action_number = 0;
        m_actions_seen = false;
        m_picture_prefix = picture_prefix();
        m_levels.push_back(level::picture);
        m_sink.begin_picture(m_picture);
        return true;
      case role::actions:
        if (object) throw usage_error{picture_prefix() + ": \"actions\" is not an array"};
        m_actions_seen = true;
        m_levels.push_back(level::actions);
        return true;
      case role::action:
        ++m_action_number;
        m_action.begin(object);
        return true;
      case role::skipped:
        m_levels.push_back(level::skipped);
        return true;
    }
    return true;
  }

  bool close() {
    --m_depth;
    if (m_action.building()) {
      if (m_action.close()) finish_action();
      return true;
    }
    const level closed = m_levels.back();
    m_levels.pop_back();
    if (closed == level::picture) m_sink.end_picture(m_picture, m_action_number);
    m_next_is_outline = false;
    return true;
  }

  void finish_action() {
    const json& a = m_action.action();
    if (!a.is_object()) throw missing_op();
    const auto op = a.find("op");
    if (op == a.end() || !op->is_string()) throw missing_op();
    m_sink.run(prepare_action(a, action_place(m_picture_prefix, m_action_number),
                              m_action.streamed_points(), &m_renditions));
  }
  usage_error missing_op() const {
    return usage_error{picture_prefix() + ": every action needs a string \"op\""};
  }

  byte_stream& m_bytes;
  const std::string m_prefix;  // "<file>: ", or nothing
  picture_sink& m_sink;

  int m_depth = 0;                 // open arrays and objects, for the nesting limit
  std::vector<level> m_levels;     // the open outline levels
  bool m_next_is_outline = false;  // the key just read is "pictures" or "actions"
  bool m_pictures_seen = false;
  bool m_actions_seen = false;
  int m_picture = 0;         // the picture being read, from 1
  long m_action_number = 0;  // its action being read, from 1

  std::string m_picture_prefix;  // "<file>: picture P"
  action_builder m_action;       // the action being read
  rendition_memo m_renditions;   // the rendition of the action read last
};

void read_pictures(byte_stream& bytes, const std::string& name, picture_sink& sink) {
  outline_reader reader(bytes, name, sink);
  parse_json_events(bytes, &reader);
  reader.finish();
}

}  // namespace

void read_picture_file(const std::string& path, picture_sink& sink) {
  byte_stream bytes = byte_stream::open_file(path);
  read_pictures(bytes, path, sink);
}

void read_picture_text(std::string_view text, const std::string& name, picture_sink& sink) {
  byte_stream bytes = byte_stream::over_text(text, name);
  read_pictures(bytes, name, sink);
}

}  // namespace tvk3_plot
