// The host's smart pointer pool: one per process, shared by the host, the
// module and the tools, so that live handles are counted in one place.
#include "host/smart_pointer.h"

HT_Smart_Pointer_Pool* SPMP() {
  static HT_Smart_Pointer_Pool pool;
  return &pool;
}
