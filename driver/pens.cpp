// Pens, colours and palettes: the colour system and pen palette chosen for a
// plotter definition, the pen definitions sent at picture start, and the pen
// selected for each primitive. In RGB colour with full-colour processing,
// pens 1 to 7 are redefined on the fly for colours the palette lacks; the
// free-pen queue says which pen goes next. Everything is sent through the
// command builders.
#include <array>
#include <cstddef>
#include <deque>
#include <utility>
#include <vector>

#include "driver/hpgl2_driver.h"
#include "driver/image_routines.h"
#include "driver/pen_number.h"
#include "host/palette.h"
#include "host/standard_routines.h"
#include "runtime/errors.h"

namespace {

constexpr char16_t where_setup[] = u"HPGL2_Driver::setup_color_system";
constexpr char16_t revision[] = u"$Workfile: pens.cpp $ $Revision: 1 $";

// The seven base pens at the start of a full-colour palette.
struct base_pen {
  int pen;
  int red, green, blue;
};
inline constexpr std::array<base_pen, 7> base_pens{{
    // pen, red, green, blue
    {1, 0, 0, 0},      // black
    {2, 255, 0, 0},    // red
    {3, 0, 255, 0},    // green
    {4, 255, 255, 0},  // yellow
    {5, 0, 0, 255},    // blue
    {6, 255, 0, 255},  // magenta
    {7, 0, 255, 255},  // cyan
}};
static_assert(base_pens.size() == 7);

// Layout of a full-colour palette after the base pens.
constexpr int cube_first_index = 8;
constexpr int cube_levels = 6;
constexpr int ramp_first_index = 224;
constexpr int ramp_levels = 32;
static_assert(cube_first_index + cube_levels * cube_levels * cube_levels == ramp_first_index);
static_assert(ramp_first_index + ramp_levels == HT_Palette::size);

// Pens that on-the-fly redefinition may take, and the pen count of "NP".
constexpr int first_free_pen = 1;
constexpr int last_free_pen = 7;
constexpr int pen_count = HT_Palette::size;

constexpr HT_RGB32 black = HT_RGB32::rgb(0, 0, 0);

// Grey of a colour by luminance weights, unless it is grey already.
HT_RGB32 grey_of(const HT_RGB32& c) {
  if (c.r == c.g && c.g == c.b) return c;
  int grey = (c.r * 30 + c.g * 59 + c.b * 11) / 100;
  grey = grey < 0 ? 0 : (grey > 255 ? 255 : grey);
  return HT_RGB32::rgb(grey, grey, grey, c.a);
}

// Pen colours go out in grey unless the model can print colour and the user
// asked for colour.
bool grey_condition(const tvk3::custom_property_copies& props) {
  return props.CanDoGraySW == 0 || props.Fill_Mode != 0 || props.GraySW != 0;
}

// Moves pen to the tail of the queue (least recently used at the head).
void move_to_tail(std::deque<short>& queue, int pen) {
  for (auto it = queue.begin(); it != queue.end(); ++it) {
    if (*it != pen) continue;
    queue.erase(it);
    queue.push_back(static_cast<short>(pen));
    return;
  }
}

void set_base_pens(HT_Palette& palette) {
  for (const base_pen& p : base_pens)
    palette.set_entry(p.pen, HT_RGB32::rgb(p.red, p.green, p.blue, 255));
}

// The 6 x 6 x 6 colour cube from index 8.
void install_cube(HT_Palette& palette) {
  HT_Color_Cube cube(1.0f, 2);
  cube.set_levels(cube_levels, cube_levels, cube_levels);
  cube.validate();
  cube.set_first_index(cube_first_index);
  palette.install(cube);
}

void install_ramp(HT_Palette& palette, int first, int levels) {
  HT_Gray_Ramp ramp(1.0f, 2);
  ramp.set_first_index(first);
  ramp.set_levels(levels);
  ramp.validate();
  palette.install(ramp);
}

HT_Palette* new_palette() {
  HT_Palette* palette = new (std::nothrow) HT_Palette();
  if (!palette)
    tvk3::raise_error(tvk3::error_memory_allocation, where_setup, u"m_palette", revision);
  return palette;
}

template <class Action>
void install_action(HT_Action_Table& table, int index, HT_Renderer_Data* device, Action routine) {
  table.set(index, device, routine);
}

// What a pen choice needs besides the colour. The members stay the driver's;
// this only bundles them for the colour-to-pen step of both colours.
struct pen_choice {
  HT_Palette& palette;
  std::deque<short>& queue;
  bool redefine;  // full-colour processing with the palette ready
  bool grey;
};

// The palette's pen for col, or `unmatched` when nothing matches. With
// redefinition, a colour the palette lacks takes the least recently used of
// pens 1 to 7, whose new colour is sent and kept in the palette.
int choose_pen(HPGL2_Driver& driver, const pen_choice& choice, const HT_RGB32& col, int unmatched) {
  const int nearest = choice.palette.closest_match(col, false);
  if (nearest < 0) return unmatched;
  if (!choice.redefine) return nearest;

  const int exact = choice.palette.closest_match(col, true);
  // Read through the const path: a writable entry() counts as a change of
  // the palette and would void closest_match's memo of the last answer.
  if (exact >= 0 && std::as_const(choice.palette).entry(exact).color.same_rgb(col)) {
    if (exact >= first_free_pen && exact <= last_free_pen) move_to_tail(choice.queue, exact);
    return exact;
  }
  if (choice.queue.empty()) return nearest;
  const int pen = choice.queue.front();
  choice.queue.pop_front();
  choice.queue.push_back(static_cast<short>(pen));
  choice.palette.release_entry(pen);
  choice.palette.set_entry(pen, col);
  const HT_RGB32 sent = choice.grey ? grey_of(col) : col;
  driver.terminate_encoded();
  driver.pen_color(pen, sent.r, sent.g, sent.b);  // PCpen,r,g,b
  return pen;
}

}  // namespace

bool HPGL2_Driver::setup_color_system() {
  m_pen_palette_ready = false;
  HT_Smart_Pointer<HT_Plotter_Configuration> config;
  if (m_plotter_def) config = m_plotter_def->get_plotter_configuration();
  HT_Smart_Pointer<HT_ResColorMem_Configuration> rcm;
  if (config) rcm = config->get_res_color_mem_configuration();
  const int setting = rcm ? rcm->color_mode() : 0;
  HT_Action_Table& table = actions();

  if (setting == 1) {
    m_current_options.set_color_system(HT_COLOR_SYSTEM_RGB);
    install_action<HT_DC_Pixel_Image_Action>(table, HT_ACTION_DC_INDEX8_IMAGE, this,
                                             &HD_Standard_Draw_DC_Index8_Image);
    install_action<HT_DCI_Pixel_Image_Action>(table, HT_ACTION_DCI_INDEX8_IMAGE, this,
                                              &HD_Standard_Draw_DCI_Index8_Image);
    install_action<HT_DCI_Pixel_Image_Action>(table, HT_ACTION_DCI_RGB32_IMAGE, this,
                                              &tvk3::draw_rgb32_image);

    if (m_palette) {
      m_palette->release();
      m_palette = nullptr;
    }
    m_palette = new_palette();
    m_palette->add_ref();
    if (m_props.full_colour_processing) {
      set_base_pens(*m_palette);
      install_cube(*m_palette);
      install_ramp(*m_palette, ramp_first_index, ramp_levels);
      m_pen_numbers.clear();
      for (int pen = last_free_pen; pen >= first_free_pen; --pen)
        m_pen_numbers.push_back(static_cast<short>(pen));
      m_pen_palette_ready = true;
    } else {
      install_ramp(*m_palette, 0, HT_Palette::size);
    }
    return true;
  }

  if (setting == 2) {
    m_current_options.set_color_system(HT_COLOR_SYSTEM_MONOCHROME);
    install_action<HT_DC_Pixel_Image_Action>(table, HT_ACTION_DC_INDEX8_IMAGE, this,
                                             &HD_Standard_Draw_DC_Index8_Image);
    install_action<HT_DCI_Pixel_Image_Action>(table, HT_ACTION_DCI_INDEX8_IMAGE, this,
                                              &HD_Standard_Draw_DCI_Index8_Image);
    install_action<HT_DC_Pixel_Image_Action>(table, HT_ACTION_DC_RGB32_IMAGE, this,
                                             &HD_Standard_Draw_DC_RGB32_Image);
    install_action<HT_DCI_Pixel_Image_Action>(table, HT_ACTION_DCI_RGB32_IMAGE, this,
                                              &HD_Standard_Draw_DCI_RGB32_Image);
    install_action<HT_DCI_Bitonal_Image_Action>(table, HT_ACTION_DCI_BITONAL_IMAGE, this,
                                                &tvk3::draw_bitonal_image);
    return true;
  }

  // Pen-indexed: the host gets a palette of the pens for its images.
  m_current_options.set_color_system(HT_COLOR_SYSTEM_PEN_INDEXED);
  HT_Smart_Pointer<HT_Palette> temporary(new_palette());
  if (m_no_phys_pens) {
    set_base_pens(*temporary);
    install_cube(*temporary);
    if (m_props.full_colour_processing) {
      install_ramp(*temporary, ramp_first_index, ramp_levels);
    } else {
      for (int i = ramp_first_index; i < HT_Palette::size; ++i)
        temporary->set_entry(i, HT_RGB32::rgb(0, 0, 0, 255));
    }
  } else if (config) {
    HT_Smart_Pointer<HT_Pen_Configuration> pens = config->get_phys_pen_configuration();
    if (const std::vector<HT_Pen>* list = pens ? pens->pen_list() : nullptr) {
      for (const HT_Pen& pen : *list) {
        const int number = tvk3::parse_pen_number(pen.number);
        if (number >= 1 && number < HT_Palette::size) temporary->set_entry(number, pen.color);
      }
    }
  }
  m_requested_options.set_palette(temporary.get());
  install_action<HT_DCI_Pixel_Image_Action>(table, HT_ACTION_DCI_INDEX8_IMAGE, this,
                                            &tvk3::draw_index8_image);
  install_action<HT_DC_Pixel_Image_Action>(table, HT_ACTION_DC_RGB32_IMAGE, this,
                                           &HD_Standard_Draw_DC_RGB32_Image);
  install_action<HT_DCI_Pixel_Image_Action>(table, HT_ACTION_DCI_RGB32_IMAGE, this,
                                            &HD_Standard_Draw_DCI_RGB32_Image);
  return true;
}

// Prepares nothing the output depends on.
void HPGL2_Driver::prepare_pen_table() {}

// NP256CR0,255,0,255,0,255 then PCj,r,g,b for pens 1 to 255: the printer's
// pens take the colours of the pen palette (entries not in use are black).
void HPGL2_Driver::send_pen_palette() {
  if (m_virtual_pens) return;
  if (m_current_options.color_system() != HT_COLOR_SYSTEM_RGB || !m_palette) return;
  number_of_pens(pen_count);
  const bool grey = grey_condition(m_props);
  for (int pen = 1; pen < pen_count; ++pen) {
    HT_RGB32 color = m_palette->in_use(pen) ? std::as_const(*m_palette).entry(pen).color : black;
    if (grey) color = grey_of(color);
    // The darkest ramp level counts as black, so that pen 1 becomes the black pen.
    if (color.r == 1 && color.g == 1 && color.b == 1) color = black;
    pen_color(pen, color.r, color.g, color.b);
  }
}

// SPpen when the rendition's pen differs from the one selected. In Fill_Mode 1
// with a grey dithered raster format, the black pen draws everything.
void HPGL2_Driver::apply_pen(const HT_Rendition& rendition) {
  int& selected = m_attribute_cache.selected_pen;
  if (m_virtual_pens) {
    const int pen = rendition.color_index();
    if (pen == selected) return;
    terminate_encoded();
    select_pen(pen);
    selected = pen;
    return;
  }
  const bool all_black = m_props.Fill_Mode == 1 && !m_raster.colour && !m_raster.bilevel;
  switch (m_current_options.color_system()) {
    case HT_COLOR_SYSTEM_RGB: {
      int pen = pen_for_color(rendition);
      if (pen == 0) pen = 1;
      if (pen == selected) return;
      terminate_encoded();
      select_pen(all_black ? black_pen() : pen);
      selected = pen;
      return;
    }
    case HT_COLOR_SYSTEM_MONOCHROME: {
      if (selected >= 1) return;
      terminate_encoded();
      const int pen = pen_for_color(rendition);
      select_pen(all_black ? black_pen() : pen);
      selected = 1;
      return;
    }
    default:
      return;
  }
}

// The black pen; when none is defined yet, the pen at the head of the
// free-pen queue (pen 1 when the queue is empty) becomes black (PCpen,0,0,0),
// so that Fill_Mode 1 never selects a pen that does not exist.
int HPGL2_Driver::black_pen() {
  if (m_black_pen >= 0) return m_black_pen;
  int pen = 1;
  if (!m_pen_numbers.empty()) {
    pen = m_pen_numbers.front();
    m_pen_numbers.pop_front();
    m_pen_numbers.push_back(static_cast<short>(pen));
  }
  if (m_palette) {
    m_palette->release_entry(pen);
    m_palette->set_entry(pen, black);
  }
  pen_color(pen, 0, 0, 0);  // PCpen,0,0,0 records the black pen
  return pen;
}

int HPGL2_Driver::pen_for_color(const HT_Rendition& rendition) {
  switch (m_current_options.color_system()) {
    case HT_COLOR_SYSTEM_PEN_INDEXED:
      return rendition.color_index();
    case HT_COLOR_SYSTEM_MONOCHROME: {
      if (m_no_phys_pens || !m_plotter_def) return 1;
      HT_Smart_Pointer<HT_Plotter_Configuration> config =
          m_plotter_def->get_plotter_configuration();
      HT_Smart_Pointer<HT_Pen_Configuration> pens;
      if (config) pens = config->get_phys_pen_configuration();
      const std::vector<HT_Pen>* list = pens ? pens->pen_list() : nullptr;
      if (!list || list->empty()) return 1;
      const int pen = tvk3::parse_pen_number(list->front().number);
      return pen < 1 ? 1 : pen;
    }
    default: {
      if (!m_palette) return 1;
      const pen_choice choice{*m_palette, m_pen_numbers,
                              m_props.full_colour_processing && m_pen_palette_ready,
                              grey_condition(m_props)};
      return choose_pen(*this, choice, rendition.color(), 1);
    }
  }
}

int HPGL2_Driver::pen_for_contrast_color(const HT_Rendition& rendition) {
  switch (m_current_options.color_system()) {
    case HT_COLOR_SYSTEM_PEN_INDEXED:
      return rendition.contrast_index();
    case HT_COLOR_SYSTEM_MONOCHROME:
      return 0;
    default: {
      if (!m_palette) return 0;
      const pen_choice choice{*m_palette, m_pen_numbers,
                              m_props.full_colour_processing && m_pen_palette_ready,
                              grey_condition(m_props)};
      return choose_pen(*this, choice, rendition.contrast_color(), 0);
    }
  }
}
