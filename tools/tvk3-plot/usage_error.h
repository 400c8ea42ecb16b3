// The failure of tvk3-plot that is the user's or the file system's, not the
// module's: unusable arguments or files (exit status 2).
#pragma once

#include <string>

namespace tvk3_plot {

struct usage_error {
  std::string message;
};

}  // namespace tvk3_plot
