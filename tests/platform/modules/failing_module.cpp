// A test module whose attach fails, so that its load must fail and leave
// nothing loaded. It has no strings and no version information.
#include "../test_events.h"
#include "platform/module_entry.h"

namespace {

bool attach(platform::module_handle) {
  platform_test::record_module_event("fail:attach");
  return false;
}

void detach(platform::module_handle) { platform_test::record_module_event("fail:detach"); }

}  // namespace

TVK3_DEFINE_MODULE_ENTRY(attach, detach)

extern "C" TVK3_EXPORT_SYMBOL int failing_module_marker() { return 1; }
