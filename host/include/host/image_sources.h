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
#include <vector>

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

// Why an image file was refused (a generator text that is refused has the
// reason generator_text).
enum class HT_Image_Refusal {
  generator_text,
  unreadable,              // missing, or the system would not read it
  not_regular_file,        // a folder, FIFO, device or socket
  not_an_image,            // neither a PNG, a JPEG nor a BMP
  over_budget,             // the claimed size is more than an image file may have
  unsupported_depth,       // a sample depth that is not decoded
  unsupported_coding,      // a colour type, compression or coding that is not decoded
  corrupt_data,            // structure or compressed data that contradicts itself
  truncated_file,          // the file ends before its structure does
  frame_larger_than_data,  // the pixels are fewer than the frame claims
};

// A source that cannot be made: the message names the file or the generator
// text and says what is wrong with it.
class HT_Image_Source_Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  HT_Image_Source_Error(HT_Image_Refusal reason, const std::string& message)
      : std::runtime_error(message), m_reason(reason) {}
  HT_Image_Refusal reason() const { return m_reason; }

 private:
  HT_Image_Refusal m_reason = HT_Image_Refusal::generator_text;
};

// The budget of a decoded image file, checked from its header before any
// pixel is decoded: at most this many pixels (held as 4 bytes each once
// decoded, 200 MB; the same limit as a pixel-buffer image), at most
// HD_Image_File_Max_Side on either side, and a file of at most
// HD_Image_File_Max_Bytes.
inline constexpr std::int64_t HD_Image_File_Max_Pixels = 50'000'000;
inline constexpr std::int64_t HD_Image_File_Max_Side = std::int64_t{1} << 24;
inline constexpr std::int64_t HD_Image_File_Max_Bytes = std::int64_t{512} << 20;

// The largest width and height a generator accepts.
inline constexpr std::int32_t HD_Generator_Max_Side = 1000000;

// Decodes an image file (PNG, JPEG or BMP; the path is UTF-8) into memory.
// Only a regular file is opened; its structure is checked whole and its
// claimed size against the budget before any pixel is decoded. Throws
// HT_Image_Source_Error, naming the file and the reason, when the file cannot
// be read or is refused.
std::shared_ptr<const HT_Pixel_Source> HD_Open_Image_File(const std::string& path);

// The same for the bytes of an image file held in memory; `name` is the name
// the messages give it.
std::shared_ptr<const HT_Pixel_Source> HD_Decode_Image_File(std::vector<unsigned char> bytes,
                                                            const std::string& name);

// A generator, written as one of
//   "gradient:WxH"        red across, green down, blue the other way
//   "checker:WxH:CELL"    black and white squares of CELL pixels
//   "noise:WxH:SEED"      random colours, the same for the same seed
//   "drawing:WxH:SEED"    mostly white with thin dark lines, circles and a few
//                         grey areas, like a scanned drawing
// with W and H from 1 to HD_Generator_Max_Side, CELL of 1 or more and SEED
// from 0 to 4294967295. Throws HT_Image_Source_Error for any other text.
std::shared_ptr<const HT_Pixel_Source> HD_Create_Generator(std::string_view text);
