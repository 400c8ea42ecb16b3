// The host allocator and the base objects. Every block is counted so that tests
// can see memory that was not given back, and a test can make one allocation
// fail to reach the callers' out-of-memory paths. Single-threaded, like the host.
#include "host/object.h"

#include <cstdlib>
#include <new>

namespace {

long live_blocks = 0;
long requests = 0;
// Successful allocations left before the one that fails; negative: never fail.
int allocations_before_failure = -1;

}  // namespace

void* HD_AllocateMemory(std::size_t size) {
  ++requests;
  if (allocations_before_failure == 0) {
    // One failure only: the allocations that follow (cleanup, error reporting) succeed.
    allocations_before_failure = -1;
    return nullptr;
  }
  if (allocations_before_failure > 0) --allocations_before_failure;
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block != nullptr) ++live_blocks;
  return block;
}

void HD_ReleaseMemory(void* block) {
  if (block == nullptr) return;
  --live_blocks;
  std::free(block);
}

void HD_Fail_Allocation_After(int n) { allocations_before_failure = n < 0 ? -1 : n; }

long HD_Live_Allocations() { return live_blocks; }

long HD_Allocation_Requests() { return requests; }

HT_Object::~HT_Object() = default;

void* HT_Object::operator new(std::size_t size) {
  void* block = HD_AllocateMemory(size);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

void* HT_Object::operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return HD_AllocateMemory(size);
}

void HT_Object::operator delete(void* block) noexcept { HD_ReleaseMemory(block); }

void HT_Object::operator delete(void* block, const std::nothrow_t&) noexcept {
  HD_ReleaseMemory(block);
}

HT_Counted::~HT_Counted() = default;

void HT_Counted::release() const {
  if (m_refs > 0) --m_refs;
  if (m_refs == 0) delete this;
}
