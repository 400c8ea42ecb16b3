// Checking picture-file actions one at a time and turning them into host
// drawing actions.
#include "actions.h"

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "action_fields.h"
#include "image_actions.h"
#include "usage_error.h"
#include "host/actions.h"
#include "host/rendition.h"

namespace tvk3_plot {
namespace {

using json = nlohmann::json;

// The members of an object, looked up by name. A rendition is asked for a
// dozen names and usually holds two or three: comparing lengths first is far
// cheaper than a map search for each name.
class small_object {
 public:
  explicit small_object(const json& o) : m_object(o) {
    for (auto it = o.begin(); it != o.end() && m_count < m_members.size(); ++it)
      m_members[m_count++] = {it.key(), &it.value()};
  }
  const json* operator()(std::string_view key) const {
    if (m_object.size() > m_members.size()) {
      const auto it = m_object.find(key);
      return it == m_object.end() ? nullptr : &*it;
    }
    for (std::size_t i = 0; i < m_count; ++i) {
      const std::string_view name = m_members[i].first;
      if (name.size() == key.size() && name[0] == key[0] && name == key) return m_members[i].second;
    }
    return nullptr;
  }

 private:
  const json& m_object;
  std::array<std::pair<std::string_view, const json*>, 16> m_members{};
  std::size_t m_count = 0;
};

// The same value in the same JSON types: 1 and 1.0 are not the same here, as
// the checks treat them differently, nor are 0.0 and -0.0.
bool same_value(const json& a, const json& b) {
  if (a.type() != b.type()) return false;
  switch (a.type()) {
    case json::value_t::object: {
      const auto& x = a.get_ref<const json::object_t&>();
      const auto& y = b.get_ref<const json::object_t&>();
      if (x.size() != y.size()) return false;
      for (auto i = x.begin(), k = y.begin(); i != x.end(); ++i, ++k)
        if (i->first != k->first || !same_value(i->second, k->second)) return false;
      return true;
    }
    case json::value_t::array: {
      const auto& x = a.get_ref<const json::array_t&>();
      const auto& y = b.get_ref<const json::array_t&>();
      if (x.size() != y.size()) return false;
      for (std::size_t i = 0; i < x.size(); ++i)
        if (!same_value(x[i], y[i])) return false;
      return true;
    }
    case json::value_t::number_float: {
      const double x = a.get<double>();
      const double y = b.get<double>();
      return std::memcmp(&x, &y, sizeof x) == 0;
    }
    default:
      return a == b;
  }
}

// Makes `to` a copy of `from`, overwriting it in place where both have the
// same shape (the same keys, arrays of the same length), so that keeping a
// rendition of the usual shape costs no allocation.
void copy_in_place(json& to, const json& from) {
  if (to.type() == from.type() && from.is_object() && to.size() == from.size()) {
    auto& x = to.get_ref<json::object_t&>();
    const auto& y = from.get_ref<const json::object_t&>();
    bool same_keys = true;
    auto k = y.begin();
    for (auto i = x.begin(); same_keys && i != x.end(); ++i, ++k) same_keys = i->first == k->first;
    if (same_keys) {
      k = y.begin();
      for (auto i = x.begin(); i != x.end(); ++i, ++k) copy_in_place(i->second, k->second);
      return;
    }
  } else if (to.type() == from.type() && from.is_array() && to.size() == from.size()) {
    auto& x = to.get_ref<json::array_t&>();
    const auto& y = from.get_ref<const json::array_t&>();
    for (std::size_t i = 0; i < y.size(); ++i) copy_in_place(x[i], y[i]);
    return;
  }
  to = from;
}

struct reader : action_fields {
  const point_numbers* streamed = nullptr;

  std::vector<HT_DCI_Point> points(const json& v, const std::string& key) const {
    if (!v.is_array()) wrong(key, "an array of points");
    std::vector<HT_DCI_Point> out;
    out.reserve(v.size());
    for (const json& p : v) out.push_back(point(p, key));
    return out;
  }
  // The same two from points the streaming reader collected: only the
  // numbers can be wrong there, and they are checked as above, in order.
  std::vector<HT_DCI_Point> points(const point_numbers& v, const std::string& key) const {
    std::vector<HT_DCI_Point> out(v.point_count());
    std::size_t next = 0;
    for (HT_DCI_Point& p : out) {
      const std::size_t n = v.size_of(static_cast<std::size_t>(&p - out.data()));
      p.x = coordinate(v, next++, key);
      p.y = coordinate(v, next++, key);
      if (n == 3) p.z = coordinate(v, next++, key);
    }
    return out;
  }
  std::int32_t coordinate(const point_numbers& v, std::size_t index, const std::string& key) const {
    std::int32_t value;
    return v.int32_coordinate(index, value) ? value : integer(v.coordinate(index), key);
  }
  std::vector<HT_Point> float_points(const point_numbers& v, const std::string& key) const {
    std::vector<HT_Point> out(v.point_count());
    std::size_t next = 0;
    for (HT_Point& p : out) {
      const std::size_t n = v.size_of(static_cast<std::size_t>(&p - out.data()));
      p.x = single(v.coordinate(next++), key);
      p.y = single(v.coordinate(next++), key);
      if (n == 3) p.z = single(v.coordinate(next++), key);
    }
    return out;
  }
  // The action's "points", streamed or in the action.
  std::vector<HT_DCI_Point> action_points(const json& action) const {
    return streamed ? points(*streamed, "points") : points(need(action, "points"), "points");
  }
  std::vector<HT_Point> action_float_points(const json& action) const {
    return streamed ? float_points(*streamed, "points") : float_points(need(action, "points"), "points");
  }
  std::vector<HT_Point> float_points(const json& v, const std::string& key) const {
    if (!v.is_array()) wrong(key, "an array of points");
    std::vector<HT_Point> out;
    out.reserve(v.size());
    for (const json& p : v) out.push_back(float_point(p, key));
    return out;
  }

  // The action's rendition, shared with the action before when the memo
  // holds the same.
  HT_Smart_Pointer<HT_Rendition> rendition(const json& action, rendition_memo* memo) const {
    const auto found = action.find("rendition");
    const json* given = found == action.end() ? nullptr : &*found;
    if (memo) {
      if (HT_Smart_Pointer<HT_Rendition> kept = memo->find(given); kept.get()) return kept;
    }
    HT_Smart_Pointer<HT_Rendition> r =
        given ? rendition_of(*given) : HT_Smart_Pointer<HT_Rendition>(new HT_Rendition());
    if (memo) memo->keep(given, r);
    return r;
  }
  HT_Smart_Pointer<HT_Rendition> rendition_of(const json& o) const {
    HT_Smart_Pointer<HT_Rendition> r(new HT_Rendition());
    if (!o.is_object()) wrong("rendition", "an object");
    const small_object field(o);
    if (const json* v = field("color")) r->set_color(color(*v, "rendition.color"), true);
    if (const json* v = field("index")) r->set_color_index(integer(*v, "rendition.index"));
    if (const json* v = field("contrast_color")) r->set_contrast_color(color(*v, "rendition.contrast_color"));
    if (const json* v = field("contrast_index")) r->set_contrast_index(integer(*v, "rendition.contrast_index"));
    if (const json* v = field("line_weight")) r->set_line_weight(integer(*v, "rendition.line_weight"));
    if (const json* e = field("line_ends")) {
      if (!e->is_array() || e->size() != 2) wrong("rendition.line_ends", "[start, end]");
      r->set_line_ends(integer((*e)[0], "rendition.line_ends"), integer((*e)[1], "rendition.line_ends"));
    }
    if (const json* v = field("line_join")) r->set_line_join(integer(*v, "rendition.line_join"));
    if (const json* v = field("line_pattern")) r->set_line_pattern(integer(*v, "rendition.line_pattern"));
    if (const json* v = field("pattern_flag")) {
      const int flag = integer(*v, "rendition.pattern_flag");
      if (flag < 0 || flag > 255) wrong("rendition.pattern_flag", "a byte (0 to 255)");
      r->set_line_pattern_flag(static_cast<std::uint8_t>(flag));
    }
    if (const json* v = field("pattern_scale"))
      r->set_line_pattern_scale(single(*v, "rendition.pattern_scale"));
    if (const json* v = field("fill_pattern")) r->set_fill_pattern(integer(*v, "rendition.fill_pattern"));
    if (const json* v = field("fill_flags")) r->set_fill_flags(integer(*v, "rendition.fill_flags"));
    if (const json* v = field("contour_clip")) {
      HT_Smart_Pointer<HT_Contour_Set_Data> clip(new HT_Contour_Set_Data());
      clip->contours.push_back(float_points(*v, "rendition.contour_clip"));
      if (clip->contours.front().size() < 3) wrong("rendition.contour_clip", "at least 3 points");
      r->set_contour_clip(clip.get());
    }
    return r;
  }
};

// An optional override colour of polygons, dots and arcs.
std::shared_ptr<HT_RGB32> optional_color(const reader& in, const json& action) {
  if (!action.contains("color")) return nullptr;
  return std::make_shared<HT_RGB32>(in.color(action["color"], "color"));
}

}  // namespace

std::string action_place::text() const {
  std::string t(m_picture);
  if (m_action_number > 0) t.append(", action ").append(std::to_string(m_action_number));
  return t;
}

HT_Smart_Pointer<HT_Rendition> rendition_memo::find(const json* given) const {
  if (!m_kept || m_given != (given != nullptr)) return {};
  if (given && !same_value(*given, m_value)) return {};
  return m_rendition;
}

void rendition_memo::keep(const json* given, const HT_Smart_Pointer<HT_Rendition>& rendition) {
  m_kept = true;
  m_given = given != nullptr;
  if (given)
    copy_in_place(m_value, *given);
  else
    m_value = json();
  m_rendition = rendition;
}

bool point_numbers::add(double number) {
  std::uint64_t bits;
  std::memcpy(&bits, &number, sizeof bits);
  return add(bits, kind::floating);
}

json point_numbers::coordinate(std::size_t index) const {
  const std::uint64_t bits = m_bits[index];
  switch (m_kinds[index]) {
    case kind::unsigned_integer: return json(bits);
    case kind::integer: return json(static_cast<std::int64_t>(bits));
    case kind::floating: break;
  }
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return json(d);
}

prepared_action prepare_action(const json& action, const action_place& where,
                               const point_numbers* streamed_points, rendition_memo* memo) {
  const reader in{{where}, streamed_points};
  const auto op_field = action.is_object() ? action.find("op") : action.end();
  if (op_field == action.end() || !op_field->is_string())
    throw usage_error{where.text() + ": every action needs a string \"op\""};
  const std::string& op = op_field->get_ref<const std::string&>();
  HT_Smart_Pointer<HT_Rendition> r = in.rendition(action, memo);

  if (op == "polyline") {
    return [r, pts = in.action_points(action)](HT_Renderer_Data& d) {
      HD_Action_DCI_Polyline(&d, r.get(), static_cast<int>(pts.size()), pts.data());
    };
  }
  if (op == "polygon") {
    auto color = optional_color(in, action);
    if (action.contains("float") && in.boolean(action["float"], "float")) {
      return [r, pts = in.action_float_points(action), color](HT_Renderer_Data& d) {
        HD_Action_DC_Polygon(&d, r.get(), static_cast<int>(pts.size()), pts.data(), color.get());
      };
    }
    return [r, pts = in.action_points(action), color](HT_Renderer_Data& d) {
      HD_Action_DCI_Polygon(&d, r.get(), static_cast<int>(pts.size()), pts.data(), color.get());
    };
  }
  if (op == "polytriangle") {
    return [r, pts = in.action_points(action)](HT_Renderer_Data& d) {
      HD_Action_DCI_Polytriangle(&d, r.get(), static_cast<int>(pts.size()), pts.data());
    };
  }
  if (op == "dot") {
    const HT_DCI_Point p = in.point(in.need(action, "point"), "point");
    auto color = optional_color(in, action);
    return [r, p, color](HT_Renderer_Data& d) { HD_Action_DCI_Dot(&d, r.get(), &p, color.get()); };
  }
  if (op == "arc") {
    const HT_DCI_Point center = in.point(in.need(action, "center"), "center");
    const HT_DCI_Point radii = in.point(in.need(action, "radii"), "radii");
    const double start = in.number(in.need(action, "start"), "start");
    const double end = in.number(in.need(action, "end"), "end");
    const double rotation = action.contains("rotation") ? in.number(action["rotation"], "rotation") : 0.0;
    auto color = optional_color(in, action);
    return [=](HT_Renderer_Data& d) {
      HD_Action_DCI_Elliptical_Arc(&d, r.get(), &center, &radii, start, end, rotation, color.get());
    };
  }
  if (op == "image" || op == "shared_image") return prepare_image_action(action, op, where, r);
  throw usage_error{where.text() + ": unknown action \"" + op + "\""};
}

}  // namespace tvk3_plot
