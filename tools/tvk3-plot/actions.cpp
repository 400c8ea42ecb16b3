// Checking picture-file actions one at a time and turning them into host
// drawing actions.
#include "actions.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

#include "action_builder.h"
#include "action_fields.h"
#include "image_actions.h"
#include "usage_error.h"
#include "host/actions.h"
#include "host/rendition.h"

namespace tvk3_plot {
namespace {

// Turns one action's tree of values into a prepared_action and later sends that to the device's
// drawing calls. Preparation reads the "op", obtains the rendition, then reads the fields that the
// operation needs, with unusable input ending in a usage_error that names the action. Points come
// either from the tree or from the numbers collected while streaming, and both routes fill the
// same vectors. A rendition_memo lets consecutive actions with an equal "rendition" share one
// object. The kind is set last, so a prepared_action becomes runnable only after its fields were
// read.
struct reader : action_fields {
  // Null when the points are to be read from the action's own tree; otherwise borrowed from the
  // caller, who must keep it alive while the action is prepared.
  const point_numbers* streamed = nullptr;

  void points(const value_ref& v, std::string_view key, std::vector<HT_DCI_Point>& out) const {
    if (!v.is_array()) wrong(key, "an array of points");
    // Clearing keeps the vector's capacity, so an output reused from action to action allocates
    // only when it has to grow.
    out.clear();
    out.reserve(v.size());
    for (const value_ref p : v) out.push_back(point(p, key));
  }
  void float_points(const value_ref& v, std::string_view key, std::vector<HT_Point>& out) const {
    if (!v.is_array()) wrong(key, "an array of points");
    out.clear();
    out.reserve(v.size());
    for (const value_ref p : v) out.push_back(float_point(p, key));
  }
  // The same two from points the streaming reader collected: only the
  // numbers can be wrong there, and they are checked as above, in order.
  void points(const point_numbers& v, std::string_view key, std::vector<HT_DCI_Point>& out) const {
    // Resizing without clearing is enough, because the loop assigns x, y and z of every point,
    // including those left from an earlier action.
    out.resize(v.point_count());
    std::size_t next = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
      HT_DCI_Point& p = out[i];
      p.x = coordinate(v, next++, key);
      p.y = coordinate(v, next++, key);
      // The coordinates lie in one flat run, so next may move on a third time only for a point
      // that has a z. With sizes 2 and 3, the first point takes coordinates 0 and 1 and the second
      // takes 2, 3 and 4. A missing z becomes 0.
      p.z = v.size_of(i) == 3 ? coordinate(v, next++, key) : 0;
    }
  }
  // Takes the quick path for integers in the 32-bit range. Any other number, such as 2147483648 or
  // 1.5, is put into a tree of one node and handed to integer(), so the decision and the message
  // are the same as for a value read from a tree.
  std::int32_t coordinate(const point_numbers& v, std::size_t index, std::string_view key) const {
    std::int32_t value;
    if (v.int32_coordinate(index, value)) return value;
    action_tree one;
    v.add_coordinate(one, index);
    return integer(value_ref(one, 0), key);
  }
  void float_points(const point_numbers& v, std::string_view key, std::vector<HT_Point>& out) const {
    out.resize(v.point_count());
    std::size_t next = 0;
    // One tree serves all coordinates. It is cleared before each number, which puts the new node
    // at index 0, where the value_ref looks for it.
    action_tree one;
    const auto single_at = [&](std::size_t index) {
      one.clear();
      v.add_coordinate(one, index);
      return single(value_ref(one, 0), key);
    };
    for (std::size_t i = 0; i < out.size(); ++i) {
      HT_Point& p = out[i];
      p.x = single_at(next++);
      p.y = single_at(next++);
      p.z = v.size_of(i) == 3 ? single_at(next++) : 0.0f;
    }
  }
  // The action's "points", streamed or in the action.
  void action_points(const value_ref& action, std::vector<HT_DCI_Point>& out) const {
    // Streamed points go first because the tree then holds no "points", and need() would look for
    // them in vain.
    if (streamed)
      points(*streamed, "points", out);
    else
      points(need(action, field::points), "points", out);
  }
  void action_float_points(const value_ref& action, std::vector<HT_Point>& out) const {
    if (streamed)
      float_points(*streamed, "points", out);
    else
      float_points(need(action, field::points), "points", out);
  }

  // The action's rendition, shared with the action before when the memo
  // holds the same.
  HT_Smart_Pointer<HT_Rendition> rendition(const value_ref& action, const action_tree& tree,
                                           rendition_memo* memo) const {
    const std::optional<value_ref> given = action.find(field::rendition);
    if (memo) {
      // A hit skips the checks too: an equal value already passed them when the kept rendition was
      // built.
      if (HT_Smart_Pointer<HT_Rendition> kept = memo->find(given, tree); kept.get()) return kept;
    }
    HT_Smart_Pointer<HT_Rendition> r =
        given ? rendition_of(*given) : HT_Smart_Pointer<HT_Rendition>(new HT_Rendition());
    // Reached only once the rendition is built, so one that throws on the way never enters the
    // memo.
    if (memo) memo->keep(given, tree, r);
    return r;
  }
  // Sets only the fields that are present; the others stay as a new HT_Rendition has them. The
  // fields are checked in the order written here, not the file's order, which decides the one
  // reported when several are wrong.
  HT_Smart_Pointer<HT_Rendition> rendition_of(const value_ref& o) const {
    HT_Smart_Pointer<HT_Rendition> r(new HT_Rendition());
    if (!o.is_object()) wrong("rendition", "an object");
    if (const auto v = o.find(field::color)) r->set_color(color(*v, "rendition.color"), true);
    if (const auto v = o.find(field::index)) r->set_color_index(integer(*v, "rendition.index"));
    if (const auto v = o.find(field::contrast_color)) r->set_contrast_color(color(*v, "rendition.contrast_color"));
    if (const auto v = o.find(field::contrast_index)) r->set_contrast_index(integer(*v, "rendition.contrast_index"));
    if (const auto v = o.find(field::line_weight)) r->set_line_weight(integer(*v, "rendition.line_weight"));
    if (const auto e = o.find(field::line_ends)) {
      // The size must be checked before the elements are read, since operator[] does no check of
      // its own and would walk past the array.
      if (!e->is_array() || e->size() != 2) wrong("rendition.line_ends", "[start, end]");
      r->set_line_ends(integer((*e)[0], "rendition.line_ends"), integer((*e)[1], "rendition.line_ends"));
    }
    if (const auto v = o.find(field::line_join)) r->set_line_join(integer(*v, "rendition.line_join"));
    if (const auto v = o.find(field::line_pattern)) r->set_line_pattern(integer(*v, "rendition.line_pattern"));
    if (const auto v = o.find(field::pattern_flag)) {
      const int flag = integer(*v, "rendition.pattern_flag");
      // The range is checked before the cast, which would otherwise wrap silently: 256 would
      // become 0.
      if (flag < 0 || flag > 255) wrong("rendition.pattern_flag", "a byte (0 to 255)");
      r->set_line_pattern_flag(static_cast<std::uint8_t>(flag));
    }
    if (const auto v = o.find(field::pattern_scale))
      r->set_line_pattern_scale(single(*v, "rendition.pattern_scale"));
    if (const auto v = o.find(field::fill_pattern)) r->set_fill_pattern(integer(*v, "rendition.fill_pattern"));
    if (const auto v = o.find(field::fill_flags)) r->set_fill_flags(integer(*v, "rendition.fill_flags"));
    if (const auto v = o.find(field::contour_clip)) {
      HT_Smart_Pointer<HT_Contour_Set_Data> clip(new HT_Contour_Set_Data());
      // The file gives a single ring of points, which becomes the only contour of the set.
      clip->contours.emplace_back();
      float_points(*v, "rendition.contour_clip", clip->contours.front());
      if (clip->contours.front().size() < 3) wrong("rendition.contour_clip", "at least 3 points");
      r->set_contour_clip(clip.get());
    }
    return r;
  }
};

// An optional override colour of polygons, dots and arcs.
std::optional<HT_RGB32> optional_color(const reader& in, const value_ref& action) {
  if (const auto v = action.find(field::color)) return in.color(*v, "color");
  return std::nullopt;
}

// The operations, picked by the op's length and first byte.
enum class operation : std::uint8_t { unknown, polyline, polygon, polytriangle, dot, arc, image, shared_image };
// Length and first byte leave one candidate, and the full comparison at the end confirms it. "dab"
// has the length and first byte of "dot", so it is tried as dot and then rejected as unknown. The
// cases that read op[0] have a length of 3 or 12, so that byte exists.
operation operation_of(std::string_view op) {
  operation o = operation::unknown;
  std::string_view name;
  switch (op.size()) {
    case 3: o = op[0] == 'd' ? operation::dot : operation::arc; name = op[0] == 'd' ? "dot" : "arc"; break;
    case 5: o = operation::image; name = "image"; break;
    case 7: o = operation::polygon; name = "polygon"; break;
    case 8: o = operation::polyline; name = "polyline"; break;
    case 12:
      o = op[0] == 'p' ? operation::polytriangle : operation::shared_image;
      name = op[0] == 'p' ? "polytriangle" : "shared_image";
      break;
    default: return operation::unknown;
  }
  return op == name ? o : operation::unknown;
}

}  // namespace

// Changes nothing in the prepared action, so it can be run more than once. The kind alone decides
// which members are read; others may still hold data of an earlier action.
void prepared_action::operator()(HT_Renderer_Data& d) const {
  HT_Rendition* const r = m_rendition.get();
  // Null stands for no override colour. Otherwise it points into this object, not to a copy.
  const HT_RGB32* const color = m_color ? &*m_color : nullptr;
  switch (m_kind) {
    case kind::none: break;
    case kind::polyline:
      HD_Action_DCI_Polyline(&d, r, static_cast<int>(m_points.size()), m_points.data());
      break;
    case kind::polygon:
      HD_Action_DCI_Polygon(&d, r, static_cast<int>(m_points.size()), m_points.data(), color);
      break;
    case kind::float_polygon:
      HD_Action_DC_Polygon(&d, r, static_cast<int>(m_float_points.size()), m_float_points.data(), color);
      break;
    case kind::polytriangle:
      HD_Action_DCI_Polytriangle(&d, r, static_cast<int>(m_points.size()), m_points.data());
      break;
    case kind::dot: HD_Action_DCI_Dot(&d, r, &m_point, color); break;
    case kind::arc:
      HD_Action_DCI_Elliptical_Arc(&d, r, &m_point, &m_radii, m_start, m_end, m_rotation, color);
      break;
    case kind::other: m_other(d); break;
  }
}

std::string action_place::text() const {
  std::string t(m_picture);
  // "picture 1" with number 3 gives "picture 1, action 3"; with number 0 the first part stands
  // alone.
  if (m_action_number > 0) t.append(", action ").append(std::to_string(m_action_number));
  return t;
}

HT_Smart_Pointer<HT_Rendition> rendition_memo::find(const std::optional<value_ref>& given,
                                                    const action_tree& tree) const {
  // An action without a "rendition" matches only a kept default. An empty "rendition" object
  // counts as given and doesn't match it.
  if (!m_kept || m_given != given.has_value()) return {};
  // Members are compared in file order, so the same fields in another order count as different.
  // That costs only a rebuild.
  if (given && !tree.same_value(given->index(), m_value, 0)) return {};
  return m_rendition;
}

void rendition_memo::keep(const std::optional<value_ref>& given, const action_tree& tree,
                          const HT_Smart_Pointer<HT_Rendition>& rendition) {
  m_kept = true;
  m_given = given.has_value();
  // The value is copied because the action's tree is cleared and refilled for the next action,
  // while the memo must still compare against this one.
  if (given)
    m_value.copy_value(tree, given->index());
  else
    m_value.clear();
  m_rendition = rendition;
}

// Stores the double's bit pattern instead of converting it, so add_coordinate can give back
// exactly the same number.
bool point_numbers::add(double number) {
  std::uint64_t bits;
  std::memcpy(&bits, &number, sizeof bits);
  return add(bits, kind::floating);
}

void point_numbers::add_coordinate(action_tree& tree, std::size_t index) const {
  const std::uint64_t bits = m_bits[index];
  switch (m_kinds[index]) {
    case kind::unsigned_integer: tree.add_unsigned(field::other, bits); return;
    case kind::integer: tree.add_integer(field::other, static_cast<std::int64_t>(bits)); return;
    // The bits are already those of a double, so they go in directly; add_floating would expect
    // the number itself.
    case kind::floating: tree.add(value_kind::floating, field::other, bits); return;
  }
}

void prepare_action_into(prepared_action& out, const value_ref& action, const action_place& where,
                         const point_numbers* streamed_points, rendition_memo* memo) {
  const reader in{{where}, streamed_points};
  // Set before anything can throw: if the preparation fails, out tests false and running it does
  // nothing, though other members may already have changed.
  out.m_kind = prepared_action::kind::none;
  if (out.m_other) out.m_other = nullptr;  // lets go of the image action before
  const std::optional<value_ref> op_field = action.find(field::op);
  if (!op_field || !op_field->is_string())
    throw usage_error{where.text() + ": every action needs a string \"op\""};
  // A view into the tree's text, valid only while the tree stays unchanged.
  const std::string_view op = op_field->as_string();
  const action_tree& tree = action.tree();
  // Done for every operation and before the op is looked up, so a bad rendition is reported ahead
  // of an unknown op.
  out.m_rendition = in.rendition(action, tree, memo);
  // Since out is reused, a colour left from the action before would otherwise remain in it.
  out.m_color.reset();

  switch (operation_of(op)) {
    case operation::polyline:
      in.action_points(action, out.m_points);
      out.m_kind = prepared_action::kind::polyline;
      return;
    case operation::polygon: {
      out.m_color = optional_color(in, action);
      // The flag picks the vector and the drawing call: true reads floating-point points, while
      // false or no flag reads integer points.
      const auto is_float = action.find(field::float_flag);
      if (is_float && in.boolean(*is_float, "float")) {
        in.action_float_points(action, out.m_float_points);
        out.m_kind = prepared_action::kind::float_polygon;
        return;
      }
      in.action_points(action, out.m_points);
      out.m_kind = prepared_action::kind::polygon;
      return;
    }
    case operation::polytriangle:
      in.action_points(action, out.m_points);
      out.m_kind = prepared_action::kind::polytriangle;
      return;
    case operation::dot:
      out.m_point = in.point(in.need(action, field::point), "point");
      out.m_color = optional_color(in, action);
      out.m_kind = prepared_action::kind::dot;
      return;
    case operation::arc: {
      out.m_point = in.point(in.need(action, field::center), "center");
      out.m_radii = in.point(in.need(action, field::radii), "radii");
      out.m_start = in.number(in.need(action, field::start), "start");
      out.m_end = in.number(in.need(action, field::end), "end");
      const auto rotation = action.find(field::rotation);
      // Only the rotation may be left out, and then counts as 0; center, radii, start and end are
      // asked for through need().
      out.m_rotation = rotation ? in.number(*rotation, "rotation") : 0.0;
      out.m_color = optional_color(in, action);
      out.m_kind = prepared_action::kind::arc;
      return;
    }
    case operation::image:
    case operation::shared_image: {
      const HT_Smart_Pointer<HT_Rendition> r = out.m_rendition;
      // Both image operations share this case, so the comparison tells the callee which of the two
      // it has. The result is kept as a function that runs when the action is drawn.
      out.m_other = prepare_image_action(action, op == "image", where, r);
      out.m_kind = prepared_action::kind::other;
      return;
    }
    case operation::unknown: break;
  }
  // Only an unknown operation gets here, as the other cases return.
  throw usage_error{where.text() + ": unknown action \"" + std::string(op) + "\""};
}

// Builds the tree from the JSON value and then takes the same path as the streaming reader. The
// builder must live until the preparation is done, and without a memo the rendition is built for
// this action alone.
prepared_action prepare_action(const nlohmann::json& action, const action_place& where) {
  action_builder builder;
  builder.from_json(action);
  prepared_action out;
  prepare_action_into(out, builder.action(), where, builder.streamed_points());
  return out;
}

}  // namespace tvk3_plot
