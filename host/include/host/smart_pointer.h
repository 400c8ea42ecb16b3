// HT_Smart_Pointer: the host's counted handle. An empty handle means "absent".
// Every handle is registered with the host's pool (SPMP()), which counts live
// handles so that tests can see references that were not given back.
#pragma once

#include <utility>

#include "host/object.h"

class HT_Smart_Pointer_Pool {
 public:
  void handle_created() { ++m_live; }
  void handle_destroyed() { --m_live; }
  long live_handles() const { return m_live; }

 private:
  long m_live = 0;
};

// The host's smart pointer pool.
HT_Smart_Pointer_Pool* SPMP();

template <class T>
class HT_Smart_Pointer {
 public:
  HT_Smart_Pointer() = default;
  // Takes a reference to p (which may be null).
  explicit HT_Smart_Pointer(T* p) : m_p(p) { acquire(); }
  HT_Smart_Pointer(const HT_Smart_Pointer& other) : m_p(other.m_p) { acquire(); }
  HT_Smart_Pointer(HT_Smart_Pointer&& other) noexcept : m_p(std::exchange(other.m_p, nullptr)) {}
  template <class U>
  HT_Smart_Pointer(const HT_Smart_Pointer<U>& other) : m_p(other.get()) { acquire(); }
  ~HT_Smart_Pointer() { drop(); }

  HT_Smart_Pointer& operator=(const HT_Smart_Pointer& other) {
    if (this != &other) reset(other.m_p);
    return *this;
  }
  HT_Smart_Pointer& operator=(HT_Smart_Pointer&& other) noexcept {
    if (this != &other) {
      drop();
      m_p = std::exchange(other.m_p, nullptr);
    }
    return *this;
  }

  // Replaces the held object, taking a reference to the new one first.
  void reset(T* p = nullptr) {
    T* old = m_p;
    bool had = old != nullptr;
    m_p = p;
    acquire();
    if (had) {
      SPMP()->handle_destroyed();
      old->release();
    }
  }

  T* get() const { return m_p; }
  T* operator->() const { return m_p; }
  T& operator*() const { return *m_p; }
  explicit operator bool() const { return m_p != nullptr; }
  bool is_null() const { return m_p == nullptr; }

 private:
  void acquire() {
    if (m_p) {
      m_p->add_ref();
      SPMP()->handle_created();
    }
  }
  void drop() {
    if (m_p) {
      SPMP()->handle_destroyed();
      std::exchange(m_p, nullptr)->release();
    }
  }
  T* m_p = nullptr;
};

// Convenience: a handle that takes the first reference of a new object.
template <class T>
HT_Smart_Pointer<T> HT_Make_Handle(T* p) {
  return HT_Smart_Pointer<T>(p);
}
