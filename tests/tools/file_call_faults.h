// Fault switches for the file system calls of the output target in tests
// (POSIX): this test program's own fsync and close stand in for the C
// library's, and fail once armed, as a disk or a network file system may
// fail them at the end of a job.
#pragma once

namespace tvk3_test {

// The next fsync fails with `error`.
void fail_next_fsync(int error);
// The next close of a file that was synced fails with `error` (the file is
// closed all the same, as the system does).
void fail_next_close_after_fsync(int error);
void disarm_file_call_faults();

}  // namespace tvk3_test
