// RTL raster output: raster format, raster blocks, dithering and PackBits.
// Not built yet: each operation keeps its slot and sends nothing.
#include "driver/hpgl2_driver.h"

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
void HPGL2_Driver::select_raster_format() {}
void HPGL2_Driver::allocate_row_buffer(int) {}
void HPGL2_Driver::free_row_buffer() {}
int HPGL2_Driver::no_transparent_index() const { return -1; }
bool HPGL2_Driver::raster_images_supported() const { return true; }
