// Builds one picture-file action from the parser's events: its values as a
// flat tree (action_tree.h), except for its "points", which are collected as
// plain numbers while every point is an array of 2 or 3 numbers. The tree and
// the points keep their room from one action to the next, so that the usual
// action costs no allocation. A repeated key keeps its last value, as in any
// JSON object. Not thread-safe; one action at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>

#include "action_tree.h"
#include "actions.h"

namespace tvk3_plot {

class action_builder {
 public:
  // True between the opening and the closing bracket of an action.
  bool building() const { return m_tree.open(); }

  // The action's own array or object opens.
  void begin(bool object);

  // Events inside the action.
  void key(const char* name, std::size_t length);
  void null() { add(value_kind::null, 0); }
  void boolean(bool value) { add(value_kind::boolean, value ? 1 : 0); }
  void integer(std::int64_t value) {
    if (m_points_state == points_state::in_point && m_points.add(value)) return;
    add(value_kind::integer, static_cast<std::uint64_t>(value));
  }
  void unsigned_integer(std::uint64_t value) {
    if (m_points_state == points_state::in_point && m_points.add(value)) return;
    add(value_kind::unsigned_integer, value);
  }
  void floating(double value);
  void string(const char* text, std::size_t length);
  void open(bool object);
  // Returns true when the action itself closed.
  bool close();

  // The whole action from a JSON value (which may be any value).
  void from_json(const nlohmann::json& action);

  // The finished action and its streamed points (null when the points, if
  // any, are in the tree).
  value_ref action() const { return value_ref(m_tree, 0); }
  const action_tree& tree() const { return m_tree; }
  const point_numbers* streamed_points() const { return m_streamed ? &m_points : nullptr; }

 private:
  enum class points_state : std::uint8_t { none, in_array, in_point };

  // A scalar value in the open container.
  void add(value_kind kind, std::uint64_t bits) {
    if (m_points_state != points_state::none) points_to_tree();
    m_points_next = false;
    m_tree.add(kind, member_key(), bits);
  }
  // The key of the value that comes next: the key just read inside an
  // object, nothing inside an array.
  field member_key() {
    const field k = m_tree.innermost().kind == value_kind::object ? m_key : field::other;
    m_key = field::other;
    return k;
  }
  void points_to_tree();
  void walk(const nlohmann::json& value);

  action_tree m_tree;
  field m_key = field::other;  // the key just read
  points_state m_points_state = points_state::none;
  bool m_points_next = false;  // the key just read is the action's "points"
  bool m_streamed = false;     // the action's points are in m_points
  point_numbers m_points;
};

// The events are inline: they run for every value of the file.
inline void action_builder::key(const char* name, std::size_t length) {
  m_key = field_of(name, length);
  m_points_next = m_tree.depth() == 1 && m_key == field::points;
  if (!m_points_next) return;
  // A repeated "points" replaces the earlier one, streamed or in the tree.
  m_streamed = false;
  for (std::uint32_t at = 1; at < m_tree.node_count(); at = m_tree.node(at).end)
    if (m_tree.node(at).key == field::points) m_tree.forget_root_member(at);
}

inline void action_builder::floating(double value) {
  if (m_points_state == points_state::in_point && m_points.add(value)) return;
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  add(value_kind::floating, bits);
}

inline void action_builder::string(const char* text, std::size_t length) {
  if (m_points_state != points_state::none) points_to_tree();
  m_points_next = false;
  m_tree.add_string(member_key(), text, length);
}

inline void action_builder::open(bool object) {
  if (m_points_state == points_state::in_array && !object) {
    m_points_state = points_state::in_point;
    m_points.begin_point();
    return;
  }
  if (m_points_state != points_state::none) points_to_tree();
  if (m_points_next && !object) {
    // The action's "points": collected as numbers, not as tree nodes.
    m_points_next = false;
    m_key = field::other;
    m_points.clear();
    m_streamed = true;
    m_points_state = points_state::in_array;
    return;
  }
  m_points_next = false;
  m_tree.begin(object ? value_kind::object : value_kind::array, member_key());
}

inline bool action_builder::close() {
  if (m_points_state == points_state::in_point) {
    if (m_points.size_of(m_points.point_count() - 1) >= 2) {
      m_points_state = points_state::in_array;
      return false;
    }
    points_to_tree();  // a point of fewer than 2 numbers: the action's checks say so
  } else if (m_points_state == points_state::in_array) {
    m_points_state = points_state::none;
    return false;
  }
  m_tree.finish();
  return !m_tree.open();
}

}  // namespace tvk3_plot
