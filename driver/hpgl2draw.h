// The driver's drawing and image callbacks, installed into the host's action
// table at construction. Each is a plain function that receives the driver as
// its first argument.
#pragma once

#include "host/actions.h"
#include "host/rendition.h"

class HPGL2_Driver;

namespace tvk3 {

// Spacing of the hatch lines that stand in for a fill HP-GL/2 cannot express,
// in line widths: the number of widths of `weight` device units in a tenth of
// an inch, times the pattern scale (truncated) when that is above 0; at least 1.
int hatch_spacing(int weight, int units_per_inch_x, float pattern_scale);

// Replaces the nine action records the driver handles, each enabled.
void install_drawing_callbacks(HPGL2_Driver& driver);

void draw_polyline(HT_Renderer_Data* device, const HT_Rendition* rendition, int count,
                   const HT_DCI_Point* points);
void draw_polygon(HT_Renderer_Data* device, const HT_Rendition* rendition, int count,
                  const HT_DCI_Point* points, const HT_RGB32* color);
void draw_polygon_float(HT_Renderer_Data* device, const HT_Rendition* rendition, int count,
                        const HT_Point* points, const HT_RGB32* color);
void draw_polytriangle(HT_Renderer_Data* device, const HT_Rendition* rendition, int count,
                       const HT_DCI_Point* points);
void draw_dot(HT_Renderer_Data* device, const HT_Rendition* rendition, const HT_DCI_Point* point,
              const HT_RGB32* color);
void draw_elliptical_arc(HT_Renderer_Data* device, const HT_Rendition* rendition,
                         const HT_DCI_Point* center, const HT_DCI_Point* radii, double start,
                         double end, double rotation, const HT_RGB32* color);
void draw_shared_image(HT_Renderer_Data* device, const HT_Rendition* rendition,
                       const HT_DCI_Point* point, HT_Shared_Image* image);
void draw_shared_image_float(HT_Renderer_Data* device, const HT_Rendition* rendition,
                             const HT_Point* point, HT_Shared_Image* image);
// Device escapes are discarded.
void discard_request(HT_Renderer_Data* device, const HT_Rendition* rendition, int code,
                     const void* data);

}  // namespace tvk3
