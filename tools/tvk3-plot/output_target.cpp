// The output target: deciding between a replaced file and a stream written
// in place, and the system calls that open, write, close, rename and remove,
// each checked, with the system's reason kept for the message.
#include "output_target.h"

#include <cerrno>
#include <cstring>
#include <string_view>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include "platform/platform.h"
#else
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#endif

namespace tvk3_plot {
namespace {

constexpr std::string_view temporary_suffix = ".partial";
// The most bytes handed to one system write (the Windows run-time takes an
// unsigned int count).
constexpr std::size_t largest_write = std::size_t{1} << 30;

std::string quoted(const std::string& path) { return "\"" + path + "\""; }

std::string system_reason(int error) { return std::strerror(error); }

#if defined(_WIN32)

std::wstring wide(const std::string& utf8) {
  const std::u16string text = platform::from_utf8(utf8);
  return std::wstring(text.begin(), text.end());
}

std::string windows_reason(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::u16string message;
  if (text != nullptr) {
    message.assign(text, text + length);
    LocalFree(text);
  }
  while (!message.empty() && (message.back() == u'\n' || message.back() == u'\r' ||
                              message.back() == u' ' || message.back() == u'.'))
    message.pop_back();
  if (message.empty()) return "system error " + std::to_string(error);
  return platform::to_utf8(message);
}

char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The reserved device names of Windows (CON, PRN, AUX, NUL, COM1 to COM9,
// LPT1 to LPT9), which name a device in every folder, with or without an
// extension or a colon.
bool is_device_name(const std::string& path) {
  std::string last = path;
  if (!last.empty() && last.back() == ':') last.pop_back();
  const std::size_t slash = last.find_last_of("/\\:");
  if (slash != std::string::npos) last.erase(0, slash + 1);
  last = last.substr(0, last.find('.'));
  while (!last.empty() && last.back() == ' ') last.pop_back();
  for (char& c : last) c = ascii_upper(c);
  if (last == "CON" || last == "PRN" || last == "AUX" || last == "NUL") return true;
  return last.size() == 4 && (last.compare(0, 3, "COM") == 0 || last.compare(0, 3, "LPT") == 0) &&
         last[3] >= '1' && last[3] <= '9';
}

bool is_separator(char c) { return c == '\\' || c == '/'; }

// \\.\NAME: a device in the Win32 device namespace; \\server\share with
// nothing after it: a share, which takes a job only when it is a printer.
bool is_device_or_share(const std::string& path) {
  if (path.size() < 3 || !is_separator(path[0]) || !is_separator(path[1])) return false;
  if (path[2] == '.' && path.size() > 3 && is_separator(path[3])) return true;
  if (path[2] == '?') return false;
  const std::size_t server_end = path.find_first_of("\\/", 2);
  if (server_end == std::string::npos || server_end == 2) return false;
  std::size_t share_end = path.find_first_of("\\/", server_end + 1);
  if (share_end == server_end + 1) return false;
  if (share_end == std::string::npos) return true;
  return share_end + 1 == path.size();
}

#else

// Follows symbolic links to the path they name in the end (which need not
// exist). Relative links are taken from the folder of the link.
std::string follow_links(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    std::string target(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
    const ssize_t length = readlink(path.c_str(), target.data(), target.size());
    if (length < 0) return path;
    target.resize(static_cast<std::size_t>(length));
    if (!target.empty() && target[0] == '/') {
      path = target;
    } else {
      const std::size_t slash = path.rfind('/');
      path = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + target;
    }
  }
  return path;  // a loop of links: opening it reports it
}

// True when handle takes at least PIPE_BUF bytes within the wait after an
// interrupt (a regular file always does). An error or a hang-up counts as
// ready: the write that follows reports it.
bool room_within_wait(int handle) {
  using clock = std::chrono::steady_clock;
  const clock::time_point deadline =
      clock::now() + std::chrono::milliseconds(output_target::interrupted_write_wait_ms);
  pollfd watched{handle, POLLOUT, 0};
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
    if (left <= 0) return false;
    const int ready = poll(&watched, 1, static_cast<int>(left));
    if (ready > 0) return true;
    if (ready == 0) return false;
    if (errno != EINTR) return true;
  }
}

#endif

}  // namespace

output_target::output_target(const std::string& path) : m_path(path), m_final(path) {
  if (path == "-") {
    m_kind = target_kind::stream;
    m_is_standard_output = true;
    m_name = "standard output";
    return;
  }
  m_name = quoted(path);
  if (path.empty()) throw target_refused{"cannot write to an empty output path"};
#if defined(_WIN32)
  if (is_device_name(path) || is_device_or_share(path)) {
    m_kind = target_kind::stream;
    return;
  }
  m_temporary = m_final + std::string(temporary_suffix);
  m_temporary_native = wide(m_temporary);
  m_temporary_shown = quoted(m_temporary);
  const DWORD attributes = GetFileAttributesW(wide(path).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
      throw target_refused{"cannot write " + m_name + ": it is a folder"};
    if (attributes & FILE_ATTRIBUTE_READONLY)
      throw target_refused{"cannot write " + m_name + ": " + system_reason(EACCES) +
                           " (the file is read-only; it was left as it is)"};
    if (attributes & FILE_ATTRIBUTE_DEVICE) {
      m_kind = target_kind::stream;
      return;
    }
    m_existed = true;
  }
#else
  m_final = follow_links(path);
  struct stat info {};
  m_temporary = m_final + std::string(temporary_suffix);
  m_temporary_shown = quoted(m_temporary);
  // Not there yet: a new file. Any other reason shows when it is created.
  if (stat(m_final.c_str(), &info) != 0) return;
  if (S_ISDIR(info.st_mode))
    throw target_refused{"cannot write " + m_name + ": " + system_reason(EISDIR)};
  if (!S_ISREG(info.st_mode)) {
    m_kind = target_kind::stream;
    return;
  }
  // A file without write permission is not replaced, not even by a user who
  // could (the owner of the folder, or root).
  const bool writable_bits = (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
  if (access(m_final.c_str(), W_OK) != 0 || !writable_bits)
    throw target_refused{"cannot write " + m_name + ": " + system_reason(EACCES) +
                         " (the file is read-only; it was left as it is)"};
  m_existed = true;
  m_existing_mode = static_cast<unsigned>(info.st_mode & 07777);
#endif
}

output_target::~output_target() {
  if (!m_finished) abandon();
}

bool output_target::open() {
  if (is_open()) return true;
  if (failed() || m_finished) return false;
  if (m_is_standard_output) {
#if defined(_WIN32)
    _setmode(1, _O_BINARY);
#endif
    m_handle = 1;
    return true;
  }
  errno = 0;
#if defined(_WIN32)
  _doserrno = 0;
  if (m_kind == target_kind::stream) {
    m_handle = _wopen(wide(m_path).c_str(), _O_WRONLY | _O_BINARY | _O_CREAT | _O_TRUNC,
                      _S_IREAD | _S_IWRITE);
  } else {
    _wunlink(m_temporary_native.c_str());
    watch_unfinished_job();
    m_handle =
        _wopen(m_temporary_native.c_str(), _O_WRONLY | _O_BINARY | _O_CREAT | _O_EXCL | _O_NOINHERIT,
               _S_IREAD | _S_IWRITE);
  }
#else
  if (m_kind == target_kind::stream) {
    // A FIFO blocks here until it has a reader, as a shell redirection does.
    m_handle = ::open(m_path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  } else {
    // A stale temporary file of an earlier run is replaced; a link planted
    // under its name is removed, not followed.
    struct stat info {};
    if (lstat(m_temporary.c_str(), &info) == 0 && (S_ISREG(info.st_mode) || S_ISLNK(info.st_mode)))
      unlink(m_temporary.c_str());
    watch_unfinished_job();
    m_handle =
        ::open(m_temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (m_handle >= 0 && m_existed) fchmod(m_handle, m_existing_mode);
  }
#endif
  if (m_handle < 0) {
#if defined(_WIN32)
    // The system's own reason says more than the run-time's errno (a network
    // path that was not found, a share that refused).
    const DWORD system_error = static_cast<DWORD>(_doserrno);
    const std::string reason =
        system_error != 0 ? windows_reason(system_error) : system_reason(errno);
#else
    const std::string reason = system_reason(errno);
#endif
    set_unfinished_job(nullptr);
    if (m_kind == target_kind::stream)
      fail("cannot open " + m_name, reason);
    else
      fail("cannot write " + m_name + ": cannot create the temporary file " + quoted(m_temporary) +
               " beside it",
           reason);
    return false;
  }
  m_temporary_made = m_kind == target_kind::file;
  return true;
}

bool output_target::write_all(const unsigned char* bytes, std::size_t length) {
  if (failed() || !is_open()) return false;
  while (length > 0) {
    std::size_t piece = length < largest_write ? length : largest_write;
#if !defined(_WIN32)
    if (interrupt_signal() != 0) {
      // The driver ends the job after a signal; a reader that takes nothing
      // more gets no more than the wait.
      if (!room_within_wait(m_handle)) {
        fail("cannot write " + m_name,
             "nothing more was taken within " +
                 std::to_string(interrupted_write_wait_ms / 1000) +
                 " seconds of the interrupt, so the job there is incomplete");
        return false;
      }
      if (piece > PIPE_BUF) piece = PIPE_BUF;  // what the room that poll promises holds
    }
#endif
    errno = 0;
#if defined(_WIN32)
    const int written = _write(m_handle, bytes, static_cast<unsigned>(piece));
#else
    const ssize_t written = ::write(m_handle, bytes, piece);
#endif
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      fail("cannot write " + m_name, system_reason(written == 0 ? EIO : errno));
      return false;
    }
    const auto taken = static_cast<std::size_t>(written);
    bytes += taken;
    length -= taken;
    m_delivered += taken;
  }
  return true;
}

bool output_target::close_handle(std::string& reason) {
  if (!is_open()) return true;
  const int handle = m_handle;
  m_handle = -1;
  errno = 0;
  bool ok = true;
  if (m_is_standard_output) return true;  // standard output stays for the program
#if defined(_WIN32)
  if (m_kind == target_kind::file && _commit(handle) != 0) {
    reason = system_reason(errno);
    ok = false;
  }
  if (_close(handle) != 0 && ok) {
    reason = system_reason(errno);
    ok = false;
  }
#else
  // The job reaches the disk before it takes the target's name, so that a
  // crash leaves either the old file or the whole new job.
  if (m_kind == target_kind::file && fsync(handle) != 0) {
    reason = system_reason(errno);
    ok = false;
  }
  if (::close(handle) != 0 && ok && errno != EINTR) {
    reason = system_reason(errno);
    ok = false;
  }
#endif
  return ok;
}

bool output_target::publish() {
  if (m_finished) return !failed();
  if (failed()) {
    abandon();
    return false;
  }
  std::string reason;
  if (!close_handle(reason)) {
    fail("cannot write " + m_name + ": closing it failed", reason);
    abandon();
    return false;
  }
  if (m_kind == target_kind::file && m_temporary_made) {
#if defined(_WIN32)
    if (!MoveFileExW(m_temporary_native.c_str(), wide(m_final).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      fail("cannot write " + m_name + ": the finished job could not take its name",
           windows_reason(GetLastError()));
      abandon();
      return false;
    }
#else
    if (std::rename(m_temporary.c_str(), m_final.c_str()) != 0) {
      fail("cannot write " + m_name + ": the finished job could not take its name",
           system_reason(errno));
      abandon();
      return false;
    }
#endif
    m_temporary_made = false;
    // Only now: a second signal before the rename removes the unfinished job.
    set_unfinished_job(nullptr);
  }
  m_finished = true;
  return true;
}

void output_target::abandon() {
  std::string ignored;
  close_handle(ignored);
  remove_temporary();
  m_finished = true;
}

void output_target::remove_temporary() {
  if (!m_temporary_made) return;
#if defined(_WIN32)
  _wunlink(m_temporary_native.c_str());
#else
  unlink(m_temporary.c_str());
#endif
  m_temporary_made = false;
  set_unfinished_job(nullptr);
}

void output_target::watch_unfinished_job() {
#if defined(_WIN32)
  m_unfinished = {m_temporary_shown.c_str(), m_temporary_native.c_str()};
#else
  m_unfinished = {m_temporary_shown.c_str(), m_temporary.c_str()};
#endif
  set_unfinished_job(&m_unfinished);
}

void output_target::fail(const std::string& what, const std::string& reason) {
  if (!m_error.empty()) return;  // the first failure is the one that counts
  m_error = what + ": " + reason;
}

std::string output_target::what_is_left() const {
  if (m_kind == target_kind::file)
    return m_existed ? m_name + " was left as it was" : "nothing was written under that name";
  // Written, not received: a pipe may still hold some of them.
  return std::to_string(m_delivered) + " bytes of the job were written to " + m_name +
         ", which holds an incomplete job";
}

}  // namespace tvk3_plot
