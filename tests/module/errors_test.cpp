// Raising the module's errors: the fields an HT_Error carries from its raise site.
#include <gtest/gtest.h>

#include "runtime/errors.h"
#include "runtime/resource_module.h"

namespace {

// Raises one error through raise_error and checks in the catch block that its arguments, and the
// module set beforehand, can be read back.
TEST(ModuleErrors, RaiseBuildsTheErrorWithTheResourceModuleAndAnEmptyTrace) {
  int marker = 0;
  tvk3::set_resource_module(&marker);
  static constexpr char16_t revision[] = u"$Workfile: x.cpp $ $Revision: 1 $";
  try {
    tvk3::raise_error(103, u"HT_HPGL2_Plotter_Definition::initMetaCaps", u"DRC File", revision);
    FAIL() << "nothing thrown";
  } catch (HT_Error& e) {
    EXPECT_EQ(e.module(), &marker);
    EXPECT_EQ(e.code(), 103);
    EXPECT_EQ(e.trace_count(), 0);
    EXPECT_EQ(std::u16string(e.what_text()), u"DRC File");
    EXPECT_STREQ(e.where_narrow(), "HT_HPGL2_Plotter_Definition::initMetaCaps");
    // Compares addresses, not text: the error has to hand back the very array it was given.
    EXPECT_EQ(e.data(), revision);
    tvk3::pass_on(e, u"caller");
    EXPECT_EQ(e.trace_count(), 1);
  }
  // marker is a local, so the global setting must not keep its address.
  tvk3::set_resource_module(nullptr);
}

}  // namespace
