// Message boxes on Windows: MessageBoxW, unless boxes are only recorded
// (tests, which must never wait for a window); every box is recorded.
#include <windows.h>

#include "../message_box_log.h"
#include "wide.h"

namespace platform {

int message_box(void* owner, const char16_t* text, const char16_t* caption, unsigned type) {
  detail::record_message_box(owner, text, caption, type);
  if (detail::message_box_recording_only()) return IDOK;
  return MessageBoxW(static_cast<HWND>(owner), detail::wide(text != nullptr ? text : u""),
                     caption != nullptr ? detail::wide(caption) : nullptr, type);
}

}  // namespace platform
