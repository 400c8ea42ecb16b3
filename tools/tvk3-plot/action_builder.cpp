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
