// The host's standard drawing routines: what a device hands back to the host,
// or does not draw itself, comes back through them as simpler actions of the
// device's own action table. set_standard_actions installs them by index.
//
// A routine that cannot break its primitive down yet drops it and counts it in
// HD_Standard_Routine_Dropped(), so that nothing disappears unnoticed: the
// tests and the host application warn when the count grows.
#pragma once

#include "host/actions.h"
#include "host/types.h"

class HT_Renderer_Data;
class HT_Rendition;
class HT_Shared_Image;

// Polylines, polygons, triangle strips and dots.
void HD_Standard_Draw_DCI_Polyline(HT_Renderer_Data* d, const HT_Rendition* r, int count,
                                   const HT_DCI_Point* points);
void HD_Standard_Draw_DC_Polyline(HT_Renderer_Data* d, const HT_Rendition* r, int count,
                                  const HT_Point* points);
void HD_Standard_Draw_DCI_Polygon(HT_Renderer_Data* d, const HT_Rendition* r, int count,
                                  const HT_DCI_Point* points, const HT_RGB32* color);
void HD_Standard_Draw_DC_Polygon(HT_Renderer_Data* d, const HT_Rendition* r, int count,
                                 const HT_Point* points, const HT_RGB32* color);
void HD_Standard_Draw_DCI_Polytriangle(HT_Renderer_Data* d, const HT_Rendition* r, int count,
                                       const HT_DCI_Point* points);
void HD_Standard_Draw_DC_Polytriangle(HT_Renderer_Data* d, const HT_Rendition* r, int count,
                                      const HT_Point* points);
void HD_Standard_Draw_DCI_Dot(HT_Renderer_Data* d, const HT_Rendition* r, const HT_DCI_Point* point,
                              const HT_RGB32* color);
void HD_Standard_Draw_DC_Dot(HT_Renderer_Data* d, const HT_Rendition* r, const HT_Point* point,
                             const HT_RGB32* color);

// Elliptical arcs: centre, radii, start, end and rotation in radians.
void HD_Standard_Draw_DCI_Elliptical_Arc(HT_Renderer_Data* d, const HT_Rendition* r,
                                         const HT_DCI_Point* center, const HT_DCI_Point* radii,
                                         double start, double end, double rotation,
                                         const HT_RGB32* color);
void HD_Standard_Draw_DC_Elliptical_Arc(HT_Renderer_Data* d, const HT_Rendition* r,
                                        const HT_Point* center, const HT_Point* radii, double start,
                                        double end, double rotation, const HT_RGB32* color);

// Images.
void HD_Standard_Draw_DCI_Image(HT_Renderer_Data* d, const HT_Rendition* r,
                                const HT_DCI_Point* start, HT_Shared_Image* image);
void HD_Standard_Draw_DC_Image(HT_Renderer_Data* d, const HT_Rendition* r, const HT_Point* start,
                               HT_Shared_Image* image);
void HD_Standard_Draw_DCI_Bitonal_Image(HT_Renderer_Data* d, const HT_Rendition* r,
                                        const HT_DCI_Point* start, const HT_DCI_Point* end,
                                        int row_bytes, const unsigned char* pixels, int format);
void HD_Standard_Draw_DC_Index8_Image(HT_Renderer_Data* d, const HT_Rendition* r,
                                      const HT_Point* start, const HT_Point* end, int row_bytes,
                                      const unsigned char* pixels);
void HD_Standard_Draw_DCI_Index8_Image(HT_Renderer_Data* d, const HT_Rendition* r,
                                       const HT_DCI_Point* start, const HT_DCI_Point* end,
                                       int row_bytes, const unsigned char* pixels);
void HD_Standard_Draw_DC_RGB32_Image(HT_Renderer_Data* d, const HT_Rendition* r,
                                     const HT_Point* start, const HT_Point* end, int row_bytes,
                                     const unsigned char* pixels);
void HD_Standard_Draw_DCI_RGB32_Image(HT_Renderer_Data* d, const HT_Rendition* r,
                                      const HT_DCI_Point* start, const HT_DCI_Point* end,
                                      int row_bytes, const unsigned char* pixels);

// A filled area drawn as hatch lines of the given weight and spacing.
void HD_Fill_2DI_Polygon(HT_Renderer_Data* d, const HT_Rendition* r, int count,
                         const HT_DCI_Point* points, int weight, int spacing, bool wide, bool flag);

// Primitives the standard routines dropped because they cannot break them
// down yet (process-wide, since the start of the process).
long HD_Standard_Routine_Dropped();
