// Pixel sources of the host's images: an image file (PNG, JPEG or BMP) decoded
// once into memory, or a generator that computes each row when it is asked
// for, so that a generated image of any size is never held whole. Rows are
// read one at a time, top row first; a source is read-only once made and may
// be shared by several images.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

// One pixel as sources deliver it: red, green, blue and alpha (255 opaque).
struct HT_Image_Pixel {
  std::uint8_t r = 255, g = 255, b = 255, a = 255;
  bool operator==(const HT_Image_Pixel&) const = default;
};

class HT_Pixel_Source {
 public:
  HT_Pixel_Source(std::int32_t width, std::int32_t height) : m_width(width), m_height(height) {}
  virtual ~HT_Pixel_Source();
  HT_Pixel_Source(const HT_Pixel_Source&) = delete;
  HT_Pixel_Source& operator=(const HT_Pixel_Source&) = delete;

  std::int32_t width() const { return m_width; }
  std::int32_t height() const { return m_height; }
  // Writes the width() pixels of row y into out.
  // REQUIRES: 0 <= y < height(); out holds width() pixels.
  virtual void read_row(std::int32_t y, HT_Image_Pixel* out) const = 0;
  // True when every pixel has alpha 255, so that nothing needs laying over
  // white; a source that cannot tell says false.
  virtual bool opaque() const { return false; }

 private:
  std::int32_t m_width, m_height;
};

// A source that cannot be made: the message names the file or the generator
// text and says what is wrong with it.
class HT_Image_Source_Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The largest width and height a generator accepts.
inline constexpr std::int32_t HD_Generator_Max_Side = 1000000;

// Decodes an image file (PNG, JPEG or BMP; the path is UTF-8) into memory.
// Throws HT_Image_Source_Error when the file cannot be read or decoded.
std::shared_ptr<const HT_Pixel_Source> HD_Open_Image_File(const std::string& path);

// A generator, written as one of
//   "gradient:WxH"        red across, green down, blue the other way
//   "checker:WxH:CELL"    black and white squares of CELL pixels
//   "noise:WxH:SEED"      random colours, the same for the same seed
//   "drawing:WxH:SEED"    mostly white with thin dark lines, circles and a few
//                         grey areas, like a scanned drawing
// with W and H from 1 to HD_Generator_Max_Side, CELL of 1 or more and SEED
// from 0 to 4294967295. Throws HT_Image_Source_Error for any other text.
std::shared_ptr<const HT_Pixel_Source> HD_Create_Generator(std::string_view text);
