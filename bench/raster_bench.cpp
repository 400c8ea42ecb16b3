// Speed of raster output: pixels per second of each of the four raster
// formats on 20000-pixel rows of drawing-like and noise content, PackBits
// bytes per second on the same rows, a memcpy of the same source bytes as the
// baseline, and a whole A0 page at 600 dpi as a shared image through the RGB
// worker with the peak memory of the process. Output goes to a channel that
// discards the bytes. The ratios to the memcpy baseline are what matter.
// For the host's shared images: the bands of an A0 page of the "drawing"
// generator as the host delivers them (no driver), beside a memcpy of the
// same page's bytes band by band.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "driver_bench_host.h"
#include "driver/hpgl2_driver.h"
#include "driver/rt_packbits.h"
#include "host/actions.h"
#include "host/class_factory.h"
#include "host/plotter_io.h"
#include "host/rendition.h"
#include "host/image_sources.h"
#include "host/shared_image.h"
#include "host/source_image.h"
#include "platform/platform.h"
#include "runtime/module_instance.h"

namespace {

constexpr int row_pixels = 20000;
constexpr int rows_kept = 16;  // one per dither matrix row

// --- Content: rows of red, green, blue bytes ----------------------------------------

struct xorshift {
  std::uint64_t s;
  std::uint64_t next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return s;
  }
};

// Mostly white with thin dark lines and a few grey areas, like a scanned
// drawing: a vertical line every few hundred pixels, every 97th row a
// horizontal one, and grey rectangles.
void drawing_row(int y, int width, std::uint64_t seed, unsigned char* rgb, int stride_bytes) {
  xorshift random{seed * 0x9E3779B97F4A7C15ull + 1};
  std::fill_n(rgb, static_cast<std::size_t>(width) * static_cast<std::size_t>(stride_bytes), 255);
  auto paint = [&](int x0, int x1, unsigned char v) {
    for (int x = std::max(0, x0); x < std::min(width, x1); ++x) {
      unsigned char* p = rgb + static_cast<std::size_t>(x) * static_cast<std::size_t>(stride_bytes);
      p[0] = p[1] = p[2] = v;
    }
  };
  // Grey areas: a few rectangles fixed by the seed.
  for (int k = 0; k < 4; ++k) {
    const int x0 = static_cast<int>(random.next() % static_cast<std::uint64_t>(width));
    const int y0 = static_cast<int>(random.next() % 30000);
    if (y >= y0 && y < y0 + 2000) paint(x0, x0 + width / 10, 190);
  }
  // Vertical lines two pixels wide.
  for (int x = static_cast<int>(random.next() % 300); x < width;
       x += 250 + static_cast<int>(random.next() % 200))
    paint(x, x + 2, 20);
  if (y % 97 == 0 || y % 97 == 1) paint(width / 8, width - width / 8, 30);
}

void noise_row(int y, int width, std::uint64_t seed, unsigned char* rgb, int stride_bytes) {
  xorshift random{(seed + 1) * 0x2545F4914F6CDD1Dull + static_cast<std::uint64_t>(y) * 7919 + 1};
  for (int x = 0; x < width; ++x) {
    const std::uint64_t v = random.next();
    unsigned char* p = rgb + static_cast<std::size_t>(x) * static_cast<std::size_t>(stride_bytes);
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
  }
}

using row_maker = void (*)(int, int, std::uint64_t, unsigned char*, int);

std::vector<std::vector<unsigned char>> rows_of(row_maker make) {
  std::vector<std::vector<unsigned char>> rows(rows_kept);
  for (int y = 0; y < rows_kept; ++y) {
    rows[static_cast<std::size_t>(y)].resize(3 * row_pixels);
    make(y * 53, row_pixels, 42, rows[static_cast<std::size_t>(y)].data(), 3);
  }
  return rows;
}

// --- The driver with a chosen raster format and a discarding channel ----------------

struct raster_format {
  int kind;
  int format_code;
};
constexpr raster_format formats[] = {{0, 2}, {4, 2}, {0, 3}, {4, 3}};
const char* const format_names[] = {"monochrome_dithered", "colour_dithered", "grey_contone",
                                    "rgb_contone"};

// A driver without physical pens at 600 dpi on an A0 page, in the raster
// format given.
class bench_host : public driver_bench_host {
 public:
  explicit bench_host(raster_format format, int image_mode = 0)
      : driver_bench_host([&](HT_Plotter_Capabilities& caps, HT_Plotter_Configuration& config) {
          caps.get_phys_pen_capabilities()->set_physical_pen_count(0);
          config.get_media_configuration()->set_media_area({0, 841, 0, 1189});
          add_long(config, u"Emulation", 1);
          HT_Smart_Pointer<HT_ResColorMem_Configuration> rcm =
              config.get_res_color_mem_configuration();
          rcm->set_resolution(600, 600);
          rcm->set_kind(format.kind);
          rcm->set_entry_name(HT_String(u"E"));
          rcm->set_selector(0);
          rcm->set_image_modes(image_mode, image_mode);
          HT_ResColorMem entry;
          entry.name = HT_String(u"E");
          entry.item_keys = {HT_String(u"k")};
          caps.get_res_color_mem_capabilities()->entries().push_back(entry);
          caps.get_res_color_mem_capabilities()->color_descriptions().push_back(
              HT_Color_Description{HT_String(u"k"), format.format_code, false});
        }) {}
};

row_maker content_of(std::int64_t which) { return which == 0 ? &drawing_row : &noise_row; }
const char* content_name(std::int64_t which) { return which == 0 ? "drawing" : "noise"; }

// --- Benchmarks ----------------------------------------------------------------------

// One 20000-pixel row a time in the format range(0) of content range(1).
void BM_Raster_Row(benchmark::State& state) {
  const auto rows = rows_of(content_of(state.range(1)));
  bench_host host(formats[state.range(0)]);
  HPGL2_Driver& d = host.driver();
  d.begin_raster(row_pixels, 1 << 30, 1000, 1000, 600);
  std::size_t y = 0;
  for (auto _ : state) {
    d.send_raster_row(row_pixels, rows[y].data(), 24, 0, 0, 0);
    y = (y + 1) % rows.size();
  }
  d.end_raster();
  state.SetItemsProcessed(state.iterations() * row_pixels);
  state.SetBytesProcessed(state.iterations() * 3 * row_pixels);
  state.SetLabel(std::string(format_names[state.range(0)]) + "/" + content_name(state.range(1)));
}

void BM_PackBits(benchmark::State& state) {
  const auto rows = rows_of(content_of(state.range(0)));
  std::vector<unsigned char> out(tvk3::packbits_bound(3 * row_pixels));
  std::size_t y = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(tvk3::packbits_encode(rows[y].data(), 3 * row_pixels, out.data()));
    y = (y + 1) % rows.size();
  }
  state.SetBytesProcessed(state.iterations() * 3 * row_pixels);
  state.SetLabel(content_name(state.range(0)));
}

// The baseline: the same source bytes copied.
void BM_Memcpy_Row(benchmark::State& state) {
  const auto rows = rows_of(&noise_row);
  std::vector<unsigned char> out(3 * row_pixels);
  std::size_t y = 0;
  for (auto _ : state) {
    std::memcpy(out.data(), rows[y].data(), rows[y].size());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
    y = (y + 1) % rows.size();
  }
  state.SetItemsProcessed(state.iterations() * row_pixels);
  state.SetBytesProcessed(state.iterations() * 3 * row_pixels);
}

// A shared image of drawing content made band by band, four bytes a pixel.
class generated_image {
 public:
  generated_image(int width, int height) {
    image.width = width;
    image.height = height;
    HT_Image_Description& d = image.description;
    d.x1 = width - 1;
    d.y1 = height - 1;
    d.pixel_kind = 3;
    d.fetch = &fetch;
    d.release = &release;
    d.user_data = this;
  }
  HT_Shared_Image image;
  std::size_t largest_band = 0;

 private:
  static HT_Band* fetch(HT_Band_Request* request, void* user, void*) {
    auto& self = *static_cast<generated_image*>(user);
    const int width = self.image.width;
    const int first = request->band_rectangle.y_min, end = request->band_rectangle.y_max;
    const auto stride = static_cast<std::size_t>(width) * 4;
    self.m_bytes.resize(stride * static_cast<std::size_t>(std::max(0, end - first)));
    self.largest_band = std::max(self.largest_band, self.m_bytes.size());
    for (int y = first; y < end; ++y) {
      unsigned char* row = self.m_bytes.data() + stride * static_cast<std::size_t>(y - first);
      drawing_row(y, width, 42, row, 4);
      for (int x = 0; x < width; ++x) row[4 * x + 3] = 255;
    }
    self.m_band = HT_Band{};
    self.m_band.pixels = self.m_bytes.data();
    self.m_band.stride = static_cast<std::int32_t>(stride);
    self.m_band.row_count = end - first;
    return &self.m_band;
  }
  static void release(HT_Band*, void*, void*) {}

  std::vector<unsigned char> m_bytes;
  HT_Band m_band;
};

long peak_kilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// A whole page (width range(0), height range(1)) through the RGB worker in
// RGB contone; the peak memory counter is that of the whole process.
void BM_Shared_Image_Page(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  bench_host host(formats[3], 6);
  HPGL2_Driver& d = host.driver();
  HT_Rendition rendition;
  std::size_t largest_band = 0;
  for (auto _ : state) {
    generated_image page(width, height);
    const HT_DCI_Point point{0, height - 1, 0};
    d.actions().get<HT_DCI_Shared_Image_Action>(HT_ACTION_DCI_IMAGE)(&d, &rendition, &point,
                                                                     &page.image);
    largest_band = page.largest_band;
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(width) * height);
  state.counters["peak_MB"] = static_cast<double>(peak_kilobytes()) / 1024.0;
  state.counters["band_MB"] = static_cast<double>(largest_band) / (1024.0 * 1024.0);
  state.counters["job_MB"] = static_cast<double>(host.bytes()) / (1024.0 * 1024.0);
}

// The host's side of a shared A0 page at 600 dpi: every band of the
// generator "drawing:WxH:42" fetched in RGBA as the RGB worker asks for it
// (bands of band_rows rows), and given back.
constexpr int band_rows = 64;

void BM_Host_Shared_Image_Bands(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  HT_Source_Shared_Image image(
      HD_Create_Generator("drawing:" + std::to_string(width) + "x" + std::to_string(height) + ":42"),
      HT_Source_Image_Settings{});
  const HT_Image_Description& d = image.image()->description;
  for (auto _ : state) {
    for (int first = 0; first < height; first += band_rows) {
      HT_Band_Request q;
      q.format_code = HT_BAND_FORMAT_RGBA32;
      q.depth = 8;
      q.source_x0 = 0;
      q.source_x1 = width - 1;
      q.band_rectangle = {0, width - 1, first, std::min(height, first + band_rows)};
      HT_Band* band = d.fetch(&q, d.user_data, d.fetch_context);
      benchmark::DoNotOptimize(band->pixels);
      d.release(band, d.user_data, d.fetch_context);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(width) * height);
  state.SetBytesProcessed(state.iterations() * 4L * width * height);
}

// Its baseline: the same page's bytes copied band by band into one band buffer.
void BM_Memcpy_Page_Bands(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  const std::size_t band_bytes = std::size_t{4} * static_cast<std::size_t>(width) * band_rows;
  std::vector<unsigned char> source(band_bytes, 255), band(band_bytes);
  for (auto _ : state) {
    for (int first = 0; first < height; first += band_rows) {
      const std::size_t bytes =
          std::size_t{4} * static_cast<std::size_t>(width) * static_cast<std::size_t>(std::min(band_rows, height - first));
      std::memcpy(band.data(), source.data(), bytes);
      benchmark::DoNotOptimize(band.data());
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(width) * height);
  state.SetBytesProcessed(state.iterations() * 4L * width * height);
}

BENCHMARK(BM_Memcpy_Row);
BENCHMARK(BM_Raster_Row)->ArgsProduct({{0, 1, 2, 3}, {0, 1}});
BENCHMARK(BM_PackBits)->Arg(0)->Arg(1);
// A quarter of A0 in each direction, then the whole A0 page at 600 dpi.
BENCHMARK(BM_Shared_Image_Page)
    ->Args({4966, 7021})
    ->Args({19866, 28087})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_Host_Shared_Image_Bands)->Args({4966, 7021})->Args({19866, 28087})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memcpy_Page_Bands)->Args({4966, 7021})->Args({19866, 28087})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
