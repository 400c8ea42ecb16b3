// Line and fill attributes, the begin-picture line attributes, merge
// control and transparency.
// Not built yet: each operation keeps its slot and sends nothing.
#include "driver/hpgl2_driver.h"

void HPGL2_Driver::pen_widths_from_configuration() {}
void HPGL2_Driver::default_line_attributes() {}
void HPGL2_Driver::merge_and_transparency() {}
void HPGL2_Driver::apply_line_width(const HT_Rendition&) {}
bool HPGL2_Driver::apply_line_type(const HT_Rendition&) { return true; }
bool HPGL2_Driver::apply_fill_type(const HT_Rendition&, int, int) { return true; }
bool HPGL2_Driver::apply_user_fill(const HT_Rendition&) { return true; }
void HPGL2_Driver::reset_attribute_cache() {}
