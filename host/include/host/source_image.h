// A shared image whose pixels come from a pixel source (an image file or a
// generator). Its fetch function delivers each band in the pixel format the
// request asks for, reduced by the request's factor, and holds one band at a
// time: the band's memory is reused for the next one, so an image of any
// size costs its source and one band.
//
// What a band holds, by the request's format code:
//   0  1-bit rows, most significant bit first, a set bit is ink;
//   1  one palette index per pixel: a two-colour image (pixel kind 0, colour
//      count code 2 or depth 2) gives index A for paper and B for ink; any
//      other image the nearest entry from 1 of the request's palette table,
//      which the image fills with a palette of its own first when the
//      request asks for it (palette_wanted);
//   3  red, green, blue, alpha; a two-colour image gives colour A for paper
//      and B for ink.
// Transparent pixels (outside the request's clip polygon; with the
// transparent-background flag, the paper of a two-colour image and the
// pixels of alpha below 128) are paper in format 0, the transparent index
// (index 0 when there is none) in format 1 and the marker colour with alpha
// 0 in format 3. Other pixels with alpha are laid over white.
//
// Rows: of the source rows y0 to y1, every f-th counted from y0 (row
// y0 + trunc(k f) for k = 0, 1, ... below ceil(N / f)); a band holds those
// that fall in its rectangle, so the bands of one image together hold every
// reduced row once, whatever their sizes. Columns likewise from the request's
// source x0. A band that names no rows is an empty band (row_count 0), not a
// missing one. A request the image cannot serve (an unknown format, a factor
// below 1, a band too large to hold) is answered with a band whose error
// flag is set.
// Rendering thread only; not copyable (the image's user data points to it).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "host/image_sources.h"
#include "host/shared_image.h"

struct HT_Source_Image_Settings {
  std::int32_t depth = 8;
  std::int32_t pixel_kind = 3;  // 0 bitonal, 1 and 2 indexed kinds, other values colour
  std::int32_t color_count_code = 0;
  bool transparent_background = false;
  bool alternate_mode = false;
  HT_RGB32 color = HT_RGB32::rgb(0, 0, 0);  // the image colour
  // The device point of the image's top left pixel: column c of row r lies
  // at (x + c, y - r).
  std::int32_t x = 0, y = 0;
};

// The most bytes one band may take.
inline constexpr std::int64_t HD_Max_Band_Bytes = std::int64_t{256} * 1024 * 1024;

// The host's answer to "is the plot cancelled?", which a shared image asks
// after every HD_Rows_Per_Cancel_Check rows of a band it makes: a band given
// up so comes back with its fatal error flag set. The host application sets
// it for the time of a plot; without one a band is always made whole.
void HD_Set_Shared_Image_Cancel_Query(std::function<bool()> cancelled);
inline constexpr std::int64_t HD_Rows_Per_Cancel_Check = 256;

class HT_Source_Shared_Image {
 public:
  HT_Source_Shared_Image(std::shared_ptr<const HT_Pixel_Source> source,
                         const HT_Source_Image_Settings& settings);
  ~HT_Source_Shared_Image();
  HT_Source_Shared_Image(const HT_Source_Shared_Image&) = delete;
  HT_Source_Shared_Image& operator=(const HT_Source_Shared_Image&) = delete;

  HT_Shared_Image* image() { return &m_image; }
  const HT_Pixel_Source& source() const { return *m_source; }
  const HT_Source_Image_Settings& settings() const { return m_settings; }

  // Called after every band fetched, with the request's band number and count.
  void set_band_observer(std::function<void(int band_number, int band_count)> observer) {
    m_observer = std::move(observer);
  }
  // Bands fetched so far, and whether one is held now (fetched, not released).
  int bands_fetched() const { return m_bands_fetched; }
  bool band_held() const { return m_band_held; }
  // The most band bytes held at once so far.
  std::int64_t peak_band_bytes() const { return m_peak_band_bytes; }

 private:
  static HT_Band* fetch(HT_Band_Request* request, void* user_data, void* fetch_context);
  static void release(HT_Band* band, void* user_data, void* fetch_context);
  HT_Band* deliver(HT_Band_Request& request);

  std::shared_ptr<const HT_Pixel_Source> m_source;
  HT_Source_Image_Settings m_settings;
  HT_Shared_Image m_image;
  HT_Band m_band;
  std::vector<unsigned char> m_band_bytes;
  std::vector<HT_Image_Pixel> m_row;     // the source row read
  std::vector<HT_Image_Pixel> m_pixels;  // the pixels of the band's columns, when reduced
  std::vector<std::int32_t> m_columns;   // those columns
  std::vector<unsigned char> m_transparent;  // what each pixel of a row is, when not plain
  std::function<void(int, int)> m_observer;
  int m_bands_fetched = 0;
  bool m_band_held = false;
  std::int64_t m_peak_band_bytes = 0;
};
