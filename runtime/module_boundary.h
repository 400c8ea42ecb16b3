// The module boundary: every entry the host calls runs its body through
// at_module_boundary, so that exhausted memory (std::bad_alloc, from the host
// allocator or the standard library) never leaves the module as a C++
// exception the host does not expect. It becomes the entry's own failure.
#pragma once

#include <new>
#include <type_traits>
#include <utility>

#include "runtime/errors.h"

namespace tvk3 {

// The failure of an entry that raises errors: HT_Error 100 naming the entry
// (where) and the revision text of its source file (data).
struct memory_error {
  const char16_t* where;
  const char16_t* revision;
};

// What the entry's error names as the thing that was not created.
inline constexpr char16_t exhausted_memory_what[] = u"memory";

// Runs body and returns its result. When memory runs out inside it, an entry
// that raises errors (on_exhausted a memory_error) raises HT_Error 100; any
// other entry returns on_exhausted(), its documented failure result (null,
// false), or does what on_exhausted does for it (abort the picture).
template <class Failure, class Body>
auto at_module_boundary(const Failure& on_exhausted, Body&& body) -> std::invoke_result_t<Body&> {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    if constexpr (std::is_same_v<Failure, memory_error>) {
      raise_error(error_memory_allocation, on_exhausted.where, exhausted_memory_what,
                  on_exhausted.revision);
    } else {
      return on_exhausted();
    }
  }
}

// The failure result of an entry that returns null when memory runs out.
inline constexpr auto null_result = [] { return nullptr; };
// The failure result of an entry that answers false when memory runs out.
inline constexpr auto false_result = [] { return false; };

}  // namespace tvk3
