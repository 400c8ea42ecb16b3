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

#include "byte_stream.h"
#include "json_text.h"
#include "usage_error.h"

namespace tvk3_plot {
namespace {

using json = nlohmann::json;

// Room reserved in each array of an action: a point or a colour.
constexpr std::size_t small_array = 4;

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
  bool number_integer(json::number_integer_t value) { return scalar(value); }
  bool number_unsigned(json::number_unsigned_t value) { return scalar(value); }
  bool number_float(json::number_float_t value, const json::string_t&) { return scalar(value); }
  bool string(json::string_t& value) { return scalar(std::move(value)); }
  bool binary(json::binary_t&) { return scalar(nullptr); }  // not in JSON text
  bool start_object(std::size_t) { return open(true); }
  bool start_array(std::size_t) { return open(false); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }

  bool key(json::string_t& name) {
    if (!m_building.empty()) {
      // A later "points" replaces an earlier one, as any repeated key does.
      m_points_next = m_building.size() == 1 && name == "points";
      if (m_points_next) {
        // The member is made only if the points are not streamed.
        if (m_points_in_json) m_action_value.erase("points");
        m_points_in_json = false;
        m_points_streamed = false;
        m_member = nullptr;
        return true;
      }
      m_member = &(*m_building.back())[name];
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

  // Places a value into the action being built; returns where it went.
  json* place_in_action(json&& value) {
    json& parent = *m_building.back();
    if (parent.is_array()) {
      parent.push_back(std::move(value));
      return &parent.back();
    }
    if (!m_member) {
      m_member = &parent["points"];
      m_points_in_json = true;
    }
    *m_member = std::move(value);
    return m_member;
  }

  template <class Value>
  bool scalar(Value&& value) {
    if (m_points != points_state::none) {
      json number(std::forward<Value>(value));
      if (m_points == points_state::in_point && number.is_number() && m_streamed_points.add(number))
        return true;
      points_to_json();
      place_in_action(std::move(number));
      return true;
    }
    if (!m_building.empty()) {
      m_points_next = false;
      place_in_action(json(std::forward<Value>(value)));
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
        ++m_action;
        m_action_value = json(std::forward<Value>(value));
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
    if (m_points == points_state::in_array && !object) {
      m_points = points_state::in_point;
      m_streamed_points.begin_point();
      return true;
    }
    if (m_points != points_state::none) points_to_json();
    if (!m_building.empty() && m_points_next && !object) {
      // The action's "points": collected as numbers, not as JSON values.
      m_points_next = false;
      m_streamed_points.clear();
      m_points_streamed = true;
      m_points = points_state::in_array;
      return true;
    }
    if (!m_building.empty()) {
      m_points_next = false;
      json* child = place_in_action(object ? json::object() : json::array());
      // Most arrays of an action are points and colours: room for them at once.
      if (!object) child->get_ref<json::array_t&>().reserve(small_array);
      m_building.push_back(child);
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
        m_action = 0;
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
        ++m_action;
        m_points_streamed = false;
        m_points_in_json = false;
        m_points_next = false;
        m_action_value = object ? json::object() : json::array();
        m_building.push_back(&m_action_value);
        return true;
      case role::skipped:
        m_levels.push_back(level::skipped);
        return true;
    }
    return true;
  }

  bool close() {
    --m_depth;
    if (m_points == points_state::in_point) {
      if (m_streamed_points.size_of(m_streamed_points.point_count() - 1) >= 2) {
        m_points = points_state::in_array;
        return true;
      }
      points_to_json();  // a point of fewer than 2 numbers: the action's checks say so
    } else if (m_points == points_state::in_array) {
      m_points = points_state::none;
      return true;
    }
    if (!m_building.empty()) {
      m_building.pop_back();
      if (m_building.empty()) finish_action();
      return true;
    }
    const level closed = m_levels.back();
    m_levels.pop_back();
    if (closed == level::picture) m_sink.end_picture(m_picture, m_action);
    m_next_is_outline = false;
    return true;
  }

  // Something in the streamed points is not a point of 2 or 3 numbers: the
  // points so far become JSON values in the action, and reading goes on as
  // for any other field, so that the action's checks report it as always.
  void points_to_json() {
    json points = json::array();
    std::size_t next = 0;
    const std::size_t count = m_streamed_points.point_count();
    for (std::size_t i = 0; i < count; ++i) {
      json point = json::array();
      for (std::size_t k = 0; k < m_streamed_points.size_of(i); ++k)
        point.push_back(m_streamed_points.coordinate(next++));
      points.push_back(std::move(point));
    }
    const bool in_point = m_points == points_state::in_point;
    m_points = points_state::none;
    m_points_streamed = false;
    m_streamed_points.clear();
    json& member = m_action_value["points"] = std::move(points);
    m_points_in_json = true;
    m_building.push_back(&member);
    if (in_point) m_building.push_back(&member.back());
  }

  void finish_action() {
    const json& a = m_action_value;
    if (!a.is_object()) throw missing_op();
    const auto op = a.find("op");
    if (op == a.end() || !op->is_string()) throw missing_op();
    // The name of the action for messages, built in a buffer that is kept.
    m_where.assign(m_picture_prefix).append(", action ").append(std::to_string(m_action));
    m_sink.run(prepare_action(a, m_where, m_points_streamed ? &m_streamed_points : nullptr));
    m_action_value = nullptr;
    m_points_streamed = false;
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
  int m_picture = 0;  // the picture being read, from 1
  long m_action = 0;  // its action being read, from 1

  std::string m_picture_prefix;   // "<file>: picture P"
  std::string m_where;            // "<file>: picture P, action A"
  json m_action_value;            // the action being built
  std::vector<json*> m_building;  // its open arrays and objects
  json* m_member = nullptr;       // the member the next value of an object fills

  // The action's "points" while they are collected as numbers.
  enum class points_state : std::uint8_t { none, in_array, in_point };
  points_state m_points = points_state::none;
  bool m_points_next = false;      // the key just read is the action's "points"
  bool m_points_streamed = false;  // the action's points are in m_streamed_points
  bool m_points_in_json = false;   // the action's points are a member of m_action_value
  point_numbers m_streamed_points;
};

void read_pictures(byte_stream& bytes, const std::string& name, picture_sink& sink) {
  outline_reader reader(bytes, name, sink);
  json::sax_parse(bytes.begin(), byte_stream::end(), &reader);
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
