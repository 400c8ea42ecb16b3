// The module boundary: exhausted memory becomes the entry's own failure, and
// everything else passes through it unchanged.
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "runtime/module_boundary.h"
#include "runtime/resource_module.h"

namespace {

// Calls at_module_boundary with a failure argument and an action, and checks what comes back or
// escapes. The failure argument takes several forms: in_entry turns std::bad_alloc into an
// HT_Error, null_result and false_result turn it into a return value, and a callable is run in
// response to it. The tests take the action through success, exhausted memory and other
// exceptions.
constexpr char16_t revision[] = u"$Workfile: test.cpp $ $Revision: 1 $";
constexpr tvk3::memory_error in_entry{u"Test::entry", revision};

TEST(ModuleBoundary, ResultsPassThroughUntouched) {
  EXPECT_EQ(tvk3::at_module_boundary(in_entry, [] { return 42; }), 42);
  int target = 0;
  EXPECT_EQ(tvk3::at_module_boundary(tvk3::null_result, [&] { return &target; }), &target);
  EXPECT_TRUE(tvk3::at_module_boundary(tvk3::false_result, [] { return true; }));
  int calls = 0;
  tvk3::at_module_boundary([&] { ++calls; }, [] {});
  EXPECT_EQ(calls, 0) << "the failure action runs only when memory runs out";
}

TEST(ModuleBoundary, ExhaustedMemoryBecomesTheEntrysFailure) {
  int marker = 0;
  tvk3::set_resource_module(&marker);
  // The body only throws, so without the written return type it would deduce void, and the
  // null_result call below could not be compared with nullptr.
  const auto exhausted = []() -> int* { throw std::bad_alloc(); };
  try {
    tvk3::at_module_boundary(in_entry, exhausted);
    ADD_FAILURE() << "nothing raised";
  } catch (const HT_Error& e) {
    EXPECT_EQ(e.code(), 100);
    EXPECT_EQ(e.module(), &marker);
    EXPECT_EQ(std::u16string(e.where()), u"Test::entry");
    EXPECT_EQ(std::u16string(e.what_text()), u"memory");
    EXPECT_EQ(e.data(), revision);
  }
  tvk3::set_resource_module(nullptr);

  EXPECT_EQ(tvk3::at_module_boundary(tvk3::null_result, exhausted), nullptr);
  EXPECT_FALSE(tvk3::at_module_boundary(tvk3::false_result, []() -> bool { throw std::bad_alloc(); }));
  int aborted = 0;
  // The exception must end at the boundary once the callable has run; if it escaped, the count
  // below would not be reached.
  tvk3::at_module_boundary([&] { ++aborted; }, [] { throw std::bad_alloc(); });
  EXPECT_EQ(aborted, 1);
}

TEST(ModuleBoundary, OtherExceptionsPassThroughUnchanged) {
  const auto raise_104 = [] {
    tvk3::raise_error(tvk3::error_opening_output, u"Test::begin", u"m_plotter_io", revision);
  };
  try {
    tvk3::at_module_boundary(in_entry, raise_104);
    ADD_FAILURE() << "nothing raised";
  } catch (const HT_Error& e) {
    EXPECT_EQ(e.code(), 104) << "an error of the module keeps its code";
  }
  // This exception travels as a pointer to a heap object, so the handler has to catch it by
  // pointer and delete it.
  HT_Exception* host_error = new HT_Exception(nullptr, 0, u"PM_Object::load", u"bad file", nullptr);
  try {
    tvk3::at_module_boundary(tvk3::null_result, [&]() -> int* { throw host_error; });
    ADD_FAILURE() << "nothing thrown";
  } catch (HT_Exception* e) {
    EXPECT_EQ(e, host_error) << "the host's exception pointer passes on";
    delete e;
  }
  EXPECT_THROW(tvk3::at_module_boundary(tvk3::false_result,
                                        []() -> bool { throw std::runtime_error("x"); }),
               std::runtime_error);
}

}  // namespace
