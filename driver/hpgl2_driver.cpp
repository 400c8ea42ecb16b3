// The driver object and its picture cycle: construction and destruction,
// adopting the error handler and the plotter definition, establish, begin and
// end picture, and the fixed answers of the host-declared slots.
#include "driver/hpgl2_driver.h"

#include "description/hpgl2pldef.h"
#include "driver/device_rounding.h"
#include "driver/hpgl2draw.h"
#include "driver/media_selection.h"
#include "host/class_factory.h"
#include "runtime/errors.h"
#include "runtime/module_boundary.h"

namespace {
constexpr char16_t revision[] = u"$Workfile: hpgl2.cpp $ $Revision: 1 $";
constexpr char16_t where_file[] = u".\\hpgl2";
constexpr char16_t where_begin_picture[] = u"HPGL2_Driver::begin_picture";
constexpr tvk3::memory_error memory_in_set_error_handler{u"HPGL2_Driver::set_error_handler",
                                                         revision};
constexpr tvk3::memory_error memory_in_create_definition{u"HPGL2_Driver::create_plotter_definition",
                                                         revision};
constexpr tvk3::memory_error memory_in_set_definition{u"HPGL2_Driver::set_plotter_definition",
                                                      revision};
constexpr tvk3::memory_error memory_in_establish{u"HPGL2_Driver::establish", revision};

constexpr char16_t option_draw_rect[] = u"DrawRectIfNoRasterSupport";
constexpr char16_t option_freeze_anchor[] = u"FreezeAnchor";

}  // namespace

// The constructor's option tables take host blocks too: memory that runs out
// there gives a null driver as well.
HPGL2_Driver* tvk3_create_driver() {
  return tvk3::at_module_boundary(tvk3::null_result,
                                  [] { return new (std::nothrow) HPGL2_Driver(); });
}

HPGL2_Driver::HPGL2_Driver() {
  // Both options go into each of the renderer's two option tables; the
  // driver later reads only the handles of the first table.
  for (int table = 0; table < 2; ++table) {
    m_option_handles[table][0] = option_table(table).add(HT_Option(option_draw_rect, 0, false));
    m_option_handles[table][1] = option_table(table).add(HT_Option(option_freeze_anchor, 0, false));
  }
  m_attribute_cache.reset();

  HT_Renderer_Options& requested = m_requested_options;
  requested.set_buffer_depth(8);
  requested.set_pixel_aspect(1.0);
  requested.set_window_origin(0, 0);
  requested.set_window_size(32767, 32767);

  set_standard_actions(false);
  tvk3::install_drawing_callbacks(*this);
}

HPGL2_Driver::~HPGL2_Driver() {
  delete m_plotter_def;
  m_plotter_def = nullptr;
  if (m_palette) {
    m_palette->release();
    m_palette = nullptr;
  }
  HPGL2_Driver::free_row_buffer();  // this class's own: no derived class is left
  m_pen_numbers.clear();
  m_plotter_io.reset();
  m_error_handler.reset();
  m_device_option_table.clear();
}

int HPGL2_Driver::renderer_query() const { return 0; }

HT_Renderer_Options& HPGL2_Driver::get_requested_options() { return m_requested_options; }

HT_Renderer_Options& HPGL2_Driver::get_requested_renderer_options() { return m_requested_options; }

HT_Device_Option_Table& HPGL2_Driver::get_device_option_table() { return m_device_option_table; }

bool HPGL2_Driver::is_pen_indexed_device() const {
  return m_current_options.color_system() == HT_COLOR_SYSTEM_PEN_INDEXED;
}

int HPGL2_Driver::begin_banding() { return 0; }

bool HPGL2_Driver::next_band(HT_Int_Rectangle&) { return false; }

bool HPGL2_Driver::device_query() const { return false; }

void HPGL2_Driver::update() {}

void HPGL2_Driver::set_error_handler(const HT_Smart_Pointer<HT_Error_Handler>& handler) {
  tvk3::at_module_boundary(memory_in_set_error_handler, [&] { make_output_channel(handler); });
}

void HPGL2_Driver::make_output_channel(const HT_Smart_Pointer<HT_Error_Handler>& handler) {
  m_error_handler = handler;
  HT_Std_Plotter_Class_Factory* factory = new (std::nothrow) HT_Std_Plotter_Class_Factory();
  if (!factory) tvk3::raise_error(tvk3::error_memory_allocation, where_file, u"pCF", revision);
  HT_Smart_Pointer<HT_Std_Plotter_Class_Factory> factory_handle(factory);
  m_plotter_io.reset(factory->HD_Create_Plotter_IO(m_error_handler));
  factory_handle.reset();
  if (!m_plotter_io)
    tvk3::raise_error(tvk3::error_memory_allocation, where_file, u"m_plotter_io", revision);
}

HT_Plotter_Definition* HPGL2_Driver::create_plotter_definition() {
  return tvk3::at_module_boundary(memory_in_create_definition, [&] {
    HT_Plotter_Definition* definition =
        new (std::nothrow) HT_HPGL2_Plotter_Definition(m_error_handler);
    if (!definition)
      tvk3::raise_error(tvk3::error_memory_allocation, where_file, u"newdef", revision);
    return definition;
  });
}

bool HPGL2_Driver::set_plotter_definition(HT_Plotter_Definition* definition) {
  return tvk3::at_module_boundary(memory_in_set_definition,
                                  [&] { return adopt_plotter_definition(definition); });
}

bool HPGL2_Driver::adopt_plotter_definition(HT_Plotter_Definition* definition) {
  delete m_plotter_def;
  m_plotter_def = nullptr;
  m_progress = nullptr;
  m_plotter_def = new (std::nothrow) HT_HPGL2_Plotter_Definition(m_error_handler);
  if (!m_plotter_def)
    tvk3::raise_error(tvk3::error_memory_allocation, where_file, u"m_plotter_def", revision);

  // The driver works on its own copies of the host definition's parts.
  if (definition) {
    if (HT_Smart_Pointer<HT_Meta_Capabilities> meta = definition->get_meta_capabilities()) {
      HT_Smart_Pointer<HT_Meta_Capabilities> copy(new HT_Meta_Capabilities(*meta));
      m_plotter_def->set_meta_capabilities(copy.get());
    }
    if (HT_Smart_Pointer<HT_Plotter_Capabilities> caps = definition->get_plotter_capabilities()) {
      HT_Smart_Pointer<HT_Plotter_Capabilities> copy(caps->clone());
      m_plotter_def->set_plotter_capabilities(copy.get());
    }
    if (HT_Smart_Pointer<HT_Plotter_Configuration> config =
            definition->get_plotter_configuration()) {
      HT_Smart_Pointer<HT_Plotter_Configuration> copy(config->clone());
      m_plotter_def->set_plotter_configuration(copy.get());
    }
    m_plotter_def->set_shoebox(definition->get_shoebox().get());
  }

  if (HT_Smart_Pointer<HT_Shoebox> shoebox = m_plotter_def->get_shoebox())
    m_progress = shoebox->get_progress_monitor();

  read_custom_properties();

  HT_Smart_Pointer<HT_Plotter_Capabilities> caps = m_plotter_def->get_plotter_capabilities();
  HT_Smart_Pointer<HT_Plotter_Configuration> config = m_plotter_def->get_plotter_configuration();
  HT_Smart_Pointer<HT_Pen_Capabilities> pens;
  if (caps) pens = caps->get_phys_pen_capabilities();
  m_no_phys_pens = !pens || pens->query(HT_Pen_Capabilities::query_pen_count) <= 0;

  HT_Smart_Pointer<HT_ResColorMem_Configuration> rcm;
  if (config) rcm = config->get_res_color_mem_configuration();
  if (m_no_phys_pens && rcm) {
    m_image_modes[0] = rcm->image_mode(0);
    m_image_modes[1] = rcm->image_mode(1);
    m_image_quality = rcm->image_quality();
  }

  HT_Smart_Pointer<HT_Plotter_IO_Configuration> io;
  if (config) io = config->get_io_configuration();
  const int connection = io ? io->connection_kind() : 0;
  m_pe_seven_bit = connection == 4 || connection == 6;

  if (m_plotter_io) m_plotter_io->set_plotter_definition(m_plotter_def);

  static constexpr std::u16string_view virtual_pens_prefix = u"255_Virtual_Pens";
  m_virtual_pens = rcm && rcm->entry_name().str().compare(0, virtual_pens_prefix.size(),
                                                          virtual_pens_prefix) == 0;
  return setup_color_system();
}

int HPGL2_Driver::establish() {
  return tvk3::at_module_boundary(memory_in_establish, [&] { return size_window(); });
}

int HPGL2_Driver::size_window() {
  update_current_options();
  HT_Smart_Pointer<HT_Plotter_Configuration> config;
  if (m_plotter_def) config = m_plotter_def->get_plotter_configuration();
  HT_Smart_Pointer<HT_ResColorMem_Configuration> rcm;
  if (config) rcm = config->get_res_color_mem_configuration();

  if (m_no_phys_pens && rcm) {
    // Truncated as the driver always did, but clamped to the 32-bit range
    // (NaN counts as 0); a resolution below 1 unit per inch would divide by
    // zero later, so it keeps the default.
    const std::int32_t across = tvk3::clamp_truncate(rcm->resolution_across());
    const std::int32_t down = tvk3::clamp_truncate(rcm->resolution_down());
    if (across >= 1) m_units_per_inch_x = across;
    if (down >= 1) m_units_per_inch_y = down;
  }

  HT_Float_Rectangle area{};
  if (config) {
    if (HT_Smart_Pointer<HT_Media_Configuration> media = config->get_media_configuration())
      area = media->media_area();
  }
  const float width = (area.x_max - area.x_min) * static_cast<float>(m_units_per_inch_x) / 25.4f;
  const float height = (area.y_max - area.y_min) * static_cast<float>(m_units_per_inch_y) / 25.4f;
  m_current_options.set_window_size(tvk3::round_device(width), tvk3::round_device(height));

  const int mode = rcm ? rcm->color_mode() : 0;
  m_current_options.set_color_system(mode == 1   ? HT_COLOR_SYSTEM_RGB
                                     : mode == 2 ? HT_COLOR_SYSTEM_MONOCHROME
                                                 : HT_COLOR_SYSTEM_PEN_INDEXED);
  m_current_options.set_bitonal_format(2);
  m_current_options.set_pattern_scale(m_units_per_inch_x / 2.0);
  m_plotter_options.set_true_arcs(2);
  return 0;
}

// Memory that runs out while the picture starts aborts it: the job gets its
// trailer and the host is told, as for a failed write.
void HPGL2_Driver::begin_picture(const HT_Document_Info& document) {
  tvk3::at_module_boundary([this] { end_on_exhausted_memory(true); },
                           [&] { start_picture(document); });
}

void HPGL2_Driver::start_picture(const HT_Document_Info& document) {
  m_attribute_cache.reset();
  m_aborted = false;
  m_number_refused = false;

  if (m_plotter_io) m_plotter_io->open(document);
  if (!m_plotter_io || !m_plotter_io->is_open())
    tvk3::raise_error(tvk3::error_opening_output, where_begin_picture, u"m_plotter_io", revision);

  select_media_source();
  select_roll_standard();
  select_raster_format();
  prepare_pen_table();
  job_header();
  page_setup();
  send_pen_palette();
  default_line_attributes();
  merge_and_transparency();

  // Select pen 1, lift it and return to absolute plotting at the origin.
  send_always(tvk3::command("SP1PUPA0,0"));

  m_pen_up = true;
  m_current_pen = -1;
  m_polygon_mode = 0;
}

// The job trailer: page end, copies, the end of the job and the emulation to
// switch to, then the channel is closed. Memory that runs out on the way
// closes the channel where the job stands and tells the host.
void HPGL2_Driver::end_picture() {
  tvk3::at_module_boundary([this] { end_on_exhausted_memory(false); }, [&] { finish_picture(); });
}

void HPGL2_Driver::finish_picture() {
  m_pen_up = true;
  m_last_x = 0;
  m_last_y = 0;
  end_page();
  int copies = 1;
  if (m_plotter_def) {
    if (HT_Smart_Pointer<HT_Plotter_Configuration> config =
            m_plotter_def->get_plotter_configuration())
      if (HT_Smart_Pointer<HT_Media_Configuration> media = config->get_media_configuration())
        copies = media->copies();
  }
  replot(copies);
  write_text(tvk3::job_end_text(m_props));
  if (m_plotter_io) m_plotter_io->close();
  m_progress = nullptr;
  m_attribute_cache.reset();
}
