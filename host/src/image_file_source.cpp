// An image file as a pixel source: PNG, JPEG or BMP, decoded once with
// stb_image into red, green, blue and alpha bytes and then served row by row.
#include <cstdlib>
#include <cstring>
#include <memory>

#include "host/image_sources.h"

#if defined(_WIN32)
#define STBI_WINDOWS_UTF8  // the path is UTF-8 on both platforms
#endif
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace {

struct stbi_deleter {
  void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

class file_source final : public HT_Pixel_Source {
 public:
  file_source(std::int32_t w, std::int32_t h, stbi_uc* pixels)
      : HT_Pixel_Source(w, h), m_pixels(pixels) {}
  void read_row(std::int32_t y, HT_Image_Pixel* out) const override {
    const std::size_t row_bytes = static_cast<std::size_t>(width()) * 4;
    std::memcpy(out, m_pixels.get() + static_cast<std::size_t>(y) * row_bytes, row_bytes);
  }

 private:
  std::unique_ptr<stbi_uc, stbi_deleter> m_pixels;
};

static_assert(sizeof(HT_Image_Pixel) == 4, "a pixel is the four bytes stb_image gives");

}  // namespace

std::shared_ptr<const HT_Pixel_Source> HD_Open_Image_File(const std::string& path) {
  int w = 0, h = 0, channels = 0;
  if (stbi_info(path.c_str(), &w, &h, &channels) == 0) {
    const char* why = stbi_failure_reason();
    // stb_image says "can't fopen" when the file is missing or unreadable.
    if (why != nullptr && std::strcmp(why, "can't fopen") == 0)
      throw HT_Image_Source_Error("cannot read the image file " + path);
    throw HT_Image_Source_Error("the image file " + path +
                                " is not a PNG, JPEG or BMP image it can decode" +
                                (why ? std::string(" (") + why + ")" : std::string()));
  }
  stbi_uc* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
  if (pixels == nullptr) {
    const char* why = stbi_failure_reason();
    throw HT_Image_Source_Error("the image file " + path + " cannot be decoded" +
                                (why ? std::string(" (") + why + ")" : std::string()));
  }
  if (w <= 0 || h <= 0) {
    stbi_image_free(pixels);
    throw HT_Image_Source_Error("the image file " + path + " holds no pixels");
  }
  return std::make_shared<file_source>(w, h, pixels);
}
