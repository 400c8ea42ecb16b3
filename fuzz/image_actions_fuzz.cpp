// Fuzz target of the driver's image actions: the input chooses a raster
// set-up (raster format, colour system, image modes and quality, the scaling
// bit, resolution, page) and then a few image actions with hostile values:
// shared images at integer and float points (host images whose pixels come
// from a small generator, with sizes, source rectangles and settings chosen
// freely), bitonal, Index8 and RGB32 pixel buffers between any two corners,
// clip regions with any float points, and cancellation. The job is scanned
// as it is written. Beyond "no crash, no sanitizer report" it must hold that
// every raster block is closed before the next one opens and before the
// picture ends, and that no raster or destination size written is negative
// (a raster size is at least 1).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "description/optional_commands.h"
#include "driver/hpgl2_driver.h"
#include "driver/image_routines.h"
#include "fuzz_check.h"
#include "host/actions.h"
#include "host/class_factory.h"
#include "host/image_sources.h"
#include "host/plotter_io.h"
#include "host/source_image.h"
#include "tests/support/module_identity.h"

namespace {

// --- Reading the input ---------------------------------------------------------------

class input {
 public:
  input(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
  bool empty() const { return m_at >= m_size; }
  std::uint8_t byte() { return m_at < m_size ? m_data[m_at++] : 0; }
  std::uint32_t u32() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | byte();
    return v;
  }
  // One of n choices.
  int pick(int n) { return byte() % n; }
  bool flag() { return (byte() & 1) != 0; }
  // A 32-bit integer: small, an edge of the range, or any.
  std::int32_t integer() {
    static constexpr std::int32_t edges[] = {
        0,           1,           -1,         2,          255,        4095,
        32767,       -32768,      1000000,    5000000,    2982616,    2982617,
        2147483647,  -2147483647 - 1,         2147483646, -2147483647, 1073741824,
        -1073741824, 2147483000,  -2147483000};
    switch (pick(4)) {
      case 0: return static_cast<std::int32_t>(byte()) - 64;
      case 1: return static_cast<std::int32_t>(u32() % 4096);
      case 2: return edges[pick(static_cast<int>(std::size(edges)))];
      default: return static_cast<std::int32_t>(u32());
    }
  }
  // A float: small, hostile, or any bit pattern (NaN and infinities too).
  float real() {
    static constexpr float edges[] = {0.0f,   0.5f,    -0.5f,  10.9f,  -0.4f,  1e30f,
                                      -1e30f, 3e9f,    -3e9f,  2147483648.0f,
                                      -2147483648.0f,  2147483520.0f, 1e20f, 3.4e38f};
    switch (pick(4)) {
      case 0: return static_cast<float>(static_cast<int>(u32() % 40000) - 20000) / 4.0f;
      case 1: return edges[pick(static_cast<int>(std::size(edges)))];
      case 2: {
        const int k = pick(3);
        return k == 0 ? std::nanf("") : (k == 1 ? HUGE_VALF : -HUGE_VALF);
      }
      default: {
        const std::uint32_t bits = u32();
        float v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
      }
    }
  }

 private:
  const std::uint8_t* m_data;
  std::size_t m_size;
  std::size_t m_at = 0;
};

// --- The host around the driver --------------------------------------------------------

// The channel: scans the job as it is written, escape sequence by escape
// sequence, and skips the data of raster transfers.
class scanning_io final : public HT_Plotter_IO {
 public:
  void open(const HT_Document_Info&) override { m_open = true; }
  bool is_open() const override { return m_open; }
  void close() override {
    m_open = false;
    tvk3_fuzz::require(!m_in_block, "every raster block is closed before the job ends",
                       std::to_string(m_blocks) + " blocks");
  }
  std::size_t write(const void* bytes, std::size_t length) override {
    const auto* p = static_cast<const unsigned char*>(bytes);
    for (std::size_t i = 0; i < length; ++i) take(p[i]);
    m_written += length;
    return length;
  }
  std::uint64_t written() const { return m_written; }
  long blocks() const { return m_blocks; }

 private:
  // ESC, a group character (* % &), then values each ending in a letter; an
  // upper-case letter ends the sequence.
  void take(unsigned char c) {
    if (m_skip > 0) {
      --m_skip;
      return;
    }
    if (c == 0x1B) {
      m_escape = "\x1b";
      return;
    }
    if (m_escape.empty()) return;
    m_escape += static_cast<char>(c);
    if (m_escape.size() == 2) {
      if (c != '*' && c != '%' && c != '&') m_escape.clear();  // a two-byte sequence
      return;
    }
    if (m_escape.size() > 40) {
      m_escape.clear();  // not a sequence this scanner follows
      return;
    }
    if (!(c >= 'A' && c <= 'Z')) return;
    if (m_escape == "\x1b%1A") {  // enter RTL
      tvk3_fuzz::require(!m_in_block, "a raster block opens only after the last one closed",
                         "ESC%1A");
      m_in_block = true;
      ++m_blocks;
    } else if (m_escape == "\x1b%0B") {  // back to HP-GL/2
      m_in_block = false;
    } else if (m_escape[1] == '*') {
      check_values();
    }
    m_escape.clear();
  }

  // The values of one ESC * sequence: raster sizes at least 1, destination
  // sizes not negative; transfers and configurations carry data.
  void check_values() {
    const char group = m_escape[2];
    std::size_t at = 3;
    while (at < m_escape.size()) {
      std::size_t end = at;
      while (end < m_escape.size() &&
             !((m_escape[end] >= 'a' && m_escape[end] <= 'z') ||
               (m_escape[end] >= 'A' && m_escape[end] <= 'Z')))
        ++end;
      if (end >= m_escape.size()) break;
      const std::string value = m_escape.substr(at, end - at);
      const char letter = static_cast<char>(m_escape[end] | 0x20);
      const long long v = value.empty() ? 0 : std::strtoll(value.c_str(), nullptr, 10);
      if (group == 'r' && (letter == 's' || letter == 't'))
        tvk3_fuzz::require(v >= 1, "raster sizes are at least 1", m_escape.substr(1));
      if (group == 't' && (letter == 'h' || letter == 'v'))
        tvk3_fuzz::require(v >= 0, "destination sizes are not negative", m_escape.substr(1));
      if ((group == 'b' || group == 'v') && letter == 'w') m_skip = v > 0 ? v : 0;
      at = end + 1;
    }
  }

  bool m_open = false;
  bool m_in_block = false;
  std::string m_escape;
  long m_blocks = 0;
  long long m_skip = 0;
  std::uint64_t m_written = 0;
};

// The progress monitor: cancels once the job has grown past its budget or
// the driver has asked often enough, so that images of any size end in
// bounded time (and the cancelled paths run).
class budget_monitor final : public HT_Plot_Progress_Monitor {
 public:
  int report_status(int status) override {
    if (status != 0) return HT_Plot_Progress_Monitor::report_status(status);
    ++m_queries;
    return (io && io->written() > budget) || m_queries > 5000 ? 1 : 0;
  }
  const scanning_io* io = nullptr;
  std::uint64_t budget = 0;

 private:
  long m_queries = 0;
};

// Pixels from a formula of any row and column (rows beyond the source are
// asked for when the source rectangle is hostile), at most 16 columns.
class formula_source final : public HT_Pixel_Source {
 public:
  formula_source(std::int32_t width, std::int32_t height, std::uint8_t seed)
      : HT_Pixel_Source(width, height), m_seed(seed) {}
  void read_row(std::int32_t y, HT_Image_Pixel* out) const override {
    for (std::int32_t x = 0; x < width(); ++x) {
      const auto v = static_cast<std::uint32_t>(x) * 37u + static_cast<std::uint32_t>(y) * 11u + m_seed;
      out[x] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 3),
                static_cast<std::uint8_t>(v * 5u),
                static_cast<std::uint8_t>((v & 3u) == 0 ? 0 : 255)};
    }
  }

 private:
  std::uint8_t m_seed;
};

struct host_around_driver {
  HT_Smart_Pointer<HT_Error_Handler> handler{new HT_Error_Handler()};
  HT_Smart_Pointer<budget_monitor> monitor{new budget_monitor()};
  HT_Smart_Pointer<HT_Std_Plotter_Definition> definition;
  HT_Smart_Pointer<scanning_io> io{new scanning_io()};

  host_around_driver() {
    HD_Set_Plotter_IO_Maker(
        [this](const HT_Smart_Pointer<HT_Error_Handler>&) { return static_cast<HT_Plotter_IO*>(io.get()); });
    monitor->io = io.get();
    definition.reset(new HT_Std_Plotter_Definition(handler));
    HT_Smart_Pointer<HT_Plotter_Class_Factory> any = definition->get_class_factory();
    auto* factory = dynamic_cast<HT_Std_Plotter_Class_Factory*>(any.get());
    HT_Smart_Pointer<HT_Plotter_Capabilities> caps(factory->HD_Create_Plotter_Capabilities(u"", u"", u""));
    HT_Smart_Pointer<HT_Plotter_Configuration> config(
        factory->HD_Create_Plotter_Configuration(u"", u"", u""));
    definition->set_plotter_capabilities(caps.get());
    definition->set_plotter_configuration(config.get());
    HT_Smart_Pointer<HT_Meta_Capabilities> meta(factory->HD_Create_Meta_Capabilities());
    definition->set_meta_capabilities(meta.get());
    HT_Smart_Pointer<HT_App_Shoebox> app(factory->HD_Create_App_Shoebox());
    app->set_progress_monitor(monitor.get());
    HT_Smart_Pointer<HT_Shoebox> shoebox(factory->HD_Create_Shoebox());
    shoebox->attach_app_shoebox(app.get());
    definition->set_shoebox(shoebox.get());
  }
  ~host_around_driver() { HD_Set_Plotter_IO_Maker(nullptr); }
  host_around_driver(const host_around_driver&) = delete;
  host_around_driver& operator=(const host_around_driver&) = delete;

  HT_Plotter_Configuration& config() { return *definition->get_plotter_configuration(); }
  HT_Plotter_Capabilities& caps() { return *definition->get_plotter_capabilities(); }

  void set_long(const char16_t* name, int value) {
    HT_Smart_Pointer<HT_Custom_Config_Item> item(new HT_Std_Custom_Config_Item());
    item->set_name(HT_String(name));
    HT_Smart_Pointer<HT_Custom_Data> data(new HT_Std_Long_Custom_Data(value));
    item->set_data(data.get());
    config().get_custom_configuration()->add(item.get());
  }
  void set_capability(const char16_t* name, int value) {
    HT_Smart_Pointer<HT_Custom_Capability> cap(new HT_Custom_Capability());
    cap->set_name(HT_String(name));
    HT_Smart_Pointer<HT_Custom_Data> data(new HT_Std_Long_Custom_Data(value));
    cap->set_value(data.get());
    caps().get_custom_capabilities()->add(cap.get());
  }

  // The raster set-up: format code 2 dithered, 3 contone, 1 bilevel; kind 4
  // colour rows.
  void set_up(input& in) {
    caps().get_phys_pen_capabilities()->set_physical_pen_count(in.pick(4) == 0 ? 8 : 0);
    static constexpr float resolutions[] = {600, 300, 1200, 72, 1, 2400, 32767, 100000};
    const float dpi = resolutions[in.pick(static_cast<int>(std::size(resolutions)))];
    HT_ResColorMem_Configuration& rcm = *config().get_res_color_mem_configuration();
    rcm.set_resolution(dpi, in.flag() ? dpi : 600);
    static constexpr HT_Float_Rectangle pages[] = {
        {0, 841, 0, 1189}, {0, 1189, 0, 841}, {0, 210, 0, 297}, {0, 297, 0, 210}, {0, 20, 0, 20}};
    config().get_media_configuration()->set_media_area(pages[in.pick(5)]);
    config().get_media_configuration()->get_settings()->set_flag(in.flag());
    set_long(u"Emulation", in.pick(8) == 0 ? 0 : 1);
    rcm.set_color_mode(in.pick(3));
    rcm.set_kind(in.flag() ? 4 : 0);
    static constexpr int format_codes[] = {2, 3, 1, 8};
    HT_ResColorMem entry;
    entry.name = HT_String(u"E");
    entry.item_keys = {HT_String(u"k")};
    auto& rcm_caps = *caps().get_res_color_mem_capabilities();
    rcm_caps.entries().assign({entry});
    rcm_caps.color_descriptions().assign(
        {HT_Color_Description{HT_String(u"k"), format_codes[in.pick(4)], false}});
    rcm.set_entry_name(entry.name);
    rcm.set_selector(0);
    rcm.set_image_modes(in.pick(8), in.pick(8));
    rcm.set_image_quality(in.pick(101));
    if (in.flag()) set_capability(tvk3::optional_commands::rtl_capability.data(), 0x40);
  }
};

// --- The actions ----------------------------------------------------------------------

constexpr std::size_t largest_buffer = std::size_t{1} << 20;

// A shared image's width, at most 2^22 pixels unless it is wider than the
// driver takes at all: the driver allocates its rows by the image's width,
// and an image is not yet cut to the page, so widths up to its limit
// (2^31 / 3 pixels) would cost gigabytes, not find faults.
std::int32_t row_width(std::int32_t width) {
  constexpr std::int32_t widest_taken = std::numeric_limits<std::int32_t>::max() / 3 - 8;
  return width > (1 << 22) && width <= widest_taken ? width % (1 << 22) : width;
}

struct image_run {
  HPGL2_Driver& driver;
  input& in;
  HT_Rendition rendition;

  void clip_region() {
    auto* region = new HT_Contour_Set_Data();
    const int contours = 1 + in.pick(2);
    for (int c = 0; c < contours; ++c) {
      std::vector<HT_Point> points(static_cast<std::size_t>(in.pick(6)));
      for (HT_Point& p : points) p = {in.real(), in.real(), 0.0f};
      region->contours.push_back(points);
    }
    rendition.set_contour_clip(region);
  }

  void shared_image(bool float_point) {
    // A small source: the host makes a whole band before the driver sees
    // it, and a band of a narrow image holds over a million rows.
    const std::int32_t source_width = 1 + in.pick(16);
    const std::int32_t source_height = 1 + in.pick(64);
    HT_Source_Image_Settings settings;
    settings.depth = in.pick(6) == 0 ? 4 : 8;
    settings.pixel_kind = in.pick(4);
    settings.color_count_code = in.pick(4);
    settings.transparent_background = in.flag();
    settings.alternate_mode = in.flag();
    settings.color = HT_RGB32::rgb(in.byte(), in.byte(), in.byte());
    HT_Source_Shared_Image source(
        std::make_shared<formula_source>(source_width, source_height, in.byte()), settings);
    HT_Shared_Image& image = *source.image();
    // Sizes and the source rectangle as the host might give them; the
    // host's own standard routine (other depths) gets the image as made.
    if (image.depth == 8 && in.flag()) {
      image.width = row_width(in.integer());
      image.height = in.integer();
    }
    if (image.depth == 8 && in.flag()) {
      HT_Image_Description& d = image.description;
      d.x0 = in.integer();
      d.x1 = in.integer();
      d.y0 = in.integer();
      if (in.flag()) {  // a sensible row count now and then
        d.y1 = static_cast<std::int32_t>(std::min<std::int64_t>(
            std::int64_t{d.y0} + in.pick(4096), std::numeric_limits<std::int32_t>::max()));
      } else {
        d.y1 = in.integer();
      }
      // Row counts the driver takes are kept to 16384: the host makes each
      // band whole (a narrow image's band holds a million rows, each pixel
      // matched against a palette), which would cost seconds, not find
      // faults. Counts the driver refuses stay as they are.
      const std::int64_t rows = std::int64_t{d.y1} - d.y0 + 1;
      constexpr std::int64_t most_rows = 16384;
      if (rows > most_rows && rows < std::numeric_limits<std::int32_t>::max() &&
          d.y1 != std::numeric_limits<std::int32_t>::max())
        d.y1 = static_cast<std::int32_t>(d.y0 + rows % most_rows);
    }
    if (float_point) {
      const HT_Point point{in.real(), in.real(), in.real()};
      driver.actions().get<HT_DC_Shared_Image_Action>(HT_ACTION_DC_IMAGE)(&driver, &rendition,
                                                                          &point, &image);
    } else {
      const HT_DCI_Point point{in.integer(), in.integer(), 0};
      driver.actions().get<HT_DCI_Shared_Image_Action>(HT_ACTION_DCI_IMAGE)(&driver, &rendition,
                                                                            &point, &image);
    }
    tvk3_fuzz::require(!source.band_held(), "every band is given back", "shared image");
    tvk3_fuzz::require(!image.description.in_use, "the in-use flag is cleared", "shared image");
  }

  // A pixel buffer between any two corners. The buffer holds the rows the
  // corners name when they fit the buffer limit; otherwise it holds one
  // byte, which the driver must not read past (the image has no rows it
  // can send, or is refused).
  void pixel_buffer(int kind) {
    const HT_DCI_Point start{in.integer(), in.integer(), 0};
    HT_DCI_Point end{in.integer(), in.integer(), 0};
    if (in.flag())  // a sensible height now and then
      end.y = static_cast<std::int32_t>(std::max<std::int64_t>(
          std::int64_t{start.y} - in.pick(64), std::numeric_limits<std::int32_t>::min()));
    const int row_bytes = in.flag() ? 1 + in.pick(256) : in.integer();
    const std::int64_t height = std::int64_t{start.y} - end.y + 1;
    std::vector<unsigned char> pixels(1, 0x5A);
    if (height > 0 && row_bytes > 0 &&
        static_cast<std::uint64_t>(height) * static_cast<std::uint64_t>(row_bytes) <= largest_buffer) {
      pixels.resize(static_cast<std::size_t>(height) * static_cast<std::size_t>(row_bytes));
      for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<unsigned char>(i * 7 + static_cast<std::size_t>(start.x));
    } else if (height > 0 && height <= std::numeric_limits<std::int32_t>::max() && row_bytes > 0) {
      return;  // the host would hold rows the driver may read: too many to make here
    }
    const HT_Action_Table& actions = driver.actions();
    const int format = kind == 0 && !in.flag() ? in.pick(5) : driver.current_options().bitonal_format();
    const auto bitonal = actions.get<HT_DCI_Bitonal_Image_Action>(HT_ACTION_DCI_BITONAL_IMAGE);
    const auto index8 = actions.get<HT_DCI_Pixel_Image_Action>(HT_ACTION_DCI_INDEX8_IMAGE);
    const auto rgb32 = actions.get<HT_DCI_Pixel_Image_Action>(HT_ACTION_DCI_RGB32_IMAGE);
    // What the driver does not take itself goes to the host's standard
    // routine, which converts the pixels the corners span: for it they stay
    // within the rows given, as a host's own images do.
    const bool drivers_own =
        kind == 0 ? bitonal == &tvk3::draw_bitonal_image &&
                        format == driver.current_options().bitonal_format()
                  : (kind == 1 ? index8 == &tvk3::draw_index8_image : rgb32 == &tvk3::draw_rgb32_image);
    // It converts at most 65536 pixels here, as it looks up a colour for each.
    if (!drivers_own) {
      constexpr std::int64_t most_converted = 65536;
      if (row_bytes <= 0 || pixels.size() == 1 || height > most_converted) return;
      const int pixels_in_row = kind == 0 ? row_bytes * 8 : (kind == 1 ? row_bytes : row_bytes / 4);
      if (pixels_in_row <= 0) return;
      const std::int64_t width = std::min<std::int64_t>(pixels_in_row, most_converted / height);
      end.x = static_cast<std::int32_t>(std::min<std::int64_t>(
          std::int64_t{start.x} + width - 1, std::numeric_limits<std::int32_t>::max()));
    }
    switch (kind) {
      case 0: bitonal(&driver, &rendition, &start, &end, row_bytes, pixels.data(), format); break;
      case 1: index8(&driver, &rendition, &start, &end, row_bytes, pixels.data()); break;
      default: rgb32(&driver, &rendition, &start, &end, row_bytes, pixels.data()); break;
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tvk3_test::use_module_identity();
  input in(data, size);
  host_around_driver host;
  host.set_up(in);
  host.monitor->budget = std::uint64_t{1} << (16 + in.pick(8));  // 64 KB to 8 MB of job
  HT_Smart_Pointer<HPGL2_Driver> driver(tvk3_create_driver());
  driver->set_error_handler(host.handler);
  driver->set_plotter_definition(host.definition.get());
  driver->establish_all();
  HT_Document_Info document;
  document.output_path = "fuzz.prn";
  driver->begin_picture_all(document);
  image_run run{*driver, in, HT_Rendition()};
  for (int action = 0; action < 8 && !in.empty(); ++action) {
    switch (in.pick(7)) {
      case 0: run.shared_image(false); break;
      case 1: run.shared_image(true); break;
      case 2: run.pixel_buffer(0); break;
      case 3: run.pixel_buffer(1); break;
      case 4: run.pixel_buffer(2); break;
      case 5: run.clip_region(); break;
      default: run.rendition = HT_Rendition(); break;
    }
  }
  driver->end_picture_all();
  return 0;
}
