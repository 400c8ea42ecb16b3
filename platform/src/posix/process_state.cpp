// The once-per-process state of the platform layer on POSIX: the layer is one
// shared library, so its own static storage is already one per process.
#include "../process_state.h"

#include <mutex>

namespace platform::detail {
namespace {

std::mutex log_mutex;
thread_local void* headless_session = nullptr;

}  // namespace

message_box_log_state& process_message_box_log() {
  static message_box_log_state log;
  return log;
}

message_box_log_lock::message_box_log_lock() { log_mutex.lock(); }
message_box_log_lock::~message_box_log_lock() { log_mutex.unlock(); }

void* thread_headless_session() { return headless_session; }
void set_thread_headless_session(void* session) { headless_session = session; }

}  // namespace platform::detail
