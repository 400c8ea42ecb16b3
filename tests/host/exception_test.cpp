// HT_Exception and HT_Error: the what text and its limit, the owned narrow
// copy of where, copies that keep every field, the trace limit, throwing by
// value, and error messages read from a module's string table.
#include "host/exception.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/platform.h"
#include "test_text.h"

namespace {

// Exercises the exception classes from construction to the message shown for an error. The tests
// build errors with a module, a code, a place, a text and a revision string, then check how these
// survive cutting, replacing, copying, assigning and rethrowing. Allocation counts taken before
// and after show who owns the narrow text. The last tests load a separate message module lying
// beside the test program and look up texts by error code.
const char16_t revision[] = u"$Workfile: hpgl2.cpp $ $Revision: 7 $";
int module_marker = 0;
// Any address that is not null will do, since the tests that use it just store, copy and compare
// the module.
void* const some_module = &module_marker;

class Exception_Test : public Host_Leak_Check {};

TEST_F(Exception_Test, WhatIsCutAt259Units) {
  struct Case {
    std::size_t length;
    std::size_t kept;
  };
  // The lengths sit on both sides of the limit: 259 is kept whole and 260 loses its last unit.
  for (const Case c :
       {Case{0, 0}, Case{1, 1}, Case{258, 258}, Case{259, 259}, Case{260, 259}, Case{300, 259}}) {
    std::u16string what;
    // Cycling through the alphabet makes neighbouring units differ, so text that is shifted as
    // well as cut does not pass.
    for (std::size_t i = 0; i < c.length; ++i) what += static_cast<char16_t>(u'a' + i % 26);
    const HT_Error e(some_module, 100, u"where", what.c_str(), revision);
    EXPECT_EQ(std::u16string(e.what_text()), what.substr(0, c.kept)) << "length " << c.length;
  }
}

TEST_F(Exception_Test, NarrowWhereIsOwnedAndReplaced) {
  const long before = HD_Live_Allocations();
  {
    HT_Error e(some_module, 104, u"HPGL2_Driver::begin_picture", u"m_plotter_io", revision);
    EXPECT_STREQ(e.what(), "HPGL2_Driver::begin_picture");
    EXPECT_STREQ(e.where_narrow(), "HPGL2_Driver::begin_picture");
    // Construction adds one block and no more, so the other texts take no host allocation of their
    // own.
    EXPECT_EQ(HD_Live_Allocations(), before + 1) << "the narrow copy is a host block";

    e.set_where(u".\\hpgl2");
    EXPECT_STREQ(e.what(), ".\\hpgl2");
    EXPECT_EQ(std::u16string(e.where()), u".\\hpgl2");
    // The new text needs a block too, so an unchanged count means that the old one was released.
    EXPECT_EQ(HD_Live_Allocations(), before + 1) << "the replaced copy is freed";

    // Null is allowed and gives the block back. The narrow text then reads as an empty string,
    // never as null, which matters to code that prints what() without checking.
    e.set_where(nullptr);
    EXPECT_STREQ(e.what(), "");
    EXPECT_EQ(HD_Live_Allocations(), before);
  }
  // The error was destroyed without a narrow copy, so the count must not drop below the start
  // either, as it would after a second free.
  EXPECT_EQ(HD_Live_Allocations(), before);
}

TEST_F(Exception_Test, DefaultExceptionIsEmpty) {
  const HT_Exception e;
  EXPECT_STREQ(e.what(), "");
  EXPECT_EQ(e.code(), 0);
  EXPECT_EQ(e.trace_count(), 0);
  EXPECT_EQ(e.what_text()[0], u'\0');
}

// Builds an error with three trace entries and returns it by value.
HT_Error make_traced_error() {
  HT_Error e(some_module, 103, u"HT_HPGL2_Plotter_Definition::initMetaCaps", u"DRC File", revision);
  e.add_trace(u"PM_Object::load");
  e.add_trace(u"PM_DRC_Caps_Loader::load");
  e.add_trace(u"HT_HPGL2_Plotter_Definition::initMetaCaps");
  return e;
}

void expect_same_fields(const HT_Exception& copy, const HT_Exception& original) {
  EXPECT_EQ(copy.module(), original.module());
  EXPECT_EQ(copy.code(), original.code());
  // Compares addresses, not characters. Copies share the wide text given by the caller, so that
  // text must outlive them, as string literals do.
  EXPECT_EQ(copy.where(), original.where());
  EXPECT_EQ(std::u16string(copy.what_text()), std::u16string(original.what_text()));
  EXPECT_EQ(copy.data(), original.data());
  // The counts must agree before the entries are compared one by one.
  ASSERT_EQ(copy.trace_count(), original.trace_count());
  for (int i = 0; i < original.trace_count(); ++i) EXPECT_EQ(copy.trace(i), original.trace(i));
  EXPECT_STREQ(copy.what(), original.what());
  EXPECT_NE(copy.where_narrow(), original.where_narrow()) << "each copy owns its narrow text";
}

TEST_F(Exception_Test, CopyKeepsEveryFieldAndTraceEntry) {
  // Held by pointer so that the original can be destroyed while its copies live on.
  auto original = std::make_unique<HT_Error>(make_traced_error());
  const HT_Error copy(*original);
  expect_same_fields(copy, *original);

  // Starts with different values in the fields, including a narrow copy of its own that the
  // assignment has to replace.
  HT_Error assigned(nullptr, 1, u"other", u"other", nullptr);
  assigned = *original;
  expect_same_fields(assigned, *original);

  // If a copy still pointed at the original's narrow text, the checks below would read freed
  // memory.
  original.reset();
  EXPECT_STREQ(copy.what(), "HT_HPGL2_Plotter_Definition::initMetaCaps");
  EXPECT_STREQ(assigned.what(), "HT_HPGL2_Plotter_Definition::initMetaCaps");
  EXPECT_EQ(std::u16string(copy.trace(2)), u"HT_HPGL2_Plotter_Definition::initMetaCaps");
}

TEST_F(Exception_Test, FullTraceIsPassedOnUnchanged) {
  static const char16_t* const names[] = {u"op"};
  HT_Error e(some_module, 100, u"w", u"x", revision);
  for (int i = 0; i < HT_Exception::max_trace; ++i) e.add_trace(names[0]);
  ASSERT_EQ(e.trace_count(), 32);
  // The array is full at 32 entries, so this call is ignored. An error handler can keep adding its
  // name without checking the count first.
  e.add_trace(u"one too many");
  EXPECT_EQ(e.trace_count(), 32);
  EXPECT_EQ(e.trace(31), names[0]);
  // Reading past the end or before the start gives null, not whatever lies beside the array.
  EXPECT_EQ(e.trace(32), nullptr);
  EXPECT_EQ(e.trace(-1), nullptr);
}

TEST_F(Exception_Test, KindIsTwo) {
  const HT_Error e(some_module, 100, u"w", u"x", revision);
  // Asks through the base type, as a handler that catches HT_Exception by reference would.
  const HT_Exception& base = e;
  EXPECT_EQ(base.exception_kind(), 2);
}

TEST_F(Exception_Test, ThrownByValueCaughtAsBaseAndPassedOn) {
  try {
    try {
      throw HT_Error(some_module, 103, u"HT_HPGL2_Plotter_Definition::initMetaCaps", u"DRC File",
                     revision);
    } catch (HT_Exception& e) {
      // Caught by reference, so the entry is added to the exception in flight and not to a copy.
      e.add_trace(u"HT_HPGL2_Plotter_Definition::HT_HPGL2_Plotter_Definition");
      // Rethrows the same object and keeps its HT_Error type. Throwing e by name would copy just
      // the HT_Exception part, and the outer handler would not match.
      throw;
    }
  } catch (const HT_Error& e) {
    EXPECT_EQ(e.code(), 103);
    EXPECT_EQ(std::u16string(e.what_text()), u"DRC File");
    ASSERT_EQ(e.trace_count(), 1);
    EXPECT_EQ(std::u16string(e.trace(0)),
              u"HT_HPGL2_Plotter_Definition::HT_HPGL2_Plotter_Definition");
    const std::exception& standard = e;
    EXPECT_STREQ(standard.what(), "HT_HPGL2_Plotter_Definition::initMetaCaps");
    // Returning here leaves the failure below for the case where no handler was reached.
    return;
  }
  FAIL() << "the error was not caught";
}

TEST_F(Exception_Test, ThrownAsPointerFromTheHostAllocator) {
  try {
    throw new HT_Exception(some_module, 103, u"PM_Object::load", u"node", revision);
  } catch (HT_Exception* e) {
    EXPECT_EQ(e->code(), 103);
    // An exception thrown as a pointer belongs to whoever catches it, so the handler has to delete
    // it.
    delete e;
  }
}

TEST_F(Exception_Test, ErrorHandlerCountsReports) {
  HT_Smart_Pointer<HT_Error_Handler> handler(new HT_Error_Handler);
  const HT_Error e(some_module, 100, u"w", u"x", revision);
  handler->report(e);
  // The same error is reported again on purpose: reports are counted, not distinct errors.
  handler->report(e);
  EXPECT_EQ(handler->reported_count(), 2);
}

// Finds a file in the directory of the running test, whatever the working directory is. The
// address of a local static identifies the module this code was built into, and that module's path
// is cut after its last separator. A path without one leaves an empty prefix, since adding 1 to
// npos wraps to 0.
std::u16string beside_test(const char* file_name) {
  static const int anchor = 0;
  char16_t buffer[4096];
  const std::uint32_t length =
      platform::get_module_file_name(platform::module_containing(&anchor), buffer, 4096);
  std::u16string own(buffer, length);
  return own.substr(0, own.find_last_of(u"\\/") + 1) + platform::from_utf8(file_name);
}

TEST(Error_Message, ReadsTheCodeFromTheErrorsModule) {
  platform::module_handle messages = platform::load_library(beside_test(TEST_MESSAGE_MODULE_FILE));
  ASSERT_NE(messages, nullptr) << platform::last_load_error();
  struct Case {
    int code;
    std::u16string expected;
  };
  // Code 105 shows that text outside ASCII survives. Codes 103 and -1 have no text in the module
  // and must give an empty string, not an error.
  for (const Case& c : {Case{104, u"Error opening output stream."},
                        Case{100, u"INTERNAL ERROR - Memory allocation"},
                        Case{105, u"出力ストリームを開けません"}, Case{103, u""}, Case{-1, u""}}) {
    const HT_Error e(messages, c.code, u"w", u"x", revision);
    // Both sides are converted to UTF-8 so that a failure prints readable text.
    EXPECT_EQ(utf8(HT_Error_Message(e).str()), utf8(c.expected)) << "code " << c.code;
  }
  // Released after the loop, because each error in it uses the module handle to find its text.
  EXPECT_TRUE(platform::free_library(messages));
}

TEST(Error_Message, EmptyWithoutAModule) {
  // Code 104 has a text in the module used above, so the empty result here comes from the null
  // module alone.
  const HT_Error e(nullptr, 104, u"w", u"x", revision);
  EXPECT_TRUE(HT_Error_Message(e).empty());
}

}  // namespace
