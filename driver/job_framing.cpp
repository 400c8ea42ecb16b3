// The PJL job header of a picture.
// Not built yet: each operation keeps its slot and sends nothing.
#include "driver/hpgl2_driver.h"

void HPGL2_Driver::job_header() {}
