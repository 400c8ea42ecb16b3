// The drawing callbacks and their installation into the action table.
#include "driver/hpgl2draw.h"

#include "driver/hpgl2_driver.h"

namespace tvk3 {

void install_drawing_callbacks(HPGL2_Driver& driver) {
  HT_Action_Table& actions = driver.actions();
  actions.set(HT_ACTION_DCI_POLYTRIANGLE, &driver, &draw_polytriangle);
  actions.set(HT_ACTION_DCI_POLYLINE, &driver, &draw_polyline);
  actions.set(HT_ACTION_DC_POLYGON_WITH_COLOR, &driver, &draw_polygon_float);
  actions.set(HT_ACTION_DCI_POLYGON_WITH_COLOR, &driver, &draw_polygon);
  actions.set(HT_ACTION_DCI_ELLIPTICAL_ARC, &driver, &draw_elliptical_arc);
  actions.set(HT_ACTION_DCI_DOT_WITH_COLOR, &driver, &draw_dot);
  actions.set(HT_ACTION_DC_IMAGE, &driver, &draw_shared_image_float);
  actions.set(HT_ACTION_DCI_IMAGE, &driver, &draw_shared_image);
  actions.set(HT_ACTION_DEVICE_ESCAPE, &driver, &discard_request);
}

// The vector and image callbacks draw nothing yet: the command builders and
// the raster path they rely on come with the vector and raster work.
void draw_polyline(HT_Renderer_Data*, const HT_Rendition*, int, const HT_DCI_Point*) {}
void draw_polygon(HT_Renderer_Data*, const HT_Rendition*, int, const HT_DCI_Point*,
                  const HT_RGB32*) {}
void draw_polygon_float(HT_Renderer_Data*, const HT_Rendition*, int, const HT_Point*,
                        const HT_RGB32*) {}
void draw_polytriangle(HT_Renderer_Data*, const HT_Rendition*, int, const HT_DCI_Point*) {}
void draw_dot(HT_Renderer_Data*, const HT_Rendition*, const HT_DCI_Point*, const HT_RGB32*) {}
void draw_elliptical_arc(HT_Renderer_Data*, const HT_Rendition*, const HT_DCI_Point*,
                         const HT_DCI_Point*, double, double, double, const HT_RGB32*) {}
void draw_shared_image(HT_Renderer_Data*, const HT_Rendition*, const HT_DCI_Point*,
                       HT_Shared_Image*) {}
void draw_shared_image_float(HT_Renderer_Data*, const HT_Rendition*, const HT_Point*,
                             HT_Shared_Image*) {}

void discard_request(HT_Renderer_Data*, const HT_Rendition*, int, const void*) {}

}  // namespace tvk3
