// The operating system's version on Windows from RtlGetVersion, which, unlike
// GetVersionExW, is not shimmed to an older version for programs without a
// compatibility manifest.
#include <windows.h>

#include "platform/platform.h"

namespace platform {

os_version get_os_version() {
  os_version version;
  using rtl_get_version_fn = LONG(WINAPI*)(OSVERSIONINFOW*);
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  if (ntdll == nullptr) return version;
  FARPROC procedure = GetProcAddress(ntdll, "RtlGetVersion");
  if (procedure == nullptr) return version;
  auto rtl_get_version =
      reinterpret_cast<rtl_get_version_fn>(reinterpret_cast<void (*)()>(procedure));
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
  if (rtl_get_version(&info) != 0) return version;
  version.platform_id = info.dwPlatformId;
  version.major = info.dwMajorVersion;
  version.minor = info.dwMinorVersion;
  version.build = info.dwBuildNumber;
  return version;
}

}  // namespace platform
