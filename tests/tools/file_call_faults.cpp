// This program's fsync and close (see file_call_faults.h): they reach the
// system directly and fail once when a test arms them.
#include "file_call_faults.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

namespace {
int fsync_error = 0;
int close_error = 0;
int synced_handle = -1;
}  // namespace

namespace tvk3_test {

void fail_next_fsync(int error) { fsync_error = error; }
void fail_next_close_after_fsync(int error) { close_error = error; }
void disarm_file_call_faults() {
  fsync_error = 0;
  close_error = 0;
  synced_handle = -1;
}

}  // namespace tvk3_test

extern "C" int fsync(int handle) {
  synced_handle = handle;
  if (fsync_error != 0) {
    errno = fsync_error;
    fsync_error = 0;
    return -1;
  }
  return static_cast<int>(syscall(SYS_fsync, handle));
}

extern "C" int close(int handle) {
  const int result = static_cast<int>(syscall(SYS_close, handle));
  if (close_error != 0 && handle == synced_handle) {
    errno = close_error;
    close_error = 0;
    synced_handle = -1;
    return -1;
  }
  return result;
}
