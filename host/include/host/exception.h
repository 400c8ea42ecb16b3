// The host's exception types. The module builds and throws HT_Error itself,
// so the field layout below is part of its contract with the host: module
// handle, code (a message number of that module's string table), trace count,
// where (not owned), a narrow copy of where (owned), what (260 units), data
// (the revision text of the raising source file, not owned) and up to 32 trace
// entries naming the operations that passed the exception on, oldest first.
#pragma once

#include <exception>

#include "host/object.h"
#include "host/string.h"

class HT_Exception : public std::exception, public HT_Object {
 public:
  static constexpr int max_trace = 32;
  static constexpr int what_size = 260;

  HT_Exception();
  // where and data must outlive the exception (they are constant texts);
  // what is copied and cut at 259 units.
  HT_Exception(void* module, int code, const char16_t* where, const char16_t* what,
               const char16_t* data);
  HT_Exception(const HT_Exception& other);
  HT_Exception& operator=(const HT_Exception& other);
  ~HT_Exception() override;

  // The host's own: the narrow copy of where (or an empty text).
  const char* what() const noexcept override;
  // The host's third operation; the constant 2.
  virtual int exception_kind() const;

  // Appends an operation name to the trace when it holds fewer than 32 entries.
  void add_trace(const char16_t* operation);

  void* module() const { return m_module; }
  int code() const { return m_code; }
  int trace_count() const { return m_trace_count; }
  const char16_t* where() const { return m_where; }
  const char* where_narrow() const { return m_where_narrow; }
  const char16_t* what_text() const { return m_what; }
  const char16_t* data() const { return m_data; }
  // Trace entry i (oldest first), or null outside the trace.
  const char16_t* trace(int i) const;
  // Replaces where and its narrow copy (the old copy is freed).
  void set_where(const char16_t* where);

 private:
  void copy_from(const HT_Exception& other);

  void* m_module = nullptr;
  int m_code = 0;
  int m_trace_count = 0;
  const char16_t* m_where = nullptr;
  char* m_where_narrow = nullptr;
  char16_t m_what[what_size] = {};
  const char16_t* m_data = nullptr;
  const char16_t* m_trace[max_trace] = {};
};

class HT_Error : public HT_Exception {
 public:
  using HT_Exception::HT_Exception;
  HT_Error(const HT_Error&) = default;
  HT_Error& operator=(const HT_Error&) = default;
  ~HT_Error() override;
};

// The host's error handler, handed to drivers and definitions. The stand-in
// keeps the reported errors so that the host application can show them.
class HT_Error_Handler : public HT_Counted {
 public:
  ~HT_Error_Handler() override;
  virtual void report(const HT_Exception& error);
  int reported_count() const { return m_reported; }

 private:
  int m_reported = 0;
};

// The message text of an error: string `code` of the error's module.
HT_String HT_Error_Message(const HT_Exception& error);
