// The host's front end to a device's action table: each HD_Action_* runs the
// callback of its record when the record is enabled, with the record's device
// (the calling device when the record names none).
#include "host/actions.h"

#include "host/renderer.h"

namespace {

// Looks up the callback at an index of d's action table and calls it with the arguments unchanged;
// each HD_Action_* function below is a call of this with its own callback type and index. Fn has
// to be named by the caller because it can't be deduced, and index is a plain run-time number, so
// the compiler can't tell when the two don't belong together. A null device or a null callback
// ends the call silently: nothing is drawn, returned or counted here.
template <class Fn, class... Args>
void run(HT_Renderer_Data* d, int index, Args... args) {
  if (d == nullptr) return;
  const HT_Action_Record& record = d->actions()[index];
  const Fn callback = d->actions().get<Fn>(index);
  if (callback == nullptr) return;
  // The table searched is d's, but the device passed on may be another: if d's record names device
  // B, the callback runs with B, while the rendition and the other arguments stay as the caller
  // gave them. Pointers are handed on without copying what they point to, so the caller's arrays
  // must live until the callback returns.
  callback(record.device != nullptr ? record.device : d, args...);
}

}  // namespace

void HD_Action_DCI_Polyline(HT_Renderer_Data* d, const HT_Rendition* r, int count,
                            const HT_DCI_Point* points) {
  run<HT_DCI_Polyline_Action>(d, HT_ACTION_DCI_POLYLINE, r, count, points);
}

void HD_Action_DCI_Polygon(HT_Renderer_Data* d, const HT_Rendition* r, int count,
                           const HT_DCI_Point* points, const HT_RGB32* color) {
  run<HT_DCI_Polygon_Action>(d, HT_ACTION_DCI_POLYGON_WITH_COLOR, r, count, points, color);
}

// The float points go to the table's own DC entry; nothing is rounded here and there is no
// fallback to the DCI polygon when that entry has no callback.
void HD_Action_DC_Polygon(HT_Renderer_Data* d, const HT_Rendition* r, int count,
                          const HT_Point* points, const HT_RGB32* color) {
  run<HT_DC_Polygon_Action>(d, HT_ACTION_DC_POLYGON_WITH_COLOR, r, count, points, color);
}

void HD_Action_DCI_Polytriangle(HT_Renderer_Data* d, const HT_Rendition* r, int count,
                                const HT_DCI_Point* points) {
  run<HT_DCI_Polytriangle_Action>(d, HT_ACTION_DCI_POLYTRIANGLE, r, count, points);
}

void HD_Action_DCI_Dot(HT_Renderer_Data* d, const HT_Rendition* r, const HT_DCI_Point* point,
                       const HT_RGB32* color) {
  run<HT_DCI_Dot_Action>(d, HT_ACTION_DCI_DOT_WITH_COLOR, r, point, color);
}

// Angles pass through as given, in radians; a negative or over-full sweep is left to the callback.
void HD_Action_DCI_Elliptical_Arc(HT_Renderer_Data* d, const HT_Rendition* r,
                                  const HT_DCI_Point* center, const HT_DCI_Point* radii,
                                  double start, double end, double rotation,
                                  const HT_RGB32* color) {
  run<HT_DCI_Elliptical_Arc_Action>(d, HT_ACTION_DCI_ELLIPTICAL_ARC, r, center, radii, start, end,
                                    rotation, color);
}

void HD_Action_Device_Escape(HT_Renderer_Data* d, const HT_Rendition* r, int code,
                             const void* data) {
  run<HT_Device_Escape_Action>(d, HT_ACTION_DEVICE_ESCAPE, r, code, data);
}

// The image is not const because the device that draws it sets the in-use flag in its description
// while it holds a band.
void HD_Action_DCI_Image(HT_Renderer_Data* d, const HT_Rendition* r, const HT_DCI_Point* point,
                         HT_Shared_Image* image) {
  run<HT_DCI_Shared_Image_Action>(d, HT_ACTION_DCI_IMAGE, r, point, image);
}

void HD_Action_DC_Image(HT_Renderer_Data* d, const HT_Rendition* r, const HT_Point* point,
                        HT_Shared_Image* image) {
  run<HT_DC_Shared_Image_Action>(d, HT_ACTION_DC_IMAGE, r, point, image);
}

// The format code travels with the pixels because row_bytes alone does not say how the bits are to
// be read.
void HD_Action_DCI_Bitonal_Image(HT_Renderer_Data* d, const HT_Rendition* r,
                                 const HT_DCI_Point* start, const HT_DCI_Point* end, int row_bytes,
                                 const unsigned char* pixels, int format) {
  run<HT_DCI_Bitonal_Image_Action>(d, HT_ACTION_DCI_BITONAL_IMAGE, r, start, end, row_bytes, pixels,
                                   format);
}

// Shares its callback type with the RGB32 action below, so only the index tells the two apart:
// swapping them would still compile, but one-byte pixels would reach the callback for four-byte
// ones.
void HD_Action_DCI_Index8_Image(HT_Renderer_Data* d, const HT_Rendition* r,
                                const HT_DCI_Point* start, const HT_DCI_Point* end, int row_bytes,
                                const unsigned char* pixels) {
  run<HT_DCI_Pixel_Image_Action>(d, HT_ACTION_DCI_INDEX8_IMAGE, r, start, end, row_bytes, pixels);
}

void HD_Action_DCI_RGB32_Image(HT_Renderer_Data* d, const HT_Rendition* r,
                               const HT_DCI_Point* start, const HT_DCI_Point* end, int row_bytes,
                               const unsigned char* pixels) {
  run<HT_DCI_Pixel_Image_Action>(d, HT_ACTION_DCI_RGB32_IMAGE, r, start, end, row_bytes, pixels);
}
