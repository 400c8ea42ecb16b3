// The one place that holds stb_image: its zlib inflater, which the PNG check
// runs into a buffer of fixed size, and its decoder of whole files into red,
// green, blue and alpha bytes. Called only with files that the structure
// checks have passed (image_file_checks.h).
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <vector>

namespace tarvex {

struct inflate_result {
  // Bytes written, or -1 when the stream is corrupt or holds more than fits.
  long long size = -1;
  const char* failure = nullptr;  // stb_image's short reason when size is -1
};

// Inflates the zlib stream [in, in + in_size) into out, which holds out_size
// bytes; never writes more. REQUIRES: both sizes below 2^31.
inflate_result inflate_zlib(const unsigned char* in, std::size_t in_size, unsigned char* out,
                            std::size_t out_size);

struct free_deleter {
  void operator()(unsigned char* p) const { std::free(p); }
};

struct decoded_image {
  std::unique_ptr<unsigned char, free_deleter> rgba;  // null when decoding failed
  int width = 0;
  int height = 0;
  const char* failure = nullptr;
};

// Decodes a whole PNG, JPEG or BMP file into width * height * 4 bytes.
decoded_image decode_rgba(const std::vector<unsigned char>& bytes);

}  // namespace tarvex
