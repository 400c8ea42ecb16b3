// Speed of the vector path: polylines in the absolute and the encoded form,
// polygons, and a picture of one million short segments in changing colours,
// all written to a channel that discards the bytes. Beside each driver
// benchmark, a baseline formats the same coordinates with a plain loop into
// one buffer, so the cost of the driver's own work shows as a ratio; the
// absolute form has two baselines, one digit per step and two (the fastest).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "description/optional_commands.h"
#include "driver_bench_host.h"
#include "driver/hpgl2_driver.h"
#include "host/actions.h"
#include "host/class_factory.h"
#include "host/plotter_io.h"
#include "host/rendition.h"
#include "runtime/module_instance.h"
#include "platform/platform.h"

namespace {

// A driver with eight physical pens on an A0 page; polylines in the
// absolute form or, with the optional command bit, the encoded form.
class bench_host : public driver_bench_host {
 public:
  explicit bench_host(bool encoded)
      : driver_bench_host([encoded](HT_Plotter_Capabilities& caps, HT_Plotter_Configuration& config) {
          caps.get_phys_pen_capabilities()->set_physical_pen_count(8);
          config.get_media_configuration()->set_media_area({0, 841, 0, 1189});
          add_long(config, u"Emulation", 1);
          add_long(config, u"GraySW", 0);
          add_long(config, u"CanDoGraySW", 1);
          if (encoded) {
            HT_Smart_Pointer<HT_Custom_Capability> cap(new HT_Custom_Capability());
            cap->set_name(HT_String(tvk3::optional_commands::hpgl2_capability));
            HT_Smart_Pointer<HT_Custom_Data> bits(
                new HT_Std_Long_Custom_Data(tvk3::optional_commands::encoded_polylines));
            cap->set_value(bits.get());
            caps.get_custom_capabilities()->add(cap.get());
          }
        }) {}
};

std::vector<HT_DCI_Point> zigzag(int count) {
  std::vector<HT_DCI_Point> points(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i)
    points[static_cast<std::size_t>(i)] = {1000 + (i * 37) % 30000, 2000 + (i * 91) % 40000, 0};
  return points;
}

// --- baselines: the same coordinates formatted by a plain loop ----------------------
char* put_int(char* out, std::int32_t v) {
  char digits[12];
  int n = 0;
  std::uint32_t u = v < 0 ? 0u - static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v);
  do {
    digits[n++] = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u);
  if (v < 0) *out++ = '-';
  while (n) *out++ = digits[--n];
  return out;
}

// The fastest plain decimal formatter: two digits per step from a table of
// pairs, written from the last digit straight into the one buffer.
constexpr char pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

char* put_int_pairs(char* out, std::int32_t v) {
  std::uint32_t u = v < 0 ? 0u - static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v);
  if (v < 0) *out++ = '-';
  const int n = u < 10 ? 1 : u < 100 ? 2 : u < 1000 ? 3 : u < 10000 ? 4 : u < 100000 ? 5
              : u < 1000000 ? 6 : u < 10000000 ? 7 : u < 100000000 ? 8 : u < 1000000000 ? 9 : 10;
  char* const end = out + n;
  char* at = end;
  while (u >= 100) {
    const unsigned pair = 2 * (u % 100);
    u /= 100;
    *--at = pairs[pair + 1];
    *--at = pairs[pair];
  }
  if (u >= 10) {
    *--at = pairs[2 * u + 1];
    *--at = pairs[2 * u];
  } else {
    *--at = static_cast<char>('0' + u);
  }
  return end;
}

char* put_pe(char* out, std::int32_t v) {
  std::uint32_t u = v >= 0 ? 2u * static_cast<std::uint32_t>(v) : 1u - 2u * static_cast<std::uint32_t>(v);
  while (u >= 64) {
    *out++ = static_cast<char>(u % 64 + 63);
    u /= 64;
  }
  *out++ = static_cast<char>(u + 191);
  return out;
}

void BM_Baseline_Absolute(benchmark::State& state) {
  const auto points = zigzag(static_cast<int>(state.range(0)));
  std::vector<char> buffer(points.size() * 24 + 16);
  for (auto _ : state) {
    char* out = buffer.data();
    for (const HT_DCI_Point& p : points) {
      *out++ = 'P';
      *out++ = 'A';
      out = put_int(out, 33639 - p.x);
      *out++ = ',';
      out = put_int(out, p.y);
    }
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(points.size()));
}

void BM_Baseline_Absolute_TwoDigits(benchmark::State& state) {
  const auto points = zigzag(static_cast<int>(state.range(0)));
  std::vector<char> buffer(points.size() * 24 + 16);
  for (auto _ : state) {
    char* out = buffer.data();
    for (const HT_DCI_Point& p : points) {
      *out++ = 'P';
      *out++ = 'A';
      out = put_int_pairs(out, 33639 - p.x);
      *out++ = ',';
      out = put_int_pairs(out, p.y);
    }
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(points.size()));
}

void BM_Baseline_Encoded(benchmark::State& state) {
  const auto points = zigzag(static_cast<int>(state.range(0)));
  std::vector<char> buffer(points.size() * 16 + 16);
  for (auto _ : state) {
    char* out = buffer.data();
    for (const HT_DCI_Point& p : points) {
      *out++ = '=';
      out = put_pe(out, 33639 - p.x);
      out = put_pe(out, p.y);
    }
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(points.size()));
}

// --- the driver ---------------------------------------------------------------------------
void run_polyline(benchmark::State& state, bool encoded) {
  bench_host host(encoded);
  const auto points = zigzag(static_cast<int>(state.range(0)));
  HT_Rendition rendition;
  rendition.set_line_weight(2);
  for (auto _ : state)
    HD_Action_DCI_Polyline(&host.driver(), &rendition, static_cast<int>(points.size()), points.data());
  state.SetItemsProcessed(state.iterations() * static_cast<long>(points.size()));
  state.counters["bytes_per_point"] =
      static_cast<double>(host.bytes()) / static_cast<double>(state.iterations() * points.size());
}

void BM_Driver_Polyline_Absolute(benchmark::State& state) { run_polyline(state, false); }
void BM_Driver_Polyline_Encoded(benchmark::State& state) { run_polyline(state, true); }

void BM_Driver_Polygons(benchmark::State& state) {
  bench_host host(false);
  HT_Rendition rendition;
  rendition.set_fill_pattern(64);
  std::vector<HT_DCI_Point> square = {{1000, 1000, 0}, {2000, 1000, 0}, {2000, 2000, 0}, {1000, 2000, 0}};
  for (auto _ : state) {
    for (auto& p : square) p.x = (p.x + 7) % 30000;
    HD_Action_DCI_Polygon(&host.driver(), &rendition, 4, square.data(), nullptr);
  }
  state.SetItemsProcessed(state.iterations());
}

// One million short segments, the colour changing every 100 segments.
void BM_Driver_MillionSegmentsChangingColours(benchmark::State& state) {
  bench_host host(state.range(0) != 0);
  constexpr int segments = 1000000;
  std::vector<HT_DCI_Point> segment(2);
  HT_Rendition renditions[6];
  const HT_RGB32 colours[6] = {HT_RGB32::rgb(0, 0, 0), HT_RGB32::rgb(255, 0, 0), HT_RGB32::rgb(0, 128, 0),
                               HT_RGB32::rgb(0, 0, 255), HT_RGB32::rgb(10, 20, 30), HT_RGB32::rgb(200, 120, 0)};
  for (int i = 0; i < 6; ++i) {
    renditions[i].set_color(colours[i], false);
    renditions[i].set_line_weight(1 + i % 3);
  }
  for (auto _ : state) {
    for (int i = 0; i < segments; ++i) {
      segment[0] = {(i * 13) % 30000, (i * 7) % 40000, 0};
      segment[1] = {segment[0].x + 20, segment[0].y + 10, 0};
      HD_Action_DCI_Polyline(&host.driver(), &renditions[(i / 100) % 6], 2, segment.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * segments);
}

}  // namespace

BENCHMARK(BM_Baseline_Absolute)->Arg(100000);
BENCHMARK(BM_Baseline_Absolute_TwoDigits)->Arg(100000);
BENCHMARK(BM_Driver_Polyline_Absolute)->Arg(100000);
BENCHMARK(BM_Baseline_Encoded)->Arg(100000);
BENCHMARK(BM_Driver_Polyline_Encoded)->Arg(100000);
BENCHMARK(BM_Driver_Polygons);
BENCHMARK(BM_Driver_MillionSegmentsChangingColours)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
