// Turning a job's numbers (doubles that may be as large as the job says) into
// integers without overflow: out-of-range values are clamped.
#pragma once

#include <algorithm>
#include <cstdint>

namespace tvk3::inspect {

inline constexpr double int_limit = 1073741824.0;  // 2^30, beyond every HP-GL/2 range

// v rounded toward zero and clamped to [-2^30, 2^30]; 0 for a NaN.
constexpr int to_int(double v) {
  if (!(v == v)) return 0;
  return static_cast<int>(std::clamp(v, -int_limit, int_limit));
}

constexpr std::int64_t to_int64(double v) {
  if (!(v == v)) return 0;
  return static_cast<std::int64_t>(std::clamp(v, -1e15, 1e15));
}

}  // namespace tvk3::inspect
