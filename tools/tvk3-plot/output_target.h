// Where a job goes and how it is written there. A regular file, or a path
// that does not exist yet, gets the job through a temporary file in the same
// folder that replaces it only when the whole job was written. Anything else
// (a character device, a FIFO, a socket, standard output as "-", and on
// Windows a device name, a port or a printer share) gets the job directly and
// is never replaced, renamed or removed. A symbolic link is followed to what
// it names. Paths are bytes on POSIX and UTF-16 on Windows: the same name is
// used to open, rename and remove. One thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "interrupt.h"

namespace tvk3_plot {

enum class target_kind {
  file,    // written to a temporary file, renamed over the target at the end
  stream,  // written in place: a device, a pipe, a socket, standard output
};

// A target that cannot take a job at all (a folder, a read-only file); the
// message names the target and the reason. Nothing was written.
struct target_refused {
  std::string message;
};

class output_target {
 public:
  // Decides how the job goes to path ("-" is standard output); throws
  // target_refused when it cannot go there. Nothing is opened yet.
  explicit output_target(const std::string& path);
  // Removes the temporary file of a job that was not published.
  ~output_target();
  output_target(const output_target&) = delete;
  output_target& operator=(const output_target&) = delete;

  target_kind kind() const { return m_kind; }
  // The target as the user named it, quoted, or "standard output".
  const std::string& name() const { return m_name; }

  // Opens what the job is written to (once; later calls keep it). False, with
  // error(), when it cannot be opened.
  bool open();
  bool is_open() const { return m_handle >= 0; }
  // Writes all of the bytes; false, with error(), when the system refused
  // some. After the first failure nothing more is written.
  bool write_all(const unsigned char* bytes, std::size_t length);
  // Completes the job: a file target is flushed to the disk, closed and
  // renamed over the target; a stream is closed. False, with error(), when
  // any of it fails; the temporary file is then removed.
  bool publish();
  // Gives the job up (an interrupt): the temporary file is removed, a stream
  // is closed where the job stands.
  void abandon();

  // After a signal, a write waits at most this long for a reader or device
  // that takes nothing more, then gives up (POSIX): the end of the job the
  // driver still writes cannot hold the run.
  static constexpr int interrupted_write_wait_ms = 2000;

  // Bytes the system took from us so far.
  std::uint64_t bytes_delivered() const { return m_delivered; }
  bool failed() const { return !m_error.empty(); }
  // The first failure: what failed, on which target, and the system's reason.
  const std::string& error() const { return m_error; }
  // What is left at the target after a failure, for the message that ends a
  // run ("nothing was written under its name", "N bytes of the job reached it").
  std::string what_is_left() const;

 private:
  void fail(const std::string& what, const std::string& reason);
  bool close_handle(std::string& reason);
  void remove_temporary();
  // Names the temporary file to the signal handler, which removes it on a
  // second signal (until it is published or removed).
  void watch_unfinished_job();

  target_kind m_kind = target_kind::file;
  std::string m_path;       // as given (UTF-8 on Windows, bytes on POSIX)
  std::string m_final;      // a file target after its links were followed
  std::string m_temporary;  // the file written for a file target
#if defined(_WIN32)
  std::wstring m_temporary_native;
#endif
  std::string m_temporary_shown;  // quoted, for the message of a second signal
  unfinished_job m_unfinished{};  // what a second signal removes
  std::string m_name;
  bool m_existed = false;        // a file target that exists (kept on failure)
  unsigned m_existing_mode = 0;  // its permission bits, given to the new job (POSIX)
  int m_handle = -1;
  bool m_is_standard_output = false;
  bool m_temporary_made = false;
  bool m_finished = false;
  std::uint64_t m_delivered = 0;
  std::string m_error;
};

}  // namespace tvk3_plot
