// Message boxes on POSIX: there is no window, so the box is written to
// standard error ("[caption] text", UTF-8) and recorded; the user's answer is OK.
#include <cstdio>

#include "../message_box_log.h"

namespace platform {

int message_box(void* owner, const char16_t* text, const char16_t* caption, unsigned type) {
  detail::record_message_box(owner, text, caption, type);
  const std::string shown_caption = caption != nullptr ? to_utf8(caption) : "Error";
  const std::string shown_text = text != nullptr ? to_utf8(text) : "";
  std::fprintf(stderr, "[%s] %s\n", shown_caption.c_str(), shown_text.c_str());
  return 1;  // IDOK
}

}  // namespace platform
