// RTL raster output: raster format, raster blocks, dithering and PackBits.
// Not built yet, except the raster format: each other operation keeps its
// slot and sends nothing.
#include <array>
#include <cstddef>

#include "driver/hpgl2_driver.h"

namespace {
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
}  // namespace

void HPGL2_Driver::begin_raster(int, int, int, int, int) {}
int HPGL2_Driver::send_raster_row(int, const unsigned char*, int, int, int, int) { return 0; }
int HPGL2_Driver::send_raster_row32(int, const unsigned char*, int) { return 0; }
void HPGL2_Driver::end_raster() {}
void HPGL2_Driver::move_to_image_corner(int, int, int) {}
void HPGL2_Driver::build_dither_masks() {}
int HPGL2_Driver::row_to_grey(int, int, int) { return 0; }
int HPGL2_Driver::next_packbits_run(int, int) { return 0; }
int HPGL2_Driver::dither_row(int, int, bool) { return 0; }
int HPGL2_Driver::packbits_encode(int, const unsigned char*) { return 0; }
void HPGL2_Driver::set_raster_palette_entry(int, int, int, int) {}
void HPGL2_Driver::allocate_row_buffer(int) {}
void HPGL2_Driver::free_row_buffer() {}
int HPGL2_Driver::no_transparent_index() const { return -1; }
bool HPGL2_Driver::raster_images_supported() const { return true; }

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
