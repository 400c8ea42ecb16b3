// The driver's own image actions, installed by the colour system set-up for
// the image kinds the driver takes itself: bitonal images in monochrome,
// Index8 images in pen-indexed colour, RGB32 images in RGB colour. Their
// signatures are the host's image actions (host/actions.h). Each sends its
// image as one RTL raster block (HPGL2_Driver::draw_*_buffer).
#pragma once

#include "host/actions.h"

namespace tvk3 {

// Start and end corner, row length in bytes, pixels and the bitonal format.
void draw_bitonal_image(HT_Renderer_Data* device, const HT_Rendition* rendition,
                        const HT_DCI_Point* start, const HT_DCI_Point* end, int row_bytes,
                        const unsigned char* pixels, int format);
// Start and end corner, row length in bytes, one palette index per pixel.
void draw_index8_image(HT_Renderer_Data* device, const HT_Rendition* rendition,
                       const HT_DCI_Point* start, const HT_DCI_Point* end, int row_bytes,
                       const unsigned char* pixels);
// Start and end corner, row length in bytes, four bytes per pixel.
void draw_rgb32_image(HT_Renderer_Data* device, const HT_Rendition* rendition,
                      const HT_DCI_Point* start, const HT_DCI_Point* end, int row_bytes,
                      const unsigned char* pixels);

}  // namespace tvk3
