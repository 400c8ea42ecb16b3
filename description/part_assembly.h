// Assembling the plotter capabilities and configuration from parts: a part
// that the class factory could not create is raised as an allocation error
// naming the part.
#pragma once

#include "host/smart_pointer.h"
#include "runtime/errors.h"

namespace tvk3 {

// Takes the first reference to a new part, or raises error 100 with the part's name.
template <class T>
HT_Smart_Pointer<T> require_part(T* part, const char16_t* where, const char16_t* failure_name,
                                 const char16_t* revision) {
  if (!part) raise_error(error_memory_allocation, where, failure_name, revision);
  return HT_Smart_Pointer<T>(part);
}

}  // namespace tvk3
