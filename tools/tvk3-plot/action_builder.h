// Builds one picture-file action from the parser's events: the action as a
// JSON value, except for its "points", which are collected as plain numbers
// while every point is an array of 2 or 3 numbers. The value of the previous
// action is reused: members and elements are overwritten in place and what is
// left over is removed when its array or object closes, so that the usual
// action of the same shape as the one before costs no allocation. The result
// is the value the whole-document parser would have built (a repeated key
// keeps its last value). Not thread-safe; one action at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "actions.h"

namespace tvk3_plot {

class action_builder {
 public:
  using json = nlohmann::json;

  // True between the opening and the closing bracket of an action.
  bool building() const { return !m_frames.empty(); }

  // The action's own array or object opens.
  void begin(bool object);
  // An action that is a scalar: nothing to build, only to be refused.
  void begin_scalar(json value);

  // Events inside the action.
  void key(const std::string& name);
  void scalar(json::string_t& value);  // the text is copied, not taken
  void scalar(json value);             // any other scalar
  // A number: straight into the streamed points when it is a coordinate.
  template <class Number>
  void number(Number value) {
    if (m_points_state == points_state::in_point && m_points.add(value)) return;
    scalar(json(value));
  }
  void open(bool object);
  // Returns true when the action itself closed.
  bool close();

  // The finished action and its streamed points (null when the points, if
  // any, are in the value).
  const json& action() const { return m_value; }
  const point_numbers* streamed_points() const { return m_streamed ? &m_points : nullptr; }

 private:
  struct frame {
    json* value;                   // the open array or object
    std::size_t next = 0;          // arrays: the index of the next element
    std::size_t touched_from = 0;  // objects: where its members given so far begin in m_touched
  };
  enum class points_state : std::uint8_t { none, in_array, in_point };

  // The slot the next value goes into: the next element, or the member of the key.
  json* slot();
  // The member `name` of an object, added (null) when it has none.
  static json& member(json::object_t& members, const std::string& name);
  void touch(json* member);
  void open_in(json* slot, bool object);
  void close_frame();
  void points_to_json();

  json m_value;                  // the action, kept for the next one
  std::vector<frame> m_frames;   // its open arrays and objects
  std::vector<json*> m_touched;  // members given in the open objects
  json* m_member = nullptr;      // the member of the key just read; null for the action's "points"

  points_state m_points_state = points_state::none;
  bool m_points_next = false;  // the key just read is the action's "points"
  bool m_streamed = false;     // the action's points are in m_points
  point_numbers m_points;
};

}  // namespace tvk3_plot
