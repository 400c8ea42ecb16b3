// Fuzz target of the host stand-in's image file reader: bytes are decoded as
// an image file (PNG, JPEG or BMP) through the checks that stand before
// stb_image. A file that is taken lies within the pixel budget and every one
// of its pixels is read; a file that is refused names itself and a reason.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "host/image_sources.h"

namespace {

bool is_file_reason(HT_Image_Refusal r) {
  switch (r) {
    case HT_Image_Refusal::not_an_image:
    case HT_Image_Refusal::over_budget:
    case HT_Image_Refusal::unsupported_depth:
    case HT_Image_Refusal::unsupported_coding:
    case HT_Image_Refusal::corrupt_data:
    case HT_Image_Refusal::truncated_file:
    case HT_Image_Refusal::frame_larger_than_data:
      return true;
    default:
      return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<unsigned char> bytes(data, data + size);
  try {
    const auto source = HD_Decode_Image_File(std::move(bytes), "input");
    const std::int64_t w = source->width(), h = source->height();
    tvk3_fuzz::require(w > 0 && h > 0 && w <= HD_Image_File_Max_Side &&
                           h <= HD_Image_File_Max_Side && w * h <= HD_Image_File_Max_Pixels,
                       "a decoded image lies within the budget",
                       std::to_string(w) + " x " + std::to_string(h));
    std::vector<HT_Image_Pixel> row(static_cast<std::size_t>(w));
    std::uint32_t sum = 0;
    for (std::int32_t y = 0; y < h; ++y) {
      source->read_row(y, row.data());
      for (const HT_Image_Pixel& p : row) sum = sum * 31 + p.r + 3u * p.g + 5u * p.b + 7u * p.a;
    }
    volatile std::uint32_t keep = sum;  // every pixel is used
    (void)keep;
  } catch (const HT_Image_Source_Error& e) {
    const std::string what = e.what();
    tvk3_fuzz::require(tvk3_fuzz::starts_with(what, "the image file input is refused: "),
                       "a refusal names the file", what);
    tvk3_fuzz::require(is_file_reason(e.reason()), "a refusal gives a reason of the file's own",
                       what);
    tvk3_fuzz::require(what.find("()") == std::string::npos && what.back() == ')',
                       "a refusal's reason is not empty", what);
  }
  return 0;
}
