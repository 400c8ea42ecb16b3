// SIGINT and SIGTERM during a run: the first one is noted, and the plot is
// cancelled through the progress monitor so that the job ends well formed; a
// second one ends the program at once. SIGPIPE is ignored, so that a closed
// pipe shows as a failed write (EPIPE) with a message.
#pragma once

namespace tvk3_plot {

// Installs the handlers; call once at the start of the program.
void install_interrupt_handlers();
// The signal that asked the run to stop (SIGINT or SIGTERM), or 0.
int interrupt_signal();
// "SIGINT" or "SIGTERM".
const char* interrupt_signal_name(int signal);

}  // namespace tvk3_plot
