// Ties a module's start and end to the operating system's load and unload.
// TVK3_DEFINE_MODULE_ENTRY(attach, detach) names two functions of the module:
//   bool attach(platform::module_handle self);   // false makes the load fail
//   void detach(platform::module_handle self);
// On Windows it expands to DllMain; on POSIX to the exported entry that
// platform::load_library runs after dlopen and before dlclose.
#pragma once

#include "platform/platform.h"

#if defined(_WIN32)
#  include <windows.h>
// Windows calls DllMain with DLL_PROCESS_DETACH right after an attach that
// returned FALSE; the flag keeps detach for modules whose attach succeeded,
// as on POSIX, where a failed attach is followed by nothing but the unload.
#  define TVK3_DEFINE_MODULE_ENTRY(attach_fn, detach_fn)                             \
    extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {        \
      static bool tvk3_attached = false;                                              \
      if (reason == DLL_PROCESS_ATTACH) {                                             \
        tvk3_attached = attach_fn(static_cast<platform::module_handle>(instance));    \
        return tvk3_attached ? TRUE : FALSE;                                          \
      }                                                                               \
      if (reason == DLL_PROCESS_DETACH && tvk3_attached) {                            \
        tvk3_attached = false;                                                        \
        detach_fn(static_cast<platform::module_handle>(instance));                    \
      }                                                                               \
      return TRUE;                                                                    \
    }
#else
#  define TVK3_DEFINE_MODULE_ENTRY(attach_fn, detach_fn)                                 \
    extern "C" TVK3_EXPORT_SYMBOL int tvk3_module_entry(platform::module_handle self,     \
                                                        int reason) {                     \
      if (reason == 1) return attach_fn(self) ? 1 : 0;                                    \
      detach_fn(self);                                                                    \
      return 1;                                                                           \
    }
#endif
