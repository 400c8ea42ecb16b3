// The action table of a renderer: one record per host drawing action, by
// index. Each record holds the device, the callback, a reserved word and an
// enabled flag. Callbacks are plain functions whose first argument is the
// device. The HD_Action_* functions are the host's front end: they call the
// record's callback when it is enabled.
#pragma once

#include <array>

#include "host/shared_image.h"
#include "host/types.h"

// Connects a renderer's drawing routines to their callers through a fixed array of slots holding
// type-erased function pointers. The device side stores a routine with set under an index; a
// caller fetches it with get, naming the function type again, and receives null when the slot is
// disabled or was never filled. The index list and the callback aliases belong together, because
// the compiler does not check that a slot is read with the type it was stored with. The DC and DCI
// variants of an action differ in the point type they take, HT_Point against HT_DCI_Point, and
// occupy separate slots.
class HT_Renderer_Data;
class HT_Rendition;

// The values are positions in the action table, so they are written out and must not be renumbered
// or closed up. The DCI slot cannot be computed from the DC one: polyline goes from 37 to 38, but
// polygon from 73 to 75 and image from 89 to 91.
enum HT_Action_Index : int {
  HT_ACTION_DC_POLYTRIANGLE = 12,
  HT_ACTION_DCI_POLYTRIANGLE = 13,
  HT_ACTION_DC_POLYLINE = 37,
  HT_ACTION_DCI_POLYLINE = 38,
  HT_ACTION_DC_POLYGON_WITH_COLOR = 73,
  HT_ACTION_DCI_POLYGON_WITH_COLOR = 75,
  HT_ACTION_DC_ELLIPTICAL_ARC = 82,
  HT_ACTION_DCI_ELLIPTICAL_ARC = 83,
  HT_ACTION_DC_DOT_WITH_COLOR = 86,
  HT_ACTION_DCI_DOT_WITH_COLOR = 87,
  HT_ACTION_DC_IMAGE = 89,
  HT_ACTION_DCI_IMAGE = 91,
  HT_ACTION_DCI_BITONAL_IMAGE = 93,
  HT_ACTION_DC_INDEX8_IMAGE = 94,
  HT_ACTION_DCI_INDEX8_IMAGE = 95,
  HT_ACTION_DC_RGB32_IMAGE = 96,
  HT_ACTION_DCI_RGB32_IMAGE = 97,
  // Device escapes the host may send; HP-GL/2 drivers discard them.
  HT_ACTION_DEVICE_ESCAPE = 114,
  // Size of the table, not an action: valid indices run from 0 to 127, and a new action has to
  // stay below this value.
  HT_ACTION_COUNT = 128,
};

using HT_Action_Callback = void (*)();

using HT_DCI_Polyline_Action = void (*)(HT_Renderer_Data*, const HT_Rendition*, int,
                                        const HT_DCI_Point*);
using HT_DC_Polyline_Action = void (*)(HT_Renderer_Data*, const HT_Rendition*, int,
                                       const HT_Point*);
using HT_DCI_Polygon_Action = void (*)(HT_Renderer_Data*, const HT_Rendition*, int,
                                       const HT_DCI_Point*, const HT_RGB32*);
using HT_DC_Polygon_Action = void (*)(HT_Renderer_Data*, const HT_Rendition*, int,
                                      const HT_Point*, const HT_RGB32*);
using HT_DCI_Polytriangle_Action = void (*)(HT_Renderer_Data*, const HT_Rendition*, int,
                                            const HT_DCI_Point*);
using HT_DC_Polytriangle_Action = void (*)(HT_Renderer_Data*, const HT_Rendition*, int,
                                           const HT_Point*);
using HT_DCI_Dot_Action = void (*)(HT_Renderer_Data*, const HT_Rendition*, const HT_DCI_Point*,
                                   const HT_RGB32*);
using HT_DC_Dot_Action = void (*)(HT_Renderer_Data*, const HT_Rendition*, const HT_Point*,
                                  const HT_RGB32*);
// Centre, radii (x radius in x, y radius in y), start, end and rotation in radians.
using HT_DCI_Elliptical_Arc_Action = void (*)(HT_Renderer_Data*, const HT_Rendition*,
                                              const HT_DCI_Point*, const HT_DCI_Point*, double,
                                              double, double, const HT_RGB32*);
using HT_DC_Elliptical_Arc_Action = void (*)(HT_Renderer_Data*, const HT_Rendition*,
                                             const HT_Point*, const HT_Point*, double, double,
                                             double, const HT_RGB32*);
using HT_DCI_Shared_Image_Action = void (*)(HT_Renderer_Data*, const HT_Rendition*,
                                            const HT_DCI_Point*, HT_Shared_Image*);
using HT_DC_Shared_Image_Action = void (*)(HT_Renderer_Data*, const HT_Rendition*,
                                           const HT_Point*, HT_Shared_Image*);
// Start point, end point, row length in bytes, pixels (and the bitonal format).
using HT_DCI_Bitonal_Image_Action = void (*)(HT_Renderer_Data*, const HT_Rendition*,
                                             const HT_DCI_Point*, const HT_DCI_Point*, int,
                                             const unsigned char*, int);
using HT_DCI_Pixel_Image_Action = void (*)(HT_Renderer_Data*, const HT_Rendition*,
                                           const HT_DCI_Point*, const HT_DCI_Point*, int,
                                           const unsigned char*);
using HT_DC_Pixel_Image_Action = void (*)(HT_Renderer_Data*, const HT_Rendition*,
                                          const HT_Point*, const HT_Point*, int,
                                          const unsigned char*);
using HT_Device_Escape_Action = void (*)(HT_Renderer_Data*, const HT_Rendition*, int,
                                         const void*);

// A default-made record is disabled and has a null callback, which is why an unset slot reads as
// absent.
struct HT_Action_Record {
  // HT_Action_Table::get returns the callback alone, so a caller that wants this pointer as the
  // first argument reads the record through operator[].
  HT_Renderer_Data* device = nullptr;
  HT_Action_Callback callback = nullptr;
  int reserved = 0;
  bool enabled = false;
};

class HT_Action_Table {
 public:
  // The cast turns a negative index into a huge unsigned value, so at() rejects it just like one
  // past the end: -1 and 128 both throw std::out_of_range. The set and get members go through
  // these operators and inherit the check.
  HT_Action_Record& operator[](int index) { return m_records.at(static_cast<std::size_t>(index)); }
  const HT_Action_Record& operator[](int index) const {
    return m_records.at(static_cast<std::size_t>(index));
  }
  // Fn is deduced, so a function's name arrives as a function pointer; a lambda must be converted
  // to one first, since reinterpret_cast takes no closure object. The whole record is overwritten,
  // so a second call for the same index replaces device, callback and flag.
  template <class Fn>
  void set(int index, HT_Renderer_Data* device, Fn callback, bool enabled = true) {
    HT_Action_Record& r = (*this)[index];
    r.device = device;
    // This type serves as storage only. C++ lets a function pointer be cast to another function
    // pointer type and back, but calling it through a type that does not match the function is
    // undefined behaviour.
    r.callback = reinterpret_cast<HT_Action_Callback>(callback);
    r.reserved = 0;
    r.enabled = enabled;
  }
  // Fn cannot be deduced here, so the caller names it, as in
  // get<HT_DCI_Polyline_Action>(HT_ACTION_DCI_POLYLINE), and it must be the type the callback was
  // stored with. An enabled slot with a null callback also gives null, so one null test covers
  // each case.
  template <class Fn>
  Fn get(int index) const {
    const HT_Action_Record& r = (*this)[index];
    return r.enabled ? reinterpret_cast<Fn>(r.callback) : nullptr;
  }

 private:
  // Records are held by value: copying a table copies its slots, but their device pointers still
  // refer to the same renderers.
  std::array<HT_Action_Record, HT_ACTION_COUNT> m_records{};
};

// Host front end: run the action of the device's table.
void HD_Action_DCI_Polyline(HT_Renderer_Data* d, const HT_Rendition* r, int count,
                            const HT_DCI_Point* points);
void HD_Action_DCI_Polygon(HT_Renderer_Data* d, const HT_Rendition* r, int count,
                           const HT_DCI_Point* points, const HT_RGB32* color);
void HD_Action_DC_Polygon(HT_Renderer_Data* d, const HT_Rendition* r, int count,
                          const HT_Point* points, const HT_RGB32* color);
void HD_Action_DCI_Polytriangle(HT_Renderer_Data* d, const HT_Rendition* r, int count,
                                const HT_DCI_Point* points);
void HD_Action_DCI_Dot(HT_Renderer_Data* d, const HT_Rendition* r, const HT_DCI_Point* point,
                       const HT_RGB32* color);
// With angles in radians, a quarter turn from zero has start 0 and end about 1.5708.
void HD_Action_DCI_Elliptical_Arc(HT_Renderer_Data* d, const HT_Rendition* r,
                                  const HT_DCI_Point* center, const HT_DCI_Point* radii,
                                  double start, double end, double rotation,
                                  const HT_RGB32* color);
void HD_Action_Device_Escape(HT_Renderer_Data* d, const HT_Rendition* r, int code,
                             const void* data);
// Images: a shared image at a point; pixel-buffer images between a start and
// an end point with their row length in bytes (and the bitonal format).
void HD_Action_DCI_Image(HT_Renderer_Data* d, const HT_Rendition* r, const HT_DCI_Point* point,
                         HT_Shared_Image* image);
void HD_Action_DC_Image(HT_Renderer_Data* d, const HT_Rendition* r, const HT_Point* point,
                        HT_Shared_Image* image);
// The format is a code of HT_Bitonal_Formats; code 2, for example, puts the leftmost pixel in the
// top bit and treats a set bit as ink.
void HD_Action_DCI_Bitonal_Image(HT_Renderer_Data* d, const HT_Rendition* r,
                                 const HT_DCI_Point* start, const HT_DCI_Point* end, int row_bytes,
                                 const unsigned char* pixels, int format);
void HD_Action_DCI_Index8_Image(HT_Renderer_Data* d, const HT_Rendition* r,
                                const HT_DCI_Point* start, const HT_DCI_Point* end, int row_bytes,
                                const unsigned char* pixels);
// Has the same parameter list as the Index8 call, so the compiler cannot notice when the two are
// mixed up; only the slot tells how the pixel bytes are laid out.
void HD_Action_DCI_RGB32_Image(HT_Renderer_Data* d, const HT_Rendition* r,
                               const HT_DCI_Point* start, const HT_DCI_Point* end, int row_bytes,
                               const unsigned char* pixels);
