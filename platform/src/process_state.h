// The platform layer's state that exists once per process, whichever image
// (program, host library, module) holds the code that reaches it: the record
// of message boxes with its switch, and the headless dialog session of each
// thread. Tests set these in the program and read what the module did.
//
// On POSIX the layer is one shared library and this is plain static storage.
// On Windows each image links its own copy of the layer; the first copy to
// reach the state creates it and publishes its address for the process, and
// every copy uses that one. The copies are built from the same sources by the
// same compiler, so they agree on its layout.
#pragma once

#include <atomic>
#include <vector>

#include "platform/platform.h"

namespace platform::detail {

struct message_box_log_state {
  std::atomic<bool> recording_only{false};
  std::vector<message_box_record> records;  // guarded by message_box_log_lock
};

// The process's message-box record; lock it around every use of `records`.
message_box_log_state& process_message_box_log();
class message_box_log_lock {
 public:
  message_box_log_lock();
  ~message_box_log_lock();
  message_box_log_lock(const message_box_log_lock&) = delete;
  message_box_log_lock& operator=(const message_box_log_lock&) = delete;
};

// The headless dialog session of the calling thread (null without one); the
// object is the back end's own (headless_backend.cpp).
void* thread_headless_session();
void set_thread_headless_session(void* session);

}  // namespace platform::detail
