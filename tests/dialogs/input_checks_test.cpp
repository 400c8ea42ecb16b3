// The margin value check and the user code rule, without any window.
#include "dialogs/input_checks.h"

#include <gtest/gtest.h>

namespace {

using tvk3::dialogs::check_margin;

// value and error are what check_margin returns; shown is the text it leaves in its argument.
struct margin_case {
  const char16_t* typed;
  int value;
  bool error;
  const char16_t* shown;  // the text afterwards
};

// The leading number counts and what follows it is ignored, so "12x" gives 12. Results above 200
// become 200 with an error. A zero is accepted as "0", but "000", "-0" and the empty text are
// errors. The text is replaced only on an error, which is why "007" stays as typed.
TEST(MarginCheck, ValuesCorrectionsAndErrors) {
  const margin_case cases[] = {
      {u"-5", 0, true, u"0"},      {u"abc", 0, true, u"0"},   {u"000", 0, true, u"0"},
      {u"0", 0, false, u"0"},      {u"12x", 12, false, u"12x"}, {u"", 0, true, u"0"},
      {u"250", 200, true, u"200"}, {u"200", 200, false, u"200"}, {u"201", 200, true, u"200"},
      {u"007", 7, false, u"007"},  {u" 15", 15, false, u" 15"}, {u"+3", 3, false, u"+3"},
      {u"-0", 0, true, u"0"},      {u"99999999999", 200, true, u"200"},
      {u"-99999999999", 0, true, u"0"},
  };
  for (const margin_case& c : cases) {
    // check_margin edits its argument in place, so each case works on a copy.
    std::u16string text = c.typed;
    const auto result = check_margin(text);
    EXPECT_EQ(result.value, c.value) << testing::PrintToString(std::u16string(c.typed));
    EXPECT_EQ(result.error, c.error) << testing::PrintToString(std::u16string(c.typed));
    EXPECT_EQ(text, c.shown) << testing::PrintToString(std::u16string(c.typed));
  }
}

TEST(UserCodeRule, OnlyHalfWidthDigits) {
  using tvk3::dialogs::user_code_is_valid;
  EXPECT_TRUE(user_code_is_valid(u""));
  EXPECT_TRUE(user_code_is_valid(u"12345678"));
  EXPECT_TRUE(user_code_is_valid(u"0123456789"));  // a long saved code is judged by the same rule
  EXPECT_FALSE(user_code_is_valid(u"12a4"));
  EXPECT_FALSE(user_code_is_valid(u"１２３"));  // full-width digits
  EXPECT_FALSE(user_code_is_valid(u" 123"));
  // The slash and the colon stand directly before '0' and after '9' in the character set, so these
  // two lines catch a range test that is off by one.
  EXPECT_FALSE(user_code_is_valid(u"12/"));
  EXPECT_FALSE(user_code_is_valid(u"12:"));
}

}  // namespace
