// Looks up a symbol that a loaded module defines itself. dlsym on a handle
// also searches the module's dependencies; a record or entry found there
// belongs to another module and must not be taken for this one's.
#pragma once

namespace platform::detail {

// The address of name when the module of handle defines it, else null.
void* own_symbol(void* handle, const char* name);

}  // namespace platform::detail
