// Marks what the driver module exports to the host. On Windows the module DLL
// exports exactly the marked functions and class members; on Linux the marked
// symbols are the module's public face as well.
#pragma once

#if defined(_WIN32)
#define TVK3_MODULE_EXPORT __declspec(dllexport)
#else
#define TVK3_MODULE_EXPORT __attribute__((visibility("default")))
#endif
