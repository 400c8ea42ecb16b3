// Page set-up: plot size, scaling points, scaling and rotation.
// Not built yet: each operation keeps its slot and sends nothing.
#include "driver/hpgl2_driver.h"

void HPGL2_Driver::page_setup() {}
