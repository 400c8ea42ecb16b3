// HP-GL/2 command builders: one command each, gated by the Emulation copy,
// with the pen position tracking and the encoded-number forms.
// Not built yet: each operation keeps its slot and sends nothing.
#include "driver/hpgl2_driver.h"

int HPGL2_Driver::encode_pe_7bit(std::int32_t, unsigned char* buffer) { buffer[0] = 0; return 0; }
int HPGL2_Driver::encode_pe_8bit(std::int32_t, unsigned char* buffer) { buffer[0] = 0; return 0; }
void HPGL2_Driver::replot(int) {}
void HPGL2_Driver::end_page() {}
void HPGL2_Driver::pen_down() {}
void HPGL2_Driver::pen_up() {}
void HPGL2_Driver::select_pen(int) {}
void HPGL2_Driver::line_type(int, float) {}
void HPGL2_Driver::plot_point(int, int, bool) {}
void HPGL2_Driver::relative_rectangle(int, int) {}
void HPGL2_Driver::circle(int, int, int) {}
void HPGL2_Driver::edge_rectangle(int, int, int, int) {}
void HPGL2_Driver::arc_absolute(int, int, int, float) {}
void HPGL2_Driver::anchor_corner(int, int) {}
void HPGL2_Driver::begin_polygon() {}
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
