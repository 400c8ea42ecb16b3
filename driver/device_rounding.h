// Rounding of floating-point device values to integers: add 0.5 and truncate
// toward zero for values of 0 or more, subtract 0.499999 and truncate toward
// zero for negative ones. Values outside the 32-bit range are clamped first
// and NaN counts as 0, so no conversion is ever undefined.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace tvk3 {

// Truncation toward zero with clamping to the 32-bit range (NaN gives 0).
inline std::int32_t clamp_truncate(double value) {
  if (std::isnan(value)) return 0;
  constexpr double lo = static_cast<double>(std::numeric_limits<std::int32_t>::min());
  constexpr double hi = static_cast<double>(std::numeric_limits<std::int32_t>::max());
  if (value <= lo) return std::numeric_limits<std::int32_t>::min();
  if (value >= hi) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(value);
}

// Single-precision rounding, as the host's device values are single precision.
inline std::int32_t round_device(float value) {
  if (std::isnan(value)) return 0;
  if (value >= 0) return clamp_truncate(static_cast<double>(value + 0.5f));
  return clamp_truncate(static_cast<double>(value - 0.499999f));
}

}  // namespace tvk3
