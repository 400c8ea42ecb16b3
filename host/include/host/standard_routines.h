// The host's standard drawing routines: what a device hands back to the host,
// or does not draw itself, comes back through them as simpler actions of the
// device's own action table. set_standard_actions installs them by index.
//
// What each routine makes of its primitive:
// - a contour clip is applied exactly: polylines come back as their inside
//   pieces, polygons and triangles as the polygons of their intersection with
//   the region, dots only when inside, arcs as clipped polylines; nothing that
//   comes back carries the clip any more;
// - a polyline whose line pattern the device did not draw comes back as solid
//   dashes of the host's pattern (see HD_Standard_Units_Per_Inch);
// - an elliptical arc comes back as a polyline within half a device unit of
//   the curve; an adaptive patterned arc as solid dashes stretched to fit it;
// - a polygon of more than 1024 vertices comes back as smaller polygons that
//   cover exactly the same area; triangles as three-point polygons;
// - HD_Fill_2DI_Polygon draws a fill as solid hatch lines.
// Floating-point ("DC") primitives without such work are rounded and come
// back as the device's integer ("DCI") action.
//
// A primitive that nothing can draw (no points, an action the device has no
// callback for, or one handed back that is already as simple as it gets) is
// dropped and counted in HD_Standard_Routine_Dropped(), so that nothing
// disappears unnoticed: the tests and the host application warn when the
// count grows. Images the device does not take come back as a kind it takes
// (see the image routines below).
#pragma once

#include "host/actions.h"
#include "host/shared_image.h"
#include "host/types.h"

class HT_Renderer_Data;
class HT_Rendition;

// The largest polygon the routines hand a device at once.
inline constexpr int HD_Standard_Max_Polygon_Vertices = 1024;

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

// Images. A pixel-buffer image (bitonal in any host format, Index8, RGB32)
// comes back as the kind of the device's colour system: bitonal in the
// device's bitonal format, dithered (monochrome); Index8 of the device's
// palette, nearest colour (pen-indexed); RGB32 (RGB). Buffer row r lies at
// device row start.y - r. A shared image of a depth other than 8 comes back
// as the same image at depth 8; one of depth 8 as pixel-buffer images of its
// bands. The DC routines round the corners and hand the image to the
// device's DCI action. A conversion the device hands back again is dropped
// and counted; an image of no width or height draws nothing.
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

// A filled area drawn as hatch lines: lines weight device units wide, one
// every spacing x weight device units (a spacing of 0 or less counts as 1),
// each inside piece (even-odd rule) sent as a two-point solid polyline of
// that weight. The lines run horizontally when wide is true (the area is
// wider than high), vertically otherwise: along the longer side, so that the
// fewest lines fill it. They lie on multiples of the line distance, so that
// neighbouring areas (the triangles of a strip) hatch in step. With flag the
// lines of the other direction are drawn too (a cross-hatch).
void HD_Fill_2DI_Polygon(HT_Renderer_Data* d, const HT_Rendition* r, int count,
                         const HT_DCI_Point* points, int weight, int spacing, bool wide, bool flag);

// The device resolution the host lays its line patterns out in, in device
// units per inch, for a device whose current options give no pattern scale
// (a device's pattern scale is half its resolution). Process-wide; 600 until
// set; values of 0 or less are ignored.
void HD_Set_Standard_Units_Per_Inch(int units_per_inch);
int HD_Standard_Units_Per_Inch();

// Primitives the standard routines dropped because nothing can draw them
// (process-wide, since the start of the process).
long HD_Standard_Routine_Dropped();
