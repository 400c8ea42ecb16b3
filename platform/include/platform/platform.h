// The operating-system layer the product and the host stand-in are written
// against. One header, two implementations: src/win32 (real Windows API) and
// src/posix (dlopen, exported records standing in for Windows resources).
// Functions follow the Windows semantics they stand for, so that callers keep
// the buffer rules of the real system. Not thread-safe unless stated; library
// loading and the message-box record are safe to use from several threads.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// On Windows the layer is a static library linked into every image that uses
// it (the module ships as one DLL); on POSIX it is one shared library.
#if defined(_WIN32)
#  define TVK3_PLATFORM_API
#  define TVK3_EXPORT_SYMBOL __declspec(dllexport)
#else
#  define TVK3_PLATFORM_API __attribute__((visibility("default")))
#  define TVK3_EXPORT_SYMBOL __attribute__((visibility("default")))
#endif

namespace platform {

// A loaded module (HMODULE on Windows, a dlopen handle on POSIX). Null means none.
using module_handle = void*;

// --- Text -------------------------------------------------------------------
TVK3_PLATFORM_API std::string to_utf8(const std::u16string& text);
TVK3_PLATFORM_API std::u16string from_utf8(const std::string& text);
// The system's ANSI code page: CP_ACP on Windows, code page 1252 on POSIX
// (one byte per unit, '?' for what the code page lacks).
TVK3_PLATFORM_API std::string to_ansi(const std::u16string& text);
// Code page 1252 on every platform, the encoder of print jobs: exactly one byte
// per UTF-16 unit, '?' for units the code page lacks (0x80-0x9F, surrogates and
// everything outside the code page), no best-fit mapping.
TVK3_PLATFORM_API std::string to_cp1252(const std::u16string& text);
// The same into a buffer of length bytes (no allocation; the write path's form).
TVK3_PLATFORM_API void encode_cp1252(const char16_t* text, std::size_t length, unsigned char* out);

// --- Modules ----------------------------------------------------------------
// GetModuleHandleExW(FROM_ADDRESS | UNCHANGED_REFCOUNT): the module that holds
// the given code or data address, or null. The reference count is not raised:
// the handle stays valid while the module stays loaded.
TVK3_PLATFORM_API module_handle module_containing(const void* address);
// GetModuleFileNameW: copies at most size - 1 units and a terminator; returns
// the number of units copied without the terminator. When the name does not fit
// it is cut, the result equals size and the last unit is the terminator.
// A null module names the program itself; size 0 or an unknown module gives 0.
TVK3_PLATFORM_API std::uint32_t get_module_file_name(module_handle module, char16_t* buffer,
                                                     std::uint32_t size);
// LoadLibraryW. On POSIX the loader also plays the operating system's part:
// after dlopen it runs the module's attach entry (see TVK3_DEFINE_MODULE_ENTRY)
// and, when that reports failure, unloads the module and returns null.
TVK3_PLATFORM_API module_handle load_library(const std::u16string& path);
// FreeLibrary: runs the detach entry (POSIX) and unloads; true on success.
TVK3_PLATFORM_API bool free_library(module_handle module);
TVK3_PLATFORM_API void* get_proc_address(module_handle module, const char* name);
// Text of the last load failure (dlerror or the Windows error code), for messages.
TVK3_PLATFORM_API std::string last_load_error();

// --- Operating system version ------------------------------------------------
struct os_version {
  std::uint32_t platform_id = 0;
  std::uint32_t major = 0;
  std::uint32_t minor = 0;
  std::uint32_t build = 0;
};
TVK3_PLATFORM_API os_version get_os_version();

// --- Version information of a file (GetFileVersionInfoSize / GetFileVersionInfo
// / VerQueryValue "\VarFileInfo\Translation") -------------------------------
// Size of the version information block of the file, 0 when it has none.
TVK3_PLATFORM_API std::uint32_t file_version_info_size(const std::u16string& path);
// Reads the block; false when the file has none.
TVK3_PLATFORM_API bool file_version_info(const std::u16string& path, std::vector<std::uint8_t>& block);
// The 32-bit translation entries of a block read above (low word language,
// high word code page); false when the block has no translation value.
TVK3_PLATFORM_API bool query_translations(const std::vector<std::uint8_t>& block,
                                          std::vector<std::uint32_t>& translations);

// --- Message boxes ---------------------------------------------------------------
inline constexpr unsigned mb_ok = 0x0;
struct message_box_record {
  void* owner = nullptr;
  std::u16string text;
  bool has_caption = false;  // false: the system's default caption
  std::u16string caption;
  unsigned type = 0;
};
// MessageBoxW. On POSIX the text goes to standard error and is recorded. On
// Windows it is shown, unless recording was switched on (tests), in which case
// it is only recorded. Returns IDOK (1).
TVK3_PLATFORM_API int message_box(void* owner, const char16_t* text, const char16_t* caption,
                                  unsigned type);
TVK3_PLATFORM_API void set_message_box_recording_only(bool on);
TVK3_PLATFORM_API std::vector<message_box_record> recorded_message_boxes();
TVK3_PLATFORM_API void clear_recorded_message_boxes();

// --- String resources ---------------------------------------------------------------
// LoadStringW: copies string id of the module into buffer (at most size - 1
// units and a terminator); returns the units copied, 0 when there is no such
// string (the buffer then holds the empty string). REQUIRES: size >= 1; the
// read-only pointer form of LoadStringW (size 0) is not offered.
TVK3_PLATFORM_API int load_string(module_handle module, unsigned id, char16_t* buffer, int size);

// --- Run-time library ---------------------------------------------------------
struct split_path_parts {
  std::u16string drive, directory, name, extension;
};
// _wsplitpath: drive ("C:" or empty; only a letter followed by ':'), directory
// with its trailing separator, base name, extension from the last '.' of the
// file name with its dot. Both '\\' and '/' separate. Parts are not cut to the
// run-time library's _MAX_DIR / _MAX_FNAME limits.
TVK3_PLATFORM_API split_path_parts split_path(const std::u16string& path);
// _wfopen(path, L"rb") (fopen of the UTF-8 path on POSIX); null when the file
// cannot be opened.
TVK3_PLATFORM_API std::FILE* open_file_for_reading(const std::u16string& path);

}  // namespace platform

// --- Records that stand in for Windows resources on POSIX -------------------------
// A module on POSIX exports its string table and version record under these C
// names; on Windows the same data come from the module's .rc file.
extern "C" {
struct platform_string_entry {
  unsigned id;
  const char16_t* text;
};
struct platform_string_table {
  const platform_string_entry* entries;
  unsigned count;
};
struct platform_version_record {
  const std::uint32_t* translations;
  unsigned count;
};
// Attach/detach entry of a POSIX module: reason 1 attach, 0 detach; returns
// nonzero on success.
typedef int (*platform_module_entry_fn)(platform::module_handle self, int reason);
}
#define TVK3_STRING_TABLE_SYMBOL "tvk3_string_table"
#define TVK3_VERSION_RECORD_SYMBOL "tvk3_version_record"
#define TVK3_MODULE_ENTRY_SYMBOL "tvk3_module_entry"
