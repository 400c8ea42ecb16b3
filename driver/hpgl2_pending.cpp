// Driver slots whose output comes with later work (command vocabulary, page
// set-up, pens and colours, attributes, raster and image output, job framing
// and media selection). Each keeps its place in the slot order and, for now,
// sends nothing; the fixed answers are already final.
#include "driver/hpgl2_driver.h"

// Supplies bodies for the driver's command, attribute and raster slots that write no output and
// change no driver state, answering with constants where a result is due. The drawing callbacks
// call many of them in a set order: line width and line type, then pen, then the start point, then
// the primitive itself. The true answers from the attribute slots keep those callbacks on their
// direct path instead of the host's standard routines. Only the palette count at the end is
// computed from its argument.
int HPGL2_Driver::encode_pe_7bit(std::int32_t, unsigned char* buffer) { buffer[0] = 0; return 0; }
int HPGL2_Driver::encode_pe_8bit(std::int32_t, unsigned char* buffer) { buffer[0] = 0; return 0; }
bool HPGL2_Driver::setup_color_system() { return true; }
void HPGL2_Driver::pen_widths_from_configuration() {}
// Prepares nothing the output depends on.
void HPGL2_Driver::prepare_pen_table() {}
void HPGL2_Driver::send_pen_palette() {}
void HPGL2_Driver::default_line_attributes() {}
void HPGL2_Driver::merge_and_transparency() {}
void HPGL2_Driver::job_header() {}
void HPGL2_Driver::page_setup() {}
void HPGL2_Driver::replot(int) {}
void HPGL2_Driver::end_page() {}
// The dot callback clears m_pen_up itself after this call, so the pen state does not depend on
// this body.
void HPGL2_Driver::pen_down() {}
void HPGL2_Driver::pen_up() {}
void HPGL2_Driver::select_pen(int) {}
void HPGL2_Driver::line_type(int, float) {}
void HPGL2_Driver::plot_point(int, int, bool) {}
// A dot comes here only when units per inch divided by 300 gives at least 2: 600 gives 2, while
// 599 gives 1 and goes to pen_down.
void HPGL2_Driver::relative_rectangle(int, int) {}
void HPGL2_Driver::circle(int, int, int) {}
void HPGL2_Driver::edge_rectangle(int, int, int, int) {}
void HPGL2_Driver::arc_absolute(int, int, int, float) {}
void HPGL2_Driver::anchor_corner(int, int) {}
void HPGL2_Driver::begin_polygon() {}
// Receives points from index 1 on; the first vertex is the position already sent through
// plot_point.
void HPGL2_Driver::polygon_vertex(int, int, bool) {}
void HPGL2_Driver::close_and_fill_polygon() {}
void HPGL2_Driver::terminate_encoded() {}
void HPGL2_Driver::line_attributes(int, int) {}
void HPGL2_Driver::user_line_type(int) {}
void HPGL2_Driver::number_of_pens(int) {}
void HPGL2_Driver::pen_color(int, int, int, int) {}
void HPGL2_Driver::pen_width(int, float) {}
void HPGL2_Driver::width_unit(int) {}
void HPGL2_Driver::raster_fill(int, int, int, const unsigned char*, int, int) {}
void HPGL2_Driver::fill_solid() {}
void HPGL2_Driver::fill_cross_hatch() {}
void HPGL2_Driver::fill_hatch_0() {}
void HPGL2_Driver::fill_hatch_45() {}
void HPGL2_Driver::fill_hatch_135() {}
void HPGL2_Driver::fill_hatch_90() {}
void HPGL2_Driver::begin_raster(int, int, int, int, int) {}
int HPGL2_Driver::send_raster_row(int, const unsigned char*, int, int, int, int) { return 0; }
int HPGL2_Driver::send_raster_row32(int, const unsigned char*, int) { return 0; }
// abort_picture calls this before end_picture when a raster block is open.
void HPGL2_Driver::end_raster() {}
void HPGL2_Driver::move_to_image_corner(int, int, int) {}
void HPGL2_Driver::build_dither_masks() {}
int HPGL2_Driver::row_to_grey(int, int, int) { return 0; }
int HPGL2_Driver::next_packbits_run(int, int) { return 0; }
int HPGL2_Driver::dither_row(int, int, bool) { return 0; }
int HPGL2_Driver::packbits_encode(int, const unsigned char*) { return 0; }
void HPGL2_Driver::set_raster_palette_entry(int, int, int, int) {}
void HPGL2_Driver::select_raster_format() {}
void HPGL2_Driver::select_media_source() {}
void HPGL2_Driver::select_roll_standard() {}
void HPGL2_Driver::apply_line_width(const HT_Rendition&) {}
// False would make polyline, polygon and arc hand the whole primitive to the host; dot ignores the
// answer.
bool HPGL2_Driver::apply_line_type(const HT_Rendition&) { return true; }
// False would send polygons and triangles to hatch. The two integers are the first point already
// mapped to the page: with the window edge at 1000, x = 300 arrives as 700.
bool HPGL2_Driver::apply_fill_type(const HT_Rendition&, int, int) { return true; }
bool HPGL2_Driver::apply_user_fill(const HT_Rendition&) { return true; }
void HPGL2_Driver::apply_pen(const HT_Rendition&) {}
void HPGL2_Driver::reset_attribute_cache() {}
int HPGL2_Driver::pen_for_color(const HT_Rendition&) { return 1; }
int HPGL2_Driver::pen_for_contrast_color(const HT_Rendition&) { return 0; }
void HPGL2_Driver::allocate_row_buffer(int) {}
void HPGL2_Driver::free_row_buffer() {}
void HPGL2_Driver::choose_image_method(int, HT_Shared_Image*) {}
void HPGL2_Driver::prepare_band_request(HT_Shared_Image*, HT_Band_Request&) {}
// Tests every slot, so gaps do not matter: entries 0, 2 and 5 in use give 3, not the highest index
// plus one.
int HPGL2_Driver::count_palette_entries_in_use(const HT_Palette& palette) const {
  int in_use = 0;
  for (int i = 0; i < HT_Palette::size; ++i)
    if (palette.in_use(i)) ++in_use;
  return in_use;
}
// Palette indices start at 0, so -1 can never match an entry.
int HPGL2_Driver::no_transparent_index() const { return -1; }
bool HPGL2_Driver::raster_images_supported() const { return true; }
