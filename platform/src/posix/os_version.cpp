// The operating system's version on POSIX: major, minor and build are the
// first three numbers of the kernel release ("6.1.0-18-amd64" gives 6, 1, 0).
#include <sys/utsname.h>

#include <cctype>

#include "platform/platform.h"

namespace platform {

os_version get_os_version() {
  os_version version;
  utsname names{};
  if (uname(&names) != 0) return version;
  std::uint32_t* fields[] = {&version.major, &version.minor, &version.build};
  const char* at = names.release;
  for (std::uint32_t* field : fields) {
    if (!std::isdigit(static_cast<unsigned char>(*at))) break;
    while (std::isdigit(static_cast<unsigned char>(*at))) {
      *field = *field * 10 + static_cast<std::uint32_t>(*at - '0');
      ++at;
    }
    if (*at != '.') break;
    ++at;
  }
  return version;
}

}  // namespace platform
