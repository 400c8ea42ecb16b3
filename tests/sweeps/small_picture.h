// The small picture of the failure sweeps: a few drawing actions of every
// kind the driver draws itself or hands back to the host (solid and patterned
// lines, the host's dashes, solid and hatched fills, a floating-point
// polygon, a triangle strip, a dot, circles and arcs, an ellipse and a
// clipped line). Its renditions are made once, before any failure is armed.
#pragma once

#include <functional>
#include <vector>

#include "host/renderer.h"
#include "host/rendition.h"

namespace tvk3_sweep {

class small_picture {
 public:
  small_picture();
  // Sends every action to the device through the host's action front end.
  void draw(HT_Renderer_Data& device) const;

 private:
  std::vector<std::function<void(HT_Renderer_Data&)>> m_actions;
};

}  // namespace tvk3_sweep
