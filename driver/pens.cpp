// Pens, colours and palettes: colour system, pen palette, pen definition
// at picture start and pen selection for a rendition.
// Not built yet: each operation keeps its slot and sends nothing.
#include "driver/hpgl2_driver.h"

bool HPGL2_Driver::setup_color_system() { return true; }
// Prepares nothing the output depends on.
void HPGL2_Driver::prepare_pen_table() {}
void HPGL2_Driver::send_pen_palette() {}
void HPGL2_Driver::apply_pen(const HT_Rendition&) {}
int HPGL2_Driver::pen_for_color(const HT_Rendition&) { return 1; }
int HPGL2_Driver::pen_for_contrast_color(const HT_Rendition&) { return 0; }
