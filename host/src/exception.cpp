// The host's exception types and error reporting. The exception owns only its
// narrow copy of `where` (a host block, freed when replaced and on
// destruction); where, data and the trace entries are constant texts.
#include "host/exception.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/platform.h"

namespace {

// Returns null both for a null text and when the allocation fails; what() then falls back to an
// empty string. The block must come from HD_AllocateMemory, since HD_ReleaseMemory frees it.
char* narrow_copy(const char16_t* where) {
  if (where == nullptr) return nullptr;
  const std::string ansi = platform::to_ansi(std::u16string(where));
  auto* copy = static_cast<char*>(HD_AllocateMemory(ansi.size() + 1));
  if (copy != nullptr) std::memcpy(copy, ansi.c_str(), ansi.size() + 1);
  return copy;
}

}  // namespace

HT_Exception::HT_Exception() = default;

// Only what is copied into the object. The pointers data and where are kept as given, so their
// texts must outlive the exception and its copies.
HT_Exception::HT_Exception(void* module, int code, const char16_t* where, const char16_t* what,
                           const char16_t* data)
    : m_module(module), m_code(code), m_data(data) {
  if (what != nullptr) {
    const std::u16string_view text(what);
    // Longer texts are cut to what_size - 1 units, leaving the last one for the terminator.
    const std::size_t kept = std::min(text.size(), static_cast<std::size_t>(what_size - 1));
    text.copy(m_what, kept);
    m_what[kept] = u'\0';
  }
  set_where(where);
}

// copy_from ends in set_where, which releases the old narrow text first, so m_where_narrow has to
// start out null here.
HT_Exception::HT_Exception(const HT_Exception& other) : std::exception(other), HT_Object(other) {
  copy_from(other);
}

HT_Exception& HT_Exception::operator=(const HT_Exception& other) {
  if (this != &other) {
    std::exception::operator=(other);
    HT_Object::operator=(other);
    copy_from(other);
  }
  return *this;
}

HT_Exception::~HT_Exception() { HD_ReleaseMemory(m_where_narrow); }

// Gives the narrow copy of where, not the text in m_what. The pointer is valid until where is
// replaced or the exception is destroyed.
const char* HT_Exception::what() const noexcept {
  return m_where_narrow != nullptr ? m_where_narrow : "";
}

int HT_Exception::exception_kind() const { return 2; }

void HT_Exception::add_trace(const char16_t* operation) {
  // A full trace is passed on as it is.
  if (m_trace_count < max_trace) m_trace[m_trace_count++] = operation;
}

void HT_Exception::set_where(const char16_t* where) {
  HD_ReleaseMemory(m_where_narrow);
  m_where = where;
  m_where_narrow = narrow_copy(where);
}

// The arrays are copied whole; m_trace_count tells which trace entries count.
void HT_Exception::copy_from(const HT_Exception& other) {
  m_module = other.m_module;
  m_code = other.m_code;
  m_trace_count = other.m_trace_count;
  std::copy(std::begin(other.m_what), std::end(other.m_what), std::begin(m_what));
  m_data = other.m_data;
  std::copy(std::begin(other.m_trace), std::end(other.m_trace), std::begin(m_trace));
  // where last: set_where makes this object's own narrow copy.
  set_where(other.m_where);
}

HT_Error::~HT_Error() = default;

HT_Error_Handler::~HT_Error_Handler() = default;

// Only counts the report; the exception is not kept.
void HT_Error_Handler::report(const HT_Exception&) { ++m_reported; }

HT_String HT_Error_Message(const HT_Exception& error) {
  if (error.code() < 0) return HT_String();
  constexpr int buffer_size = 4096;
  std::u16string buffer(buffer_size, u'\0');
  const int length = platform::load_string(error.module(), static_cast<unsigned>(error.code()),
                                           buffer.data(), buffer_size);
  // A length of zero or less gives an empty string; otherwise the unused rest of the buffer is cut
  // off, so no zero units end up in the result.
  buffer.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
  return HT_String(std::move(buffer));
}

// Null for an index outside the recorded entries, so a caller can walk from 0 until it gets null.
const char16_t* HT_Exception::trace(int i) const {
  if (i < 0 || i >= m_trace_count || i >= max_trace) return nullptr;
  return m_trace[i];
}
