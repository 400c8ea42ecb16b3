// SIGINT and SIGTERM during a run: the first one is noted, and the plot is
// cancelled through the progress monitor so that the job ends well formed; a
// second one ends the program at once, after it has removed the unfinished
// job of a file target and said so. SIGPIPE is ignored, so that a closed pipe
// shows as a failed write (EPIPE) with a message, and SIGXFSZ, so that a
// file size limit shows as one (EFBIG).
#pragma once

namespace tvk3_plot {

#if defined(_WIN32)
using native_path_char = wchar_t;
#else
using native_path_char = char;
#endif

// A temporary job that is not finished yet: its name for messages and its
// path as the system takes it.
struct unfinished_job {
  const char* shown_name;
  const native_path_char* path;
};

// Installs the handlers; call once at the start of the program.
void install_interrupt_handlers();
// The signal that asked the run to stop (SIGINT or SIGTERM), or 0.
int interrupt_signal();
// "SIGINT" or "SIGTERM".
const char* interrupt_signal_name(int signal);

// The job a second signal removes before the program ends; nullptr when
// there is none (it was published or removed). REQUIRES: *job and its texts
// stay as they are until it is cleared.
void set_unfinished_job(const unfinished_job* job);

}  // namespace tvk3_plot
