// The driver's own image actions. Until the driver renders these images
// itself they go to the host's standard routines.
#include "driver/image_routines.h"

#include <type_traits>

#include "driver/drawing_boundary.h"
#include "host/standard_routines.h"

namespace tvk3 {

static_assert(std::is_same_v<decltype(&draw_bitonal_image), HT_DCI_Bitonal_Image_Action>);
static_assert(std::is_same_v<decltype(&draw_index8_image), HT_DCI_Pixel_Image_Action>);
static_assert(std::is_same_v<decltype(&draw_rgb32_image), HT_DCI_Pixel_Image_Action>);

void draw_bitonal_image(HT_Renderer_Data* device, const HT_Rendition* rendition,
                        const HT_DCI_Point* start, const HT_DCI_Point* end, int row_bytes,
                        const unsigned char* pixels, int format) {
  at_drawing_boundary(device, [&] {
    HD_Standard_Draw_DCI_Bitonal_Image(device, rendition, start, end, row_bytes, pixels, format);
  });
}

void draw_index8_image(HT_Renderer_Data* device, const HT_Rendition* rendition,
                       const HT_DCI_Point* start, const HT_DCI_Point* end, int row_bytes,
                       const unsigned char* pixels) {
  at_drawing_boundary(device, [&] {
    HD_Standard_Draw_DCI_Index8_Image(device, rendition, start, end, row_bytes, pixels);
  });
}

void draw_rgb32_image(HT_Renderer_Data* device, const HT_Rendition* rendition,
                      const HT_DCI_Point* start, const HT_DCI_Point* end, int row_bytes,
                      const unsigned char* pixels) {
  at_drawing_boundary(device, [&] {
    HD_Standard_Draw_DCI_RGB32_Image(device, rendition, start, end, row_bytes, pixels);
  });
}

}  // namespace tvk3
