// The module boundary of the drawing and image callbacks: memory that runs
// out while one of them draws aborts the picture (the callbacks return to the
// host normally; later writes of the picture are dropped). Each callback
// starts with no refused number of its own: a refusal outside the callbacks
// (page set-up, the trailer) never leaves a primitive out.
#pragma once

#include "driver/hpgl2_driver.h"
#include "runtime/module_boundary.h"

namespace tvk3 {

template <class Body>
void at_drawing_boundary(HT_Renderer_Data* device, Body&& body) {
  static_cast<HPGL2_Driver*>(device)->take_refused_number();
  at_module_boundary(
      [device] { static_cast<HPGL2_Driver*>(device)->end_on_exhausted_memory(true); }, body);
}

}  // namespace tvk3
