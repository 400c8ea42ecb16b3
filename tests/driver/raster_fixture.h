// A driver test whose raster format (and colour system) the test chooses:
// no physical pens, 600 dpi, an A0 portrait page.
#pragma once

#include <string>
#include <vector>

#include "tests/support/driver_fixture.h"

namespace tvk3_test {

// The four raster formats by resolution/colour/memory kind and colour format
// code, and the bilevel printer.
struct raster_format {
  const char* name;
  int kind;
  int format_code;
};
inline constexpr raster_format monochrome_dithered{"monochrome dithered", 0, 2};
inline constexpr raster_format colour_dithered{"colour dithered", 4, 2};
inline constexpr raster_format grey_contone{"grey contone", 0, 3};
inline constexpr raster_format rgb_contone{"RGB contone", 4, 3};
inline constexpr raster_format bilevel{"bilevel", 0, 1};

// A driver without physical pens at 600 dpi whose raster format is chosen by
// the test; begin picture has run when start returns.
class raster_test : public driver_test {
 protected:
  void configure(const raster_format& format, int colour_mode = 1) {
    host.pen_caps().set_physical_pen_count(0);
    host.rcm().set_resolution(600, 600);
    host.media().set_media_area({0, 841, 0, 1189});
    host.set_long(u"Emulation", 1);
    host.rcm().set_color_mode(colour_mode);
    host.rcm().set_kind(format.kind);
    HT_ResColorMem entry;
    entry.name = HT_String(u"E");
    entry.item_keys = {HT_String(u"k")};
    auto& caps = *host.caps().get_res_color_mem_capabilities();
    caps.entries().assign({entry});
    caps.color_descriptions().assign(
        {HT_Color_Description{HT_String(u"k"), format.format_code, false}});
    host.rcm().set_entry_name(entry.name);
    host.rcm().set_selector(0);
  }
  void start(const raster_format& format, int colour_mode = 1) {
    configure(format, colour_mode);
    adopt();
    begin_picture();
  }
  // What one row writes.
  std::string row(const std::vector<unsigned char>& bytes, int kind, int count = -1) {
    mark();
    const int n =
        count >= 0 ? count : static_cast<int>(kind == 24 ? bytes.size() / 3 : bytes.size());
    driver->send_raster_row(n, bytes.data(), kind, 0, 0, 0);
    return since();
  }
  std::string block_start(int w = 1200, int h = 800) {
    mark();
    driver->begin_raster(w, h, 1440, 960, 600);
    return since();
  }
};

}  // namespace tvk3_test
