// Host objects: every object the host and the module share is an HT_Object,
// allocated with the host allocator; shared objects are HT_Counted and live as
// long as a counted reference holds them. Single-threaded, like the host.
#pragma once

#include <cstddef>
#include <new>

// The host allocator. HD_AllocateMemory returns null when memory is exhausted
// (or when a test asked for a failure, see HD_Fail_Allocation_After).
void* HD_AllocateMemory(std::size_t size);
void HD_ReleaseMemory(void* block);
// Test aid: the allocation after n further successful ones fails (n = 0: the
// next one). A negative n switches failures off.
void HD_Fail_Allocation_After(int n);
// Number of host-allocated blocks not yet released.
long HD_Live_Allocations();
// Test aid: number of allocation requests since the process started (failed
// ones included), so that a test can fail each allocation of a run in turn.
long HD_Allocation_Requests();

class HT_Object {
 public:
  HT_Object() = default;
  HT_Object(const HT_Object&) = default;
  HT_Object& operator=(const HT_Object&) = default;
  virtual ~HT_Object();

  // Host allocator. The throwing form throws std::bad_alloc; the nothrow form
  // gives null, which is how the module sees a failed allocation.
  static void* operator new(std::size_t size);
  static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
  static void operator delete(void* block) noexcept;
  static void operator delete(void* block, const std::nothrow_t&) noexcept;
};

// A reference-counted host object. A new object has no references; the first
// counted handle takes one, and the last release deletes it.
class HT_Counted : public HT_Object {
 public:
  HT_Counted() = default;
  HT_Counted(const HT_Counted&) : HT_Object() {}
  HT_Counted& operator=(const HT_Counted&) { return *this; }
  ~HT_Counted() override;

  void add_ref() const { ++m_refs; }
  // Drops one reference; deletes the object when none is left.
  void release() const;
  long ref_count() const { return m_refs; }

 private:
  mutable long m_refs = 0;
};
