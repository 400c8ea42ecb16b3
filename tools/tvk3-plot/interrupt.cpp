// Signal handlers of tvk3-plot. The handler only records the signal; the
// plot loop and the driver's cancellation query read it.
#include "interrupt.h"

#include <csignal>

namespace tvk3_plot {
namespace {

volatile std::sig_atomic_t caught_signal = 0;

extern "C" void note_signal(int signal) { caught_signal = signal; }

}  // namespace

void install_interrupt_handlers() {
#if defined(_WIN32)
  std::signal(SIGINT, note_signal);
  std::signal(SIGTERM, note_signal);
#else
  // No SA_RESTART: a write blocked on a stalled pipe or device returns, and
  // SA_RESETHAND lets a second signal end the program where it stands.
  struct sigaction action {};
  action.sa_handler = note_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
#endif
}

int interrupt_signal() { return caught_signal; }

const char* interrupt_signal_name(int signal) { return signal == SIGTERM ? "SIGTERM" : "SIGINT"; }

}  // namespace tvk3_plot
