// The picture file's drawing actions, checked one by one as they are read and
// then run against the device's action table as the host's renderer would
// send them.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "action_tree.h"
#include "host/renderer.h"
#include "host/rendition.h"
#include "host/smart_pointer.h"
#include "host/types.h"

namespace tvk3_plot {

// One checked action, ready to run against a device. The drawing actions
// hold their numbers and points themselves, so that the reader can prepare
// each action into the same object and reuse its room (no allocation for the
// usual action); a copy holds its own. The image actions are a function.
class prepared_action {
 public:
  enum class kind : std::uint8_t { none, polyline, polygon, float_polygon, polytriangle, dot, arc, other };

  void operator()(HT_Renderer_Data& device) const;
  explicit operator bool() const { return m_kind != kind::none; }

  // Filled by the preparation (prepare_action_into); m_other runs the
  // image actions.
  kind m_kind = kind::none;
  HT_Smart_Pointer<HT_Rendition> m_rendition;
  std::vector<HT_DCI_Point> m_points;
  std::vector<HT_Point> m_float_points;
  HT_DCI_Point m_point, m_radii;  // dot: the point; arc: the centre and the radii
  double m_start = 0, m_end = 0, m_rotation = 0;
  std::optional<HT_RGB32> m_color;
  std::function<void(HT_Renderer_Data&)> m_other;
};

// The "points" of an action as the streaming reader collects them when every
// point is an array of 2 or 3 numbers: each coordinate the number the file
// gave, 9 bytes instead of a JSON value per point, so that a polyline of
// millions of points stays small. Kept by the reader and reused.
class point_numbers {
 public:
  void clear() {
    m_bits.clear();
    m_kinds.clear();
    m_sizes.clear();
  }
  void begin_point() { m_sizes.push_back(0); }
  // A coordinate of the point begun last; false when the point holds 3 already.
  bool add(std::int64_t number) { return add(static_cast<std::uint64_t>(number), kind::integer); }
  bool add(std::uint64_t number) { return add(number, kind::unsigned_integer); }
  bool add(double number);
  std::size_t point_count() const { return m_sizes.size(); }
  std::size_t size_of(std::size_t point) const { return m_sizes[point]; }
  // Coordinate `index` of all points in order, added to the tree as the
  // number it was.
  void add_coordinate(action_tree& tree, std::size_t index) const;
  // The same when it is an integer in the 32-bit range (the usual case, which
  // needs no JSON value to check); false otherwise.
  bool int32_coordinate(std::size_t index, std::int32_t& value) const {
    const std::uint64_t bits = m_bits[index];
    const kind k = m_kinds[index];
    const bool fits = k == kind::unsigned_integer
                          ? bits <= 0x7fffffffu
                          : k == kind::integer &&
                                static_cast<std::int64_t>(bits) >= -0x80000000LL &&
                                static_cast<std::int64_t>(bits) <= 0x7fffffffLL;
    if (fits) value = static_cast<std::int32_t>(static_cast<std::int64_t>(bits));
    return fits;
  }

 private:
  enum class kind : std::uint8_t { integer, unsigned_integer, floating };
  bool add(std::uint64_t bits, kind k) {
    std::uint8_t& size = m_sizes.back();
    if (size == 3) return false;
    ++size;
    m_bits.push_back(bits);
    m_kinds.push_back(k);
    return true;
  }
  std::vector<std::uint64_t> m_bits;
  std::vector<kind> m_kinds;
  std::vector<std::uint8_t> m_sizes;  // coordinates per point
};

// Names an action in messages ("<file>: picture P, action A"). The text is
// only made when a message needs it, not for every action read. The texts it
// is made from stay the caller's and must outlive it.
class action_place {
 public:
  // A place given whole, e.g. "picture 1, action 3".
  action_place(const char* whole) : m_picture(whole) {}
  action_place(const std::string& whole) : m_picture(whole) {}
  // "<picture>, action <number>".
  action_place(std::string_view picture, long action_number)
      : m_picture(picture), m_action_number(action_number) {}

  std::string text() const;

 private:
  std::string_view m_picture;
  long m_action_number = 0;  // 0: the picture part is the whole text
};

// The rendition of the action prepared last, kept so that the next action
// whose "rendition" is the same value (the usual case: a drawing changes
// colour now and then, not every action) shares it instead of building and
// checking its own.
class rendition_memo {
 public:
  // The kept rendition when `given` (the action's "rendition", nothing when
  // it has none) is the same as the one it was built from; empty otherwise.
  HT_Smart_Pointer<HT_Rendition> find(const std::optional<value_ref>& given,
                                      const action_tree& tree) const;
  void keep(const std::optional<value_ref>& given, const action_tree& tree,
            const HT_Smart_Pointer<HT_Rendition>& rendition);

 private:
  bool m_kept = false;
  bool m_given = false;  // the kept one came from a "rendition" (not the default)
  action_tree m_value;   // that "rendition"
  HT_Smart_Pointer<HT_Rendition> m_rendition;
};

// Checks one action's fields (`action`, the root of its tree) and prepares
// it into `out`, reusing its room; throws usage_error naming the action
// (`where`, e.g. "picture 1, action 3") when it is unknown or its fields are
// unusable. `streamed_points`, when given, is the action's "points", which
// the tree then does not hold. `memo`, when given, carries the rendition
// from one action to the next.
void prepare_action_into(prepared_action& out, const value_ref& action, const action_place& where,
                         const point_numbers* streamed_points = nullptr,
                         rendition_memo* memo = nullptr);

// The same for an action given as a JSON value.
prepared_action prepare_action(const nlohmann::json& action, const action_place& where);

}  // namespace tvk3_plot
