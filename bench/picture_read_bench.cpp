// Speed of tvk3-plot's picture reader against the parsers' own speed: for a
// picture file, the median of several runs of
//   rapidjson   RapidJSON's reader over the file with a handler that keeps
//               nothing: as the picture reader runs it (iterative, over the
//               same chunked stream; the reader checks UTF-8 itself), and in
//               its default mode over its own FileReadStream
//   nlohmann    nlohmann's parser's events over the file, handled by nothing
//   read        the streaming picture reader, every action checked and
//               prepared (what tvk3-plot does besides drawing)
// and the ratios of the read to them. picture_read_bench FILE [RUNS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <rapidjson/filereadstream.h>
#include <rapidjson/reader.h>
#include <string>
#include <vector>

#include "byte_stream.h"
#include "picture_file.h"
#include "usage_error.h"

namespace {

using json = nlohmann::json;

// Takes every event and keeps nothing: the parser's own cost.
struct null_events {
  bool null() { return true; }
  bool boolean(bool) { return true; }
  bool number_integer(json::number_integer_t) { return true; }
  bool number_unsigned(json::number_unsigned_t) { return true; }
  bool number_float(json::number_float_t, const json::string_t&) { return true; }
  bool string(json::string_t&) { return true; }
  bool binary(json::binary_t&) { return true; }
  bool start_object(std::size_t) { return true; }
  bool key(json::string_t&) { return true; }
  bool end_object() { return true; }
  bool start_array(std::size_t) { return true; }
  bool end_array() { return true; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
    return false;
  }
};

// RapidJSON's events, kept by nothing.
struct rapidjson_null_events : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, rapidjson_null_events> {
  bool Default() { return true; }
};

// Counts what the reader hands on, so that nothing is optimised away.
struct counting_sink final : tvk3_plot::picture_sink {
  long actions = 0;
  void begin_picture(int) override {}
  void run(const tvk3_plot::prepared_action& action) override { actions += action ? 1 : 0; }
  void end_picture(int, long) override {}
};

double median_seconds(int runs, const std::function<void()>& run) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    run();
    times.push_back(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: picture_read_bench FILE [RUNS]\n");
    return 2;
  }
  const std::string path = argv[1];
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  try {
    const double rapid = median_seconds(runs, [&] {
      tvk3_plot::byte_stream bytes = tvk3_plot::byte_stream::open_file(path);
      rapidjson_null_events events;
      rapidjson::Reader reader;
      if (reader.Parse<rapidjson::kParseIterativeFlag>(bytes, events).IsError())
        throw tvk3_plot::usage_error{path + ": not JSON"};
    });
    const double rapid_default = median_seconds(runs, [&] {
      std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
      if (!file) throw tvk3_plot::usage_error{"cannot read " + path};
      std::vector<char> buffer(1 << 16);
      rapidjson::FileReadStream stream(file.get(), buffer.data(), buffer.size());
      rapidjson_null_events events;
      rapidjson::Reader reader;
      if (reader.Parse(stream, events).IsError()) throw tvk3_plot::usage_error{path + ": not JSON"};
    });
    const double parse = median_seconds(runs, [&] {
      tvk3_plot::byte_stream bytes = tvk3_plot::byte_stream::open_file(path);
      null_events events;
      if (!tvk3_plot::parse_json_events(bytes, &events))
        throw tvk3_plot::usage_error{path + ": not JSON"};
    });
    long actions = 0;
    const double read = median_seconds(runs, [&] {
      counting_sink sink;
      tvk3_plot::read_picture_file(path, sink);
      actions = sink.actions;
    });
    std::printf(
        "%s: %ld actions (medians of %d): rapidjson null handler %.3f s (default mode %.3f s), "
        "nlohmann null handler %.3f s, read %.3f s; read/rapidjson %.2f, read/nlohmann %.2f\n",
        path.c_str(), actions, runs, rapid, rapid_default, parse, read, read / rapid, read / parse);
  } catch (const tvk3_plot::usage_error& e) {
    std::fprintf(stderr, "picture_read_bench: %s\n", e.message.c_str());
    return 2;
  }
  return 0;
}
