// Shared images: pixel data the host keeps and hands a device band by band,
// at the pixel format and reduction the device asks for, so that a device
// never holds a whole image. A device fills an HT_Band_Request, calls the
// image's fetch function for one band at a time and gives every band back
// through the release function before it asks for the next.
// Rendering thread only; one fetch at a time per image (the in-use flag).
#pragma once

#include <cstdint>

#include "host/types.h"

struct HT_Band_Request;
struct HT_Band;

// Fetches the band the request names; null when there is none. The band
// stays valid until it is released.
using HT_Band_Fetch_Function = HT_Band* (*)(HT_Band_Request* request, void* user_data,
                                            void* fetch_context);
// Gives a fetched band back.
using HT_Band_Release_Function = void (*)(HT_Band* band, void* user_data, void* fetch_context);

// Pixel format codes of a band request.
enum HT_Band_Format : int {
  HT_BAND_FORMAT_BITS = 0,    // 1-bit rows, most significant bit first
  HT_BAND_FORMAT_INDEX8 = 1,  // one palette index byte per pixel
  HT_BAND_FORMAT_RGBA32 = 3,  // four bytes per pixel: red, green, blue, alpha
};

// What the host tells a device about a shared image.
struct HT_Image_Description {
  // Source rectangle in image pixels, both ends included: rows y0 to y1.
  std::int32_t x0 = 0, y0 = 0, x1 = -1, y1 = -1;
  // The image colour (ink of bitonal and two-colour images), 0 to 255 each.
  std::int32_t color_red = 0, color_green = 0, color_blue = 0;
  bool transparent_background = false;
  // 0 bitonal; 1 and 2 indexed kinds; other values other kinds.
  std::int32_t pixel_kind = 0;
  // The number-of-colours code; 2 means a two-colour image.
  std::int32_t color_count_code = 0;
  // Selects the second image mode setting and leaves the transform as it is.
  bool alternate_mode = false;
  // Image to device transform (rows t0x, t1x, t2x), an image code and an
  // image handle: the host's own, copied into every band request.
  double transform[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  std::int32_t image_code = 0;
  void* image_handle = nullptr;
  // Band access. No fetch function means the image delivers no band.
  HT_Band_Fetch_Function fetch = nullptr;
  HT_Band_Release_Function release = nullptr;
  void* user_data = nullptr;
  void* fetch_context = nullptr;
  // Set by the device while a band is fetched and held; cleared before release.
  bool in_use = false;
};

class HT_Shared_Image {
 public:
  std::int32_t width = 0;  // device pixels the image covers
  std::int32_t height = 0;
  std::int32_t depth = 8;  // depth value; devices take 8
  HT_Image_Description description;
};

// What a device asks of one band.
struct HT_Band_Request {
  // Requested pixel format (HT_Band_Format) and depth in bits, and a second
  // format code (always HT_BAND_FORMAT_RGBA32).
  std::int32_t format_code = 0;
  std::int32_t depth = 0;
  std::int32_t second_format_code = HT_BAND_FORMAT_RGBA32;
  // The two values A and B of the request: palette indices for the bitonal
  // and indexed formats (background and ink), colours for the RGBA format.
  std::int32_t index_a = 0, index_b = 0;
  HT_RGB32 color_a{}, color_b{};
  // The colour the device treats as transparent, and the palette index the
  // host leaves transparent (-1: none).
  HT_RGB32 marker_color{};
  std::int32_t transparent_index = -1;
  // A table of 256 colours the device owns; null when there is none. With
  // palette_wanted the host fills it with the image's palette on this fetch.
  HT_RGB32* palette_table = nullptr;
  bool palette_wanted = false;
  // Every reduction_factor-th source row and column is delivered.
  double reduction_factor = 1.0;
  double transform[3][3] = {};
  std::int32_t image_code = 0;
  void* image_handle = nullptr;
  std::uint16_t reserved = 0;
  // The source x range, and the band's rectangle: x_min, x_max the same x
  // range, y_min the band's first source row, y_max the row after its last.
  std::int32_t source_x0 = 0, source_x1 = -1;
  HT_Int_Rectangle band_rectangle{};
  // Band count and the 1-based number of this band.
  std::int32_t band_count = 0;
  std::int32_t band_number = 0;
  // Values the host may set on a fetch; the device clears them before each.
  std::int32_t rows_delivered = 0, status = 0, error_code = 0;
  // The clip polygon in device units: clip_point_count points as x, y pairs
  // in clip_points, in clip_contour_count contours of clip_contour_sizes
  // points each. Owned by the device; null when the image is not clipped.
  std::int32_t clip_point_count = 0;
  const std::int32_t* clip_points = nullptr;
  std::int32_t clip_contour_count = 0;
  const std::int32_t* clip_contour_sizes = nullptr;
};

// A band the host returns: row_count rows of stride bytes, one reduced row
// each. pixels may be null (a band without pixel data).
struct HT_Band {
  const unsigned char* pixels = nullptr;
  std::int32_t stride = 0;
  std::int32_t row_count = 0;
  bool error = false;        // the band could not be produced
  bool fatal_error = false;  // the image cannot be produced any more
  std::int32_t status = 0;
};
