// Building one action from the parser's events (see action_builder.h).
#include "action_builder.h"

namespace tvk3_plot {

void action_builder::begin(bool object) {
  m_streamed = false;
  m_points_state = points_state::none;
  m_points_next = false;
  m_key = field::other;
  m_tree.clear();
  m_tree.begin(object ? value_kind::object : value_kind::array, field::other);
}

void action_builder::key(const char* name, std::size_t length) {
  m_key = field_of(name, length);
  m_points_next = m_tree.depth() == 1 && m_key == field::points;
  if (!m_points_next) return;
  // A repeated "points" replaces the earlier one, streamed or in the tree.
  m_streamed = false;
  for (std::uint32_t at = 1; at < m_tree.node_count(); at = m_tree.node(at).end)
    if (m_tree.node(at).key == field::points) m_tree.node(at).key = field::other;
}

void action_builder::floating(double value) {
  if (m_points_state == points_state::in_point && m_points.add(value)) return;
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  add(value_kind::floating, bits);
}

void action_builder::string(const char* text, std::size_t length) {
  if (m_points_state != points_state::none) points_to_tree();
  m_points_next = false;
  m_tree.add_string(member_key(), text, length);
}

void action_builder::open(bool object) {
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

bool action_builder::close() {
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

// Something in the streamed points is not a point of 2 or 3 numbers: the
// points so far become nodes of the tree, and building goes on as for any
// other field (inside the point begun last, when one is open), so that the
// action's checks report it as always.
void action_builder::points_to_tree() {
  const bool in_point = m_points_state == points_state::in_point;
  m_points_state = points_state::none;
  m_streamed = false;
  m_tree.begin(value_kind::array, field::points);
  std::size_t next = 0;
  for (std::size_t i = 0; i < m_points.point_count(); ++i) {
    m_tree.begin(value_kind::array, field::other);
    for (std::size_t k = 0; k < m_points.size_of(i); ++k) m_points.add_coordinate(m_tree, next++);
    if (!in_point || i + 1 < m_points.point_count()) m_tree.finish();
  }
  m_points.clear();
}

void action_builder::from_json(const nlohmann::json& action) {
  m_streamed = false;
  m_points_state = points_state::none;
  m_points_next = false;
  m_key = field::other;
  m_tree.clear();
  walk(action);
}

void action_builder::walk(const nlohmann::json& value) {
  using json = nlohmann::json;
  switch (value.type()) {
    case json::value_t::object:
      if (m_tree.empty())
        begin(true);
      else
        open(true);
      for (auto it = value.begin(); it != value.end(); ++it) {
        key(it.key().data(), it.key().size());
        walk(it.value());
      }
      close();
      return;
    case json::value_t::array:
      if (m_tree.empty())
        begin(false);
      else
        open(false);
      for (const json& element : value) walk(element);
      close();
      return;
    case json::value_t::boolean:
      if (m_tree.empty()) break;
      boolean(value.get<bool>());
      return;
    case json::value_t::number_integer:
      if (m_tree.empty()) break;
      integer(value.get<std::int64_t>());
      return;
    case json::value_t::number_unsigned:
      if (m_tree.empty()) break;
      unsigned_integer(value.get<std::uint64_t>());
      return;
    case json::value_t::number_float:
      if (m_tree.empty()) break;
      floating(value.get<double>());
      return;
    case json::value_t::string: {
      if (m_tree.empty()) break;
      const auto& text = value.get_ref<const std::string&>();
      string(text.data(), text.size());
      return;
    }
    default:
      if (m_tree.empty()) break;
      null();
      return;
  }
  // A whole action that is a scalar: a node of its own, which no check takes.
  m_tree.add(value_kind::null, field::other, 0);
}

}  // namespace tvk3_plot
