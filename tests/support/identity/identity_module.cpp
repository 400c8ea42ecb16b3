// A stand-in for the driver module's identity in tests that link the product
// code directly: a library with the module's version record, placed beside a
// copy of the model file under its own name.
#include "runtime/version.h"
#include "platform/resource_records.h"

namespace {
constexpr std::uint32_t identity_translations[] = {
    (static_cast<std::uint32_t>(TVK3_TRANSLATION_CODEPAGE) << 16) | TVK3_TRANSLATION_LANGUAGE};
}  // namespace

TVK3_DEFINE_VERSION_RECORD(identity_translations)

#if defined(_WIN32)
#  include <windows.h>
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
#endif
