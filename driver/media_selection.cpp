// Media source and roll standard of a picture.
// Not built yet: each operation keeps its slot and sends nothing.
#include "driver/hpgl2_driver.h"

void HPGL2_Driver::select_media_source() {}
void HPGL2_Driver::select_roll_standard() {}
