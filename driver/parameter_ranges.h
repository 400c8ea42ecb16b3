// The ranges of the parameters the driver writes, beyond the
// printer's general range of real numbers (tvk3::real_parameter in
// command.h), and the test that a double may become a single-precision
// parameter. A value outside them never reaches a command: the builder
// refuses the command (HPGL2_Driver::refuse_number).
#pragma once

#include <limits>

#include "driver/command.h"

namespace tvk3 {

// PW: pen widths in millimetres.
inline constexpr parameter_range pen_width_range{0.0, 32767.0};
// RP: the number of replots (copies - 1).
inline constexpr parameter_range replot_range{0.0, 32767.0};
// LT: pattern lengths in millimetres.
inline constexpr parameter_range pattern_length_range{0.0, 32767.0};

// True when value converts to a finite float (the conversion of a larger
// one is undefined).
constexpr bool fits_single(double value) {
  return within({-static_cast<double>(std::numeric_limits<float>::max()),
                 static_cast<double>(std::numeric_limits<float>::max())},
                value);
}

}  // namespace tvk3
