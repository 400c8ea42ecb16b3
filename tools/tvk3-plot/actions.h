// The picture file's drawing actions, checked one by one as they are read and
// then run against the device's action table as the host's renderer would
// send them.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "host/renderer.h"

namespace tvk3_plot {

// One checked action, ready to run against a device.
using prepared_action = std::function<void(HT_Renderer_Data&)>;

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
  bool add(const nlohmann::json& number);
  std::size_t point_count() const { return m_sizes.size(); }
  std::size_t size_of(std::size_t point) const { return m_sizes[point]; }
  // Coordinate `index` of all points in order, as the JSON number it was.
  nlohmann::json coordinate(std::size_t index) const;

 private:
  enum class kind : std::uint8_t { integer, unsigned_integer, floating };
  std::vector<std::uint64_t> m_bits;
  std::vector<kind> m_kinds;
  std::vector<std::uint8_t> m_sizes;  // coordinates per point
};

// Checks one action's fields and prepares it; throws usage_error naming the
// action (`where`, e.g. "picture 1, action 3") when it is unknown or its
// fields are unusable. `streamed_points`, when given, is the action's
// "points", which `action` then does not hold.
prepared_action prepare_action(const nlohmann::json& action, const std::string& where,
                               const point_numbers* streamed_points = nullptr);

}  // namespace tvk3_plot
