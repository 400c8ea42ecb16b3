// Signal handlers of tvk3-plot. The first signal is only recorded; the plot
// loop and the driver's cancellation query read it. The second one removes
// the unfinished job, says so and ends the program: everything it does is
// safe inside a signal handler (write, unlink, no allocation, no stdio).
#include "interrupt.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace tvk3_plot {
namespace {

volatile std::sig_atomic_t caught_signal = 0;
std::atomic<const unfinished_job*> current_job{nullptr};
static_assert(std::atomic<const unfinished_job*>::is_always_lock_free,
              "read inside a signal handler");

void put(const char* text) {
#if defined(_WIN32)
  _write(2, text, static_cast<unsigned>(std::strlen(text)));
#else
  const ssize_t ignored = ::write(2, text, std::strlen(text));
  (void)ignored;
#endif
}

bool remove_file(const native_path_char* path) {
#if defined(_WIN32)
  return _wunlink(path) == 0 || errno == ENOENT;
#else
  return unlink(path) == 0 || errno == ENOENT;
#endif
}

[[noreturn]] void end_at_once(int signal) {
  put("tvk3-plot: interrupted again by ");
  put(interrupt_signal_name(signal));
  put("; ended at once");
  if (const unfinished_job* job = current_job.load()) {
    put("; the unfinished job ");
    put(job->shown_name);
    put(remove_file(job->path) ? " was removed" : " could not be removed");
  }
  put("\n");
#if !defined(_WIN32)
  // Ends as the signal itself ends a program, so that a shell sees it.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal, &fallback, nullptr);
  sigset_t unblocked;
  sigemptyset(&unblocked);
  sigaddset(&unblocked, signal);
  sigprocmask(SIG_UNBLOCK, &unblocked, nullptr);
  raise(signal);
#endif
  _exit(128 + signal);
}

extern "C" void note_signal(int signal) {
#if defined(_WIN32)
  // The run-time resets the handler before it calls it.
  std::signal(signal, note_signal);
#endif
  if (caught_signal != 0) end_at_once(signal);
  caught_signal = signal;
}

}  // namespace

void install_interrupt_handlers() {
#if defined(_WIN32)
  std::signal(SIGINT, note_signal);
  std::signal(SIGTERM, note_signal);
#else
  // No SA_RESTART: a write blocked on a stalled pipe or device returns.
  // Neither handler interrupts the other.
  struct sigaction action {};
  action.sa_handler = note_signal;
  sigemptyset(&action.sa_mask);
  sigaddset(&action.sa_mask, SIGINT);
  sigaddset(&action.sa_mask, SIGTERM);
  action.sa_flags = 0;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
  // A file size limit (ulimit -f) fails the write with EFBIG instead of
  // ending the program: the run reports it and removes the unfinished job.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
}

int interrupt_signal() { return caught_signal; }

const char* interrupt_signal_name(int signal) { return signal == SIGTERM ? "SIGTERM" : "SIGINT"; }

void set_unfinished_job(const unfinished_job* job) { current_job.store(job); }

}  // namespace tvk3_plot
