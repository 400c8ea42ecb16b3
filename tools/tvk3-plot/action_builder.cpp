// Building one action from the parser's events, reusing the previous one.
#include "action_builder.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace tvk3_plot {
namespace {

// Room reserved in each new array of an action: a point or a colour.
constexpr std::size_t small_array = 4;
// Objects of up to this many members are looked along, not searched.
constexpr std::size_t few_members = 8;

}  // namespace

void action_builder::begin(bool object) {
  m_streamed = false;
  m_points_state = points_state::none;
  m_points_next = false;
  m_member = nullptr;
  m_touched.clear();
  if (object ? !m_value.is_object() : !m_value.is_array())
    m_value = object ? json::object() : json::array();
  m_frames.push_back({&m_value, 0, 0});
}

void action_builder::begin_scalar(json value) {
  m_streamed = false;
  m_value = std::move(value);
}

void action_builder::key(const std::string& name) {
  // The action's own "points" are placed when their value shows what they are.
  m_points_next = m_frames.size() == 1 && name == "points";
  if (m_points_next) {
    m_streamed = false;  // a repeated key replaces the earlier value
    m_member = nullptr;
    return;
  }
  m_member = &member(m_frames.back().value->get_ref<json::object_t&>(), name);
  touch(m_member);
}

action_builder::json& action_builder::member(json::object_t& members, const std::string& name) {
  // An action's objects hold a few members: a look along them, comparing
  // lengths first, is cheaper than a search of the tree.
  if (members.size() <= few_members) {
    for (auto& [key, value] : members)
      if (key.size() == name.size() && key == name) return value;
    return members[name];
  }
  const auto found = members.find(name);
  return found != members.end() ? found->second : members[name];
}

void action_builder::touch(json* member) {
  for (std::size_t i = m_frames.back().touched_from; i < m_touched.size(); ++i)
    if (m_touched[i] == member) return;
  m_touched.push_back(member);
}

action_builder::json* action_builder::slot() {
  frame& f = m_frames.back();
  if (f.value->is_array()) {
    auto& elements = f.value->get_ref<json::array_t&>();
    if (f.next == elements.size()) elements.emplace_back();
    return &elements[f.next++];
  }
  if (!m_member) {  // the action's "points", given as something else than an array
    m_member = &f.value->get_ref<json::object_t&>()["points"];
    touch(m_member);
  }
  return m_member;
}

void action_builder::scalar(json::string_t& value) {
  if (m_points_state != points_state::none) points_to_json();
  m_points_next = false;
  json* s = slot();
  if (s->is_string())
    s->get_ref<json::string_t&>() = value;
  else
    *s = value;
}

void action_builder::scalar(json value) {
  // Numbers come through number(); a value that reaches here is no coordinate.
  if (m_points_state != points_state::none) points_to_json();
  m_points_next = false;
  *slot() = std::move(value);
}

void action_builder::open(bool object) {
  if (m_points_state == points_state::in_array && !object) {
    m_points_state = points_state::in_point;
    m_points.begin_point();
    return;
  }
  if (m_points_state != points_state::none) points_to_json();
  if (m_points_next && !object) {
    // The action's "points": collected as numbers, not as JSON values.
    m_points_next = false;
    auto& members = m_frames.back().value->get_ref<json::object_t&>();
    if (const auto earlier = members.find("points"); earlier != members.end()) {
      m_touched.erase(std::remove(m_touched.begin(), m_touched.end(), &earlier->second),
                      m_touched.end());
      members.erase(earlier);
    }
    m_points.clear();
    m_streamed = true;
    m_points_state = points_state::in_array;
    return;
  }
  m_points_next = false;
  open_in(slot(), object);
}

void action_builder::open_in(json* s, bool object) {
  if (object ? !s->is_object() : !s->is_array()) {
    *s = object ? json::object() : json::array();
    if (!object) s->get_ref<json::array_t&>().reserve(small_array);
  }
  m_frames.push_back({s, 0, m_touched.size()});
}

bool action_builder::close() {
  if (m_points_state == points_state::in_point) {
    if (m_points.size_of(m_points.point_count() - 1) >= 2) {
      m_points_state = points_state::in_array;
      return false;
    }
    points_to_json();  // a point of fewer than 2 numbers: the action's checks say so
  } else if (m_points_state == points_state::in_array) {
    m_points_state = points_state::none;
    return false;
  }
  close_frame();
  return m_frames.empty();
}

void action_builder::close_frame() {
  const frame f = m_frames.back();
  m_frames.pop_back();
  if (f.value->is_array()) {
    auto& elements = f.value->get_ref<json::array_t&>();
    if (f.next < elements.size())
      elements.erase(elements.begin() + static_cast<std::ptrdiff_t>(f.next), elements.end());
    return;
  }
  // Members left from the previous action that this one did not give go.
  auto& members = f.value->get_ref<json::object_t&>();
  if (m_touched.size() - f.touched_from < members.size()) {
    const auto given = [&](const json* member) {
      for (std::size_t i = f.touched_from; i < m_touched.size(); ++i)
        if (m_touched[i] == member) return true;
      return false;
    };
    for (auto it = members.begin(); it != members.end();)
      it = given(&it->second) ? std::next(it) : members.erase(it);
  }
  m_touched.resize(f.touched_from);
}

// Something in the streamed points is not a point of 2 or 3 numbers: the
// points so far become JSON values in the action, and building goes on as for
// any other field, so that the action's checks report it as always.
void action_builder::points_to_json() {
  json points = json::array();
  std::size_t next = 0;
  for (std::size_t i = 0; i < m_points.point_count(); ++i) {
    json point = json::array();
    for (std::size_t k = 0; k < m_points.size_of(i); ++k)
      point.push_back(m_points.coordinate(next++));
    points.push_back(std::move(point));
  }
  const bool in_point = m_points_state == points_state::in_point;
  m_points_state = points_state::none;
  m_streamed = false;
  m_points.clear();
  json* member = &m_frames.back().value->get_ref<json::object_t&>()["points"];
  touch(member);
  *member = std::move(points);
  m_frames.push_back({member, member->size(), 0});
  if (in_point) {
    json& last = member->back();
    m_frames.push_back({&last, last.size(), 0});
  }
}

}  // namespace tvk3_plot
