// Raising the module's errors: an HT_Error built from the resource module
// handle, a message number of its string table, the where and what texts and
// the revision text of the raising source file, thrown by value with an
// empty trace.
#pragma once

#include "host/exception.h"

namespace tvk3 {

// Message numbers of the string table.
inline constexpr int error_memory_allocation = 100;
inline constexpr int error_unexpected_null = 101;
inline constexpr int error_device_initialization = 102;
inline constexpr int error_driver_initialization = 103;
inline constexpr int error_opening_output = 104;

[[noreturn]] void raise_error(int code, const char16_t* where, const char16_t* what,
                              const char16_t* data);

// Marks an exception's passage through an operation: appends the operation's
// name to the trace (when it has room) and lets the caller throw it on.
inline void pass_on(HT_Exception& error, const char16_t* operation) { error.add_trace(operation); }

}  // namespace tvk3
