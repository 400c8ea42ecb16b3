// The output channel (HT_Plotter_IO) through which every byte of a job leaves
// a driver. The host creates it (HD_Create_Plotter_IO of the class factory);
// the stand-in offers a buffered file writer and, for tests, an in-memory
// recorder that can fail a write after a given number of bytes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "host/exception.h"
#include "host/object.h"
#include "host/smart_pointer.h"

struct HT_Document_Info;
class HT_Plotter_Definition;

class HT_Plotter_IO : public HT_Counted {
 public:
  ~HT_Plotter_IO() override;
  // Opens the channel for one document (one job); is_open tells the outcome.
  virtual void open(const HT_Document_Info& document) = 0;
  virtual bool is_open() const = 0;
  // Writes length bytes; returns the number written (short on failure).
  virtual std::size_t write(const void* bytes, std::size_t length) = 0;
  // The document is finished: flush and close.
  virtual void close() = 0;
  // The definition the channel works for (not owned).
  virtual void set_plotter_definition(HT_Plotter_Definition* definition) {
    m_definition = definition;
  }
  HT_Plotter_Definition* plotter_definition() const { return m_definition; }

 private:
  HT_Plotter_Definition* m_definition = nullptr;
};

// Buffered file writer: one file per document, named by the document's
// output_path ("-" is standard output). Each document after the first is
// appended to the same file, so several pictures make one job file.
class HT_File_Plotter_IO : public HT_Plotter_IO {
 public:
  static constexpr std::size_t buffer_size = 1 << 16;
  ~HT_File_Plotter_IO() override;
  void open(const HT_Document_Info& document) override;
  bool is_open() const override { return m_file != nullptr; }
  std::size_t write(const void* bytes, std::size_t length) override;
  void close() override;
  std::uint64_t bytes_written() const { return m_total; }
  // The first failure (open, write or close) of the job, empty when none;
  // kept while later documents are appended to the same file.
  const std::string& error() const { return m_error; }

 private:
  bool flush();
  std::FILE* m_file = nullptr;
  bool m_is_stdout = false;
  std::string m_path;
  std::string m_last_path;
  std::vector<unsigned char> m_buffer;
  std::uint64_t m_total = 0;
  std::string m_error;
};

// In-memory recorder for tests. fail_after(n): the write that would carry the
// total beyond n bytes stores only what fits and reports a short count; every
// later write stores nothing and is counted in writes_after_failure. Each
// open starts a new document.
class HT_Recording_Plotter_IO : public HT_Plotter_IO {
 public:
  ~HT_Recording_Plotter_IO() override;
  void open(const HT_Document_Info& document) override;
  bool is_open() const override { return m_open; }
  std::size_t write(const void* bytes, std::size_t length) override;
  void close() override { m_open = false; ++m_closes; }

  void fail_after(std::size_t total_bytes) {
    m_fail_after = total_bytes;
    m_limited = true;
    m_failed = false;
    m_writes_after_failure = 0;
  }
  void fail_open(bool fail) { m_fail_open = fail; }
  void no_failure() {
    m_limited = false;
    m_failed = false;
  }
  // Everything written since the recorder was made, and per document.
  const std::string& bytes() const { return m_all; }
  const std::vector<std::string>& documents() const { return m_documents; }
  int opens() const { return m_opens; }
  int closes() const { return m_closes; }
  int write_calls() const { return m_write_calls; }
  // Writes attempted after the first short write since fail_after.
  int writes_after_failure() const { return m_writes_after_failure; }

 private:
  bool m_open = false;
  bool m_fail_open = false;
  bool m_limited = false;
  bool m_failed = false;
  int m_writes_after_failure = 0;
  std::size_t m_fail_after = 0;
  std::string m_all;
  std::vector<std::string> m_documents;
  int m_opens = 0, m_closes = 0, m_write_calls = 0;
};

// A channel that discards what it is given (benchmarks).
class HT_Null_Plotter_IO : public HT_Plotter_IO {
 public:
  void open(const HT_Document_Info&) override { m_open = true; }
  bool is_open() const override { return m_open; }
  std::size_t write(const void*, std::size_t length) override { m_total += length; return length; }
  void close() override { m_open = false; }
  std::uint64_t bytes_written() const { return m_total; }

 private:
  bool m_open = false;
  std::uint64_t m_total = 0;
};

// Which channel HD_Create_Plotter_IO makes. The host application leaves the
// default (a file writer); tests install a maker that hands out a recorder.
using HT_Plotter_IO_Maker = std::function<HT_Plotter_IO*(const HT_Smart_Pointer<HT_Error_Handler>&)>;
void HD_Set_Plotter_IO_Maker(HT_Plotter_IO_Maker maker);
HT_Plotter_IO* HD_Make_Plotter_IO(const HT_Smart_Pointer<HT_Error_Handler>& handler);
