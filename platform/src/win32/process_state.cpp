// The once-per-process state of the platform layer on Windows, where every
// image links its own copy of the layer. The first copy that needs the state
// creates it on the heap (the C run-time's heap, which all images share) and
// publishes its address in a page-file mapping named after the process; the
// other copies open the same mapping and use that state. The state lives
// until the process ends and is never freed, so no image's unload can take it
// away from the others. Locks and the per-thread session slot are the
// system's (an SRW lock, a TLS index), not the compiler run-time's, which
// each image also has a copy of.
#include "../process_state.h"

#include <windows.h>

#include <cwchar>

namespace platform::detail {
namespace {

// Bump the version when the layout of shared_state changes: copies of other
// builds then never meet a state they do not know.
constexpr wchar_t mapping_prefix[] = L"Local\\tvk3-platform-process-state-v1-";

struct shared_state {
  SRWLOCK log_lock = SRWLOCK_INIT;
  message_box_log_state log;
  DWORD session_slot = TLS_OUT_OF_INDEXES;
};

shared_state* create_or_find() {
  wchar_t name[96];
  std::swprintf(name, sizeof name / sizeof name[0], L"%ls%lu", mapping_prefix,
                static_cast<unsigned long>(GetCurrentProcessId()));
  // The handle stays open for the life of the process: the name must outlive
  // every copy that may still come (a module loaded later).
  HANDLE mapping =
      CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(void*), name);
  if (mapping == nullptr) return nullptr;
  auto* slot = static_cast<void* volatile*>(
      MapViewOfFile(mapping, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, sizeof(void*)));
  if (slot == nullptr) return nullptr;
  auto* fresh = new shared_state;
  fresh->session_slot = TlsAlloc();
  void* published = InterlockedCompareExchangePointer(slot, fresh, nullptr);
  if (published == nullptr) return fresh;
  // Another copy was first: use its state.
  if (fresh->session_slot != TLS_OUT_OF_INDEXES) TlsFree(fresh->session_slot);
  delete fresh;
  return static_cast<shared_state*>(published);
}

shared_state& state() {
  // Per copy: the address once found. A failure of the system calls (which
  // only an exhausted process sees) leaves this copy with a state of its own.
  static shared_state* const found = [] {
    shared_state* shared = create_or_find();
    if (shared != nullptr) return shared;
    auto* own = new shared_state;
    own->session_slot = TlsAlloc();
    return own;
  }();
  return *found;
}

}  // namespace

message_box_log_state& process_message_box_log() { return state().log; }

message_box_log_lock::message_box_log_lock() { AcquireSRWLockExclusive(&state().log_lock); }
message_box_log_lock::~message_box_log_lock() { ReleaseSRWLockExclusive(&state().log_lock); }

void* thread_headless_session() {
  const DWORD slot = state().session_slot;
  return slot != TLS_OUT_OF_INDEXES ? TlsGetValue(slot) : nullptr;
}

void set_thread_headless_session(void* session) {
  const DWORD slot = state().session_slot;
  if (slot != TLS_OUT_OF_INDEXES) TlsSetValue(slot, session);
}

}  // namespace platform::detail
