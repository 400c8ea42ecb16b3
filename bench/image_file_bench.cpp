// Image files: what the checks before decoding cost. Each file (a scanned
// drawing of 4000 x 3000 pixels as a baseline JPEG, a PNG and a BMP, made in
// memory) is decoded through HD_Decode_Image_File (checks, then stb_image)
// and by stb_image alone as the baseline. Run build/linux/bin/image_file_bench.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "host/image_sources.h"

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#define STBI_NO_STDIO
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace {

constexpr int width = 4000, height = 3000;

// The stb writers may hand over one file in several pieces, so each call adds to the end of the
// vector that context points to.
void append(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<unsigned char>*>(context);
  out->insert(out->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
}

// Each file is encoded on the first request for its kind and kept in static storage, so both
// benchmarks decode the same bytes. kind indexes the array directly and must be 0, 1 or 2.
const std::vector<unsigned char>& file_of(int kind) {
  static std::vector<unsigned char> files[3];
  if (files[kind].empty()) {
    const auto source = HD_Create_Generator("drawing:4000x3000:7");
    std::vector<HT_Image_Pixel> row(width);
    std::vector<unsigned char> rgb;
    rgb.reserve(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
      source->read_row(y, row.data());
      // Rows are packed without padding, 4000 * 3 = 12000 bytes each, which is the stride given to
      // the PNG writer below.
      for (const HT_Image_Pixel& p : row) rgb.insert(rgb.end(), {p.r, p.g, p.b});
    }
    if (kind == 0) stbi_write_jpg_to_func(append, &files[0], width, height, 3, rgb.data(), 90);
    if (kind == 1) stbi_write_png_to_func(append, &files[1], width, height, 3, rgb.data(), width * 3);
    if (kind == 2) stbi_write_bmp_to_func(append, &files[2], width, height, 3, rgb.data());
  }
  return files[kind];
}

void BM_Checked_Decode(benchmark::State& state) {
  // Fetched before the loop, so that generating and encoding the drawing is not timed.
  const auto& file = file_of(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(HD_Decode_Image_File(file, "bench"));
  // Counts decoded RGBA bytes, not file bytes: 4000 * 3000 * 4 = 48,000,000 per iteration, which
  // keeps the rates of the three formats comparable. The product needs 64 bits, as 45 iterations
  // already exceed a signed 32-bit int.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * width * height * 4);
}

void BM_Stb_Decode_Alone(benchmark::State& state) {
  const auto& file = file_of(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    int w = 0, h = 0, n = 0;
    // The last argument forces four channels out, while n receives the file's own count.
    stbi_uc* pixels = stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &w, &h, &n, 4);
    benchmark::DoNotOptimize(pixels);
    // Every decode allocates a new buffer, so freeing it belongs to the timed work and keeps
    // memory from growing with the iterations.
    stbi_image_free(pixels);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * width * height * 4);
}

}  // namespace

// 0: JPEG, 1: PNG, 2: BMP.
BENCHMARK(BM_Checked_Decode)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Stb_Decode_Alone)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
