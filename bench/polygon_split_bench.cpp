// Speed of the host's splitting of polygons beyond the device's vertex limit:
// spiky stars, combs (teeth side by side and one above the other) and random
// star-shaped polygons of growing size, each
// drawn through the standard polygon routine into a device that only counts
// the pieces. Time per vertex should stay flat as the count grows.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

#include "host/actions.h"
#include "host/renderer.h"
#include "host/rendition.h"
#include "host/standard_routines.h"

namespace {

using polygon = std::vector<HT_DCI_Point>;

// Takes the pieces that come back and counts them and their points.
class counting_device : public HT_Plotter_Device_Data {
 public:
  counting_device() {
    set_standard_actions(false);
    actions().set(HT_ACTION_DCI_POLYGON_WITH_COLOR, this, &take);
  }
  long pieces = 0;
  long points = 0;

 private:
  static void take(HT_Renderer_Data* d, const HT_Rendition*, int count, const HT_DCI_Point*,
                   const HT_RGB32*) {
    auto* self = static_cast<counting_device*>(d);
    ++self->pieces;
    self->points += count;
  }
};

// A star of n points with n / 2 spikes: every other vertex is a tip. The
// smallest size is just above the vertex limit, where splitting starts.
polygon star(int n) {
  polygon p;
  p.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double a = 2 * std::numbers::pi * i / n;
    const double radius = i % 2 == 0 ? 400000 : 150000;
    p.push_back({static_cast<std::int32_t>(std::lround(500000 + radius * std::cos(a))),
                 static_cast<std::int32_t>(std::lround(500000 + radius * std::sin(a))), 0});
  }
  return p;
}

// A comb of about n vertices: a base with teeth 6 wide every 10 units.
polygon comb(int n) {
  const int teeth = n / 4;
  polygon p{{0, 0, 0}, {teeth * 10 - 4, 0, 0}};
  p.reserve(static_cast<std::size_t>(teeth) * 4 + 2);
  for (int i = teeth - 1; i >= 0; --i) {
    p.push_back({i * 10 + 6, 100, 0});
    p.push_back({i * 10 + 6, 1000, 0});
    p.push_back({i * 10, 1000, 0});
    p.push_back({i * 10, 100, 0});
  }
  p.pop_back();
  return p;
}

// The same comb turned on its side: teeth 6 high every 10 units, one above the
// other, so that the sweep meets them one by one rather than all at once.
polygon sideways_comb(int n) {
  polygon p;
  p.reserve(static_cast<std::size_t>(n) + 2);
  for (const HT_DCI_Point& q : comb(n)) p.push_back({q.y, q.x, 0});
  return p;
}

// A random star-shaped polygon: n angles in order, each with a random radius.
polygon random_star(int n) {
  std::mt19937 random(12345);
  std::uniform_real_distribution<double> radius(50000, 400000);
  polygon p;
  p.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double a = 2 * std::numbers::pi * i / n;
    const double r = radius(random);
    p.push_back({static_cast<std::int32_t>(std::lround(500000 + r * std::cos(a))),
                 static_cast<std::int32_t>(std::lround(500000 + r * std::sin(a))), 0});
  }
  return p;
}

void split(benchmark::State& state, const polygon& shape) {
  counting_device device;
  HT_Rendition r;
  const HT_RGB32 color = HT_RGB32::rgb(1, 2, 3);
  for (auto _ : state) {
    device.pieces = device.points = 0;
    HD_Standard_Draw_DCI_Polygon(&device, &r, static_cast<int>(shape.size()), shape.data(), &color);
    benchmark::ClobberMemory();
  }
  const double n = static_cast<double>(shape.size());
  state.counters["vertices"] = n;
  state.counters["pieces"] = static_cast<double>(device.pieces);
  state.counters["points_out"] = static_cast<double>(device.points);
  // Seconds per input vertex, shown in nanoseconds by the reporter's inverse.
  state.counters["per_vertex"] =
      benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Star(benchmark::State& state) { split(state, star(static_cast<int>(state.range(0)))); }
void BM_Comb(benchmark::State& state) { split(state, comb(static_cast<int>(state.range(0)))); }
void BM_Sideways_Comb(benchmark::State& state) {
  split(state, sideways_comb(static_cast<int>(state.range(0))));
}
void BM_Random_Star(benchmark::State& state) {
  split(state, random_star(static_cast<int>(state.range(0))));
}

BENCHMARK(BM_Star)->Arg(1100)->Arg(3000)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Comb)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sideways_Comb)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Random_Star)->Arg(3000)->Arg(30000)->Arg(300000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
