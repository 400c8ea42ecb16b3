// stb_image behind the checks (see stb_image_decoder.h): decoding from memory
// only, so that a file is opened once, by the reader that checked it.
#include "stb_image_decoder.h"

#include <climits>

#define STBI_NO_STDIO  // files are read (and checked) by the caller
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
// mingw's optimiser sees the callback reader (never used from memory) as
// possibly uninitialised once inlined.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <stb/stb_image.h>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace tarvex {

inflate_result inflate_zlib(const unsigned char* in, std::size_t in_size, unsigned char* out,
                            std::size_t out_size) {
  if (in_size >= INT_MAX || out_size >= INT_MAX) return {-1, "too large"};
  stbi__err(nullptr, nullptr);  // some failures set no reason: none is kept from before
  const int written =
      stbi_zlib_decode_buffer(reinterpret_cast<char*>(out), static_cast<int>(out_size),
                              reinterpret_cast<const char*>(in), static_cast<int>(in_size));
  if (written < 0) return {-1, stbi_failure_reason()};
  return {written, nullptr};
}

decoded_image decode_rgba(const std::vector<unsigned char>& bytes) {
  decoded_image result;
  if (bytes.size() >= INT_MAX) {
    result.failure = "too large";
    return result;
  }
  int channels = 0;
  stbi__err(nullptr, nullptr);
  result.rgba.reset(stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()),
                                          &result.width, &result.height, &channels, 4));
  if (!result.rgba) result.failure = stbi_failure_reason();
  return result;
}

}  // namespace tarvex
