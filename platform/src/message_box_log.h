// The record of message boxes shared by both implementations: every box is
// recorded, so that tests can see what a user would have been shown.
// Thread-safe.
#pragma once

#include "platform/platform.h"

namespace platform::detail {

void record_message_box(void* owner, const char16_t* text, const char16_t* caption,
                        unsigned type);
// True when boxes are only recorded and never shown (Windows; tests).
bool message_box_recording_only();

}  // namespace platform::detail
