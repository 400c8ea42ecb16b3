// The replaced global operator new and delete of the sweep program. Only the
// plain and array forms are replaced; their nothrow forms and all deletes
// follow so that every block goes back to the allocator that gave it.
#include "failing_operator_new.h"

#include <cstdlib>
#include <new>

namespace {

long requests = 0;
long allocations_before_failure = -1;

void* allocate(std::size_t size) {
  ++requests;
  if (allocations_before_failure == 0) {
    allocations_before_failure = -1;
    return nullptr;
  }
  if (allocations_before_failure > 0) --allocations_before_failure;
  return std::malloc(size == 0 ? 1 : size);
}

}  // namespace

namespace tvk3_sweep {

bool standard_allocation_failures_reach_the_module() {
#if defined(_WIN32)
  return false;  // each DLL keeps the run-time library's own operator new
#else
  return true;
#endif
}

void fail_standard_allocation_after(long n) { allocations_before_failure = n < 0 ? -1 : n; }

long standard_allocation_requests() { return requests; }

}  // namespace tvk3_sweep

void* operator new(std::size_t size) {
  if (void* block = allocate(size)) return block;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  if (void* block = allocate(size)) return block;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
