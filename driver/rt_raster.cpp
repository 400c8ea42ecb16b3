// RTL raster output: the raster format of the picture, the raster block
// (leave HP-GL/2, configure, rows, back to HP-GL/2) and the conversion of
// each image row into the format: ordered dithering into bit planes, grey
// or RGB contone bytes, each row PackBits-compressed when that is shorter.
// The raster commands go straight to the write path, whatever Emulation says;
// only the pen move to the corner uses the gated HP-GL/2 builders.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

#include "driver/hpgl2_driver.h"
#include "driver/rt_dither.h"
#include "driver/rt_packbits.h"

namespace {

using tvk3::command;

// Kind code of a resolution/colour/memory configuration whose rows carry colour.
constexpr int colour_raster_kind = 4;
// Colour format codes of the capabilities' colour descriptions: 3 is 8-bit
// contone; any code but these three sends images as black-on-white bilevel rows.
constexpr int contone_format = 3;
constexpr std::array<int, 3> non_bilevel_formats{2, contone_format, 8};

constexpr bool is_bilevel_format(int code) {
  for (int format : non_bilevel_formats)
    if (format == code) return false;
  return true;
}

constexpr char esc = '\x1b';

// Input kinds of send_raster_row: 1 bit or one palette index per pixel;
// anything else is red, green, blue.
constexpr int kind_bits = 1;
constexpr int kind_index = 8;

// ESC*v6W and its six bytes: configure image data (colour space, pixel
// encoding, bits per index, bits per component red, green, blue). RGB
// contone is encoded direct by pixel; grey contone indexed by pixel with 8
// bits per index, one byte into the 256-level grey palette (a printer takes
// only 1, 2, 4 or 8 there and ignores the whole command otherwise).
constexpr std::array<unsigned char, 6> rgb_contone_configuration{0x00, 0x03, 0x08,
                                                                 0x08, 0x08, 0x08};
constexpr std::array<unsigned char, 6> grey_contone_configuration{0x00, 0x01, 0x08,
                                                                  0x08, 0x08, 0x08};

// The palette of the monochrome dithered format: index 0 white, 1 black.
constexpr std::array<std::string_view, 2> monochrome_palette{
    "\x1b*v255a255b255c0I",  // white
    "\x1b*v0a0b0c1I",        // black
};
// The palette of the colour dithered format. The printer forms a pixel's
// palette index from its planes, the first plane of a row giving the least
// significant bit; the planes go out yellow, magenta, cyan (send_planes), so
// the index is 4 x cyan + 2 x magenta + yellow.
constexpr std::array<std::string_view, 8> colour_palette{
    "\x1b*v255a255b255c0I",  // white
    "\x1b*v255a255b000c1I",  // yellow
    "\x1b*v255a000b255c2I",  // magenta
    "\x1b*v255a000b000c3I",  // red
    "\x1b*v000a255b255c4I",  // cyan
    "\x1b*v000a255b000c5I",  // green
    "\x1b*v000a000b255c6I",  // blue
    "\x1b*v000a000b000c7I",  // black
};

// The grey of a colour, as the pens have it.
inline unsigned char grey_of(unsigned r, unsigned g, unsigned b) {
  const unsigned grey = (r * 30 + g * 59 + b * 11) / 100;
  return static_cast<unsigned char>(grey > 255 ? 255 : grey);
}

}  // namespace

// --- The raster block --------------------------------------------------------------

void HPGL2_Driver::begin_raster(int source_width, int source_height, int destination_width,
                                int destination_height, int resolution) {
  m_raster_rows.reserve_pixels(tvk3::raster_row_buffers::initial_pixels);
  m_raster.dither_row = 0;
  m_raster.width = source_width > 0 ? source_width : 0;
  // MC1,168  merge so that white stays transparent;  TR0MC0  opaque, no merge.
  send_always(command(m_raster.transparency ? "MC1,168;" : "TR0MC0;"));
  m_raster.in_block = true;
  command start;
  start << esc << "%1A";   // enter RTL at the current pen position
  start << esc << "*p0P";  // push the palette
  // Source transparent (white is not painted) or opaque.
  start << esc << (m_raster.transparency ? "*v0N" : "*v1N");
  start << esc << "&a0N";  // pattern transparency: transparent
  send_always(start);
  if (m_raster.contone) {
    send_always(command("\x1b*v6W"));  // configure image data: six bytes follow
    const auto& bytes = m_raster.colour ? rgb_contone_configuration : grey_contone_configuration;
    write_output(bytes.data(), static_cast<int>(bytes.size()));
  }
  command size;
  size << esc << "*r" << source_width << 's' << source_height << 'T';  // source raster size
  size << esc << "*t" << destination_width << 'h' << destination_height << 'V';  // destination
  size << esc << "*b2M";                     // compression: PackBits
  size << esc << "*t" << resolution << 'R';  // raster resolution
  send_always(size);
  if (m_raster.contone && !m_raster.colour) {
    // Entry N is grey N: red, green, blue, then assign the index.
    for (int n = 0; n < 256; ++n) {
      command entry;
      entry << esc << "*v" << n << 'A' << esc << "*v" << n << 'B' << esc << "*v" << n << 'C' << esc
            << "*v" << n << 'I';
      send_always(entry);
    }
  } else if (!m_raster.contone) {
    if (m_raster.colour)
      for (std::string_view entry : colour_palette) send_always(command(entry));
    else
      for (std::string_view entry : monochrome_palette) send_always(command(entry));
  }
  send_always(command("\x1b*r3A"));  // start raster graphics, scaled, at the current position
  build_dither_masks();
}

// ESC*rC end raster graphics; ESC*p1P pop the palette; ESC%0B back to HP-GL/2.
void HPGL2_Driver::end_raster() {
  m_raster.in_block = false;
  m_raster.width = 0;
  send_always(command("\x1b*rC\x1b*p1P\x1b%0B"));
  merge_and_transparency();
  m_last_x = 0;
  m_last_y = 0;
}

// PUx,y; (or its encoded form) to the image corner; the flag does not change it.
// A corner the printer cannot take is not written: the failure is reported
// and the caller, asking take_refused_number, leaves the image out.
void HPGL2_Driver::move_to_image_corner(int x, int y, int) {
  if (!tvk3::takes_coordinate(x) || !tvk3::takes_coordinate(y)) {
    refuse_number();
    return;
  }
  plot_point(x, y, true);
  terminate_encoded();
}

// The mask table and the limits derived from it are constant data
// (rt_dither_tables.h): there is nothing to build.
void HPGL2_Driver::build_dither_masks() {}

// --- Rows ------------------------------------------------------------------------------

int HPGL2_Driver::send_raster_row(int length, const unsigned char* bytes, int kind, int red,
                                  int green, int blue) {
  if (length <= 0 || !bytes) return 0;
  const std::size_t n = static_cast<std::size_t>(length);
  std::size_t pixels = kind == kind_bits ? 8 * n : n;
  // Whole bytes of 1-bit pixels end in padding past the raster's width: the
  // row is cut to the width the block announced.
  if (kind == kind_bits && m_raster.in_block && m_raster.width > 0 &&
      pixels > static_cast<std::size_t>(m_raster.width))
    pixels = static_cast<std::size_t>(m_raster.width);
  m_raster_rows.reserve_pixels(pixels);
  unsigned char* r = m_raster_rows.red.data();
  unsigned char* g = m_raster_rows.green.data();
  unsigned char* b = m_raster_rows.blue.data();
  if (kind == kind_bits) {
    const auto ink_r = static_cast<unsigned char>(red);
    const auto ink_g = static_cast<unsigned char>(green);
    const auto ink_b = static_cast<unsigned char>(blue);
    for (std::size_t x = 0; x < pixels; ++x) {
      const bool set = (bytes[x / 8] & (0x80u >> (x % 8))) != 0;
      r[x] = set ? ink_r : 255;
      g[x] = set ? ink_g : 255;
      b[x] = set ? ink_b : 255;
    }
  } else if (kind == kind_index) {
    for (std::size_t x = 0; x < n; ++x) {
      const unsigned index = bytes[x];
      if (index == 0) {
        r[x] = g[x] = b[x] = 255;  // index 0 is white whatever the palette says
        continue;
      }
      const auto& entry = m_raster.palette[index];
      r[x] = static_cast<unsigned char>(entry[0]);
      g[x] = static_cast<unsigned char>(entry[1]);
      b[x] = static_cast<unsigned char>(entry[2]);
    }
  } else {
    send_rgb_row(bytes, n);
    return 0;
  }
  send_component_rows(static_cast<int>(pixels));
  return 0;
}

// Red, green, blue pixels go to the format without the component rows: each
// kernel reads the pixels in place and writes what the component rows would
// give.
void HPGL2_Driver::send_rgb_row(const unsigned char* rgb, std::size_t n) {
  if (!m_raster.contone) {
    const int row = m_raster.dither_row++;
    if (m_raster.colour) {
      unsigned char* const planes[3] = {m_raster_rows.planes[0].data(),
                                        m_raster_rows.planes[1].data(),
                                        m_raster_rows.planes[2].data()};
      tvk3::dither_rgb(rgb, n, row, planes);
    } else {
      tvk3::dither_grey_of_rgb(rgb, n, row, m_raster_rows.planes[0].data());
    }
    send_planes(n);
  } else if (!m_raster.colour) {
    tvk3::grey_of_rgb(rgb, n, m_raster_rows.interleaved.data());
    send_raster_bytes(m_raster_rows.interleaved.data(), n, 'W');
  } else {
    send_raster_bytes(rgb, 3 * n, 'W');  // the interleaved row is the input itself
  }
}

int HPGL2_Driver::send_raster_row32(int count, const unsigned char* bytes, int kind) {
  if (kind == kind_bits || kind == kind_index || count <= 0 || !bytes) return 0;
  const std::size_t n = static_cast<std::size_t>(count);
  m_raster_rows.reserve_pixels(n);
  unsigned char* r = m_raster_rows.red.data();
  unsigned char* g = m_raster_rows.green.data();
  unsigned char* b = m_raster_rows.blue.data();
  for (std::size_t x = 0; x < n; ++x) {
    b[x] = bytes[4 * x];
    g[x] = bytes[4 * x + 1];
    r[x] = bytes[4 * x + 2];
  }
  send_component_rows(count);
  return 0;
}

// The component rows of count pixels in the picture's raster format.
void HPGL2_Driver::send_component_rows(int count) {
  const std::size_t n = static_cast<std::size_t>(count);
  if (!m_raster.contone) {
    dither_row(m_raster.dither_row, count, m_raster.colour);
    ++m_raster.dither_row;
    send_planes(n);
    return;
  }
  if (!m_raster.colour) {
    row_to_grey(0, count, 0);
    send_raster_bytes(m_raster_rows.interleaved.data(), n, 'W');
    return;
  }
  unsigned char* out = m_raster_rows.interleaved.data();
  for (std::size_t x = 0; x < n; ++x) {
    *out++ = m_raster_rows.red[x];
    *out++ = m_raster_rows.green[x];
    *out++ = m_raster_rows.blue[x];
  }
  send_raster_bytes(m_raster_rows.interleaved.data(), 3 * n, 'W');
}

// The dithered planes of a row of n pixels, (n + 7) / 8 bytes each. Colour
// rows send yellow first: the first plane is bit 0 of the palette index
// (see colour_palette); index bits above the third are zero, as a row that
// sends fewer planes than the palette has index bits leaves them zero.
void HPGL2_Driver::send_planes(std::size_t n) {
  const std::size_t plane = (n + 7) / 8;
  if (m_raster.colour) {
    send_raster_bytes(m_raster_rows.planes[2].data(), plane, 'V');  // yellow: index bit 0
    send_raster_bytes(m_raster_rows.planes[1].data(), plane, 'V');  // magenta: index bit 1
    send_raster_bytes(m_raster_rows.planes[0].data(), plane, 'W');  // cyan: index bit 2
  } else {
    send_raster_bytes(m_raster_rows.planes[0].data(), plane, 'W');  // the grey plane
  }
}

// ESC*b2m<c>V|W and the PackBits bytes when they are strictly shorter,
// else ESC*b0m<n>V|W and the bytes as they are (V: a plane follows, W: the
// row's last plane).
void HPGL2_Driver::send_raster_bytes(const unsigned char* bytes, std::size_t length,
                                     char terminator) {
  if (m_raster_rows.packed.size() < tvk3::packbits_bound(length))
    m_raster_rows.packed.resize(tvk3::packbits_bound(length));
  const int n = static_cast<int>(length);
  const int packed = tvk3::packbits_encode(bytes, n, m_raster_rows.packed.data());
  command header;
  if (packed < n) {
    header << esc << "*b2m" << packed << terminator;
    send_always(header);
    write_output(m_raster_rows.packed.data(), packed);
  } else {
    header << esc << "*b0m" << n << terminator;
    send_always(header);
    if (n > 0) write_output(bytes, n);
  }
}

int HPGL2_Driver::dither_row(int row, int count, bool colour) {
  if (count <= 0) return 0;
  const std::size_t n = static_cast<std::size_t>(count);
  m_raster_rows.reserve_pixels(n);
  unsigned char* r = m_raster_rows.red.data();
  const unsigned char* g = m_raster_rows.green.data();
  const unsigned char* b = m_raster_rows.blue.data();
  if (!colour) {
    // The grey replaces the colour; the three planes would be equal, so only
    // the first is made.
    for (std::size_t x = 0; x < n; ++x) r[x] = grey_of(r[x], g[x], b[x]);
    tvk3::dither_values(r, 1, n, row, m_raster_rows.planes[0].data());
    return 0;
  }
  tvk3::dither_values(r, 1, n, row, m_raster_rows.planes[0].data());
  tvk3::dither_values(g, 1, n, row, m_raster_rows.planes[1].data());
  tvk3::dither_values(b, 1, n, row, m_raster_rows.planes[2].data());
  return 0;
}

int HPGL2_Driver::row_to_grey(int, int count, int) {
  if (count <= 0) return 0;
  const std::size_t n = static_cast<std::size_t>(count);
  m_raster_rows.reserve_pixels(n);
  const unsigned char* r = m_raster_rows.red.data();
  const unsigned char* g = m_raster_rows.green.data();
  const unsigned char* b = m_raster_rows.blue.data();
  unsigned char* grey = m_raster_rows.interleaved.data();
  for (std::size_t x = 0; x < n; ++x) grey[x] = grey_of(r[x], g[x], b[x]);
  return 0;
}

// --- PackBits through the slots ------------------------------------------------------

// The chunk at byte run_index of the last row given to packbits_encode, whose
// length is run_count (see tvk3::packbits_next_run).
int HPGL2_Driver::next_packbits_run(int run_index, int run_count) {
  const int length = std::min(run_count, static_cast<int>(m_packbits_input.size()));
  if (run_index < 0) return 0;
  return tvk3::packbits_next_run(m_packbits_input.data(), run_index, length);
}

// Encodes a copy of the bytes into the PackBits output; returns its length.
int HPGL2_Driver::packbits_encode(int length, const unsigned char* bytes) {
  if (length <= 0 || !bytes) return 0;
  const auto n = static_cast<std::size_t>(length);
  m_packbits_input.assign(bytes, bytes + n);
  if (m_raster_rows.packed.size() < tvk3::packbits_bound(n))
    m_raster_rows.packed.resize(tvk3::packbits_bound(n));
  return tvk3::packbits_encode(m_packbits_input.data(), length, m_raster_rows.packed.data());
}

// --- Palette, scratch buffer, queries ---------------------------------------------------

void HPGL2_Driver::set_raster_palette_entry(int red, int green, int blue, int index) {
  if (index < 0 || index >= static_cast<int>(m_raster.palette.size())) return;
  m_raster.palette[static_cast<std::size_t>(index)] = {red, green, blue};
}

void HPGL2_Driver::allocate_row_buffer(int size) {
  free_row_buffer();
  m_raster.row_buffer.resize(size > 0 ? static_cast<std::size_t>(size) : 0);
}

void HPGL2_Driver::free_row_buffer() { std::vector<unsigned char>().swap(m_raster.row_buffer); }

int HPGL2_Driver::no_transparent_index() const { return -1; }
bool HPGL2_Driver::raster_images_supported() const { return true; }

// --- The raster format -----------------------------------------------------------------

// The raster format of the picture: colour rows when the configuration's
// kind is 4; contone or bilevel by the colour format code of the selected
// resolution/colour/memory entry and item.
void HPGL2_Driver::select_raster_format() {
  m_raster.colour = false;
  m_raster.contone = false;
  m_raster.bilevel = false;
  if (!m_plotter_def) return;
  HT_Smart_Pointer<HT_Plotter_Configuration> config = m_plotter_def->get_plotter_configuration();
  HT_Smart_Pointer<HT_ResColorMem_Configuration> rcm;
  if (config) rcm = config->get_res_color_mem_configuration();
  if (!rcm) return;
  m_raster.colour = rcm->kind() == colour_raster_kind;

  HT_Smart_Pointer<HT_Plotter_Capabilities> caps = m_plotter_def->get_plotter_capabilities();
  HT_Smart_Pointer<HT_ResColorMem_Capabilities> rcm_caps;
  if (caps) rcm_caps = caps->get_res_color_mem_capabilities();
  if (!rcm_caps) return;
  const HT_ResColorMem* entry = rcm_caps->find_entry(rcm->entry_name());
  if (!entry) return;
  const int item = rcm->selector();
  if (item < 0 || item >= static_cast<int>(entry->item_keys.size())) return;
  const HT_Color_Description* description =
      rcm_caps->find_color_description(entry->item_keys[static_cast<std::size_t>(item)]);
  if (!description || description->flag) return;
  const int code = description->format_code;
  m_raster.contone = code == contone_format;
  m_raster.bilevel = is_bilevel_format(code);
}
