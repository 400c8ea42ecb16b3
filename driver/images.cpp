// Image rendering: method choice, band requests, palette counts.
// Not built yet: each operation keeps its slot and sends nothing.
#include "driver/hpgl2_driver.h"

void HPGL2_Driver::choose_image_method(int, HT_Shared_Image*) {}
void HPGL2_Driver::prepare_band_request(HT_Shared_Image*, HT_Band_Request&) {}
int HPGL2_Driver::count_palette_entries_in_use(const HT_Palette& palette) const {
  int in_use = 0;
  for (int i = 0; i < HT_Palette::size; ++i)
    if (palette.in_use(i)) ++in_use;
  return in_use;
}
