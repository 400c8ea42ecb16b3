// The demo: one picture. It holds no drawing actions yet, so the job shows
// the picture cycle alone.
#include "demo_picture.h"

namespace tvk3_plot {

std::vector<picture> demo_pictures() { return {picture{}}; }

}  // namespace tvk3_plot
