// The user code rule: what of a UserCode value the driver keeps and sends.
#include <string_view>

#include <gtest/gtest.h>

#include "description/user_code.h"

namespace {

using namespace std::string_view_literals;

TEST(UserCode, KeptAndSent) {
  // Kept is the value cut at 15 characters or at a NUL; sent is the kept text or nothing. The
  // check follows the cut, so a quote as 15th character blocks sending, while one behind it is
  // gone already. The NUL case needs the sv suffix, as a plain literal would end at the NUL.
  const struct {
    const char* name;
    std::u16string_view value;
    std::u16string_view kept;
    std::u16string_view sent;
  } cases[] = {
      {"digits", u"12345678", u"12345678", u"12345678"},
      {"empty", u"", u"", u""},
      {"15 characters", u"123456789012345", u"123456789012345", u"123456789012345"},
      {"longer: cut to 15", u"1234567890123456789", u"123456789012345", u"123456789012345"},
      {"double quote", u"12\"34", u"12\"34", u""},
      {"CR LF", u"12\r\n", u"12\r\n", u""},
      {"tab", u"\t", u"\t", u""},
      {"unit 0x1F", u"1\x1F", u"1\x1F", u""},
      {"DEL", u"\x7F", u"\x7F", u""},
      {"unit 0x20 is safe", u" 1", u" 1", u" 1"},
      {"non-ASCII is safe", u"ﾕｰｻﾞ", u"ﾕｰｻﾞ", u"ﾕｰｻﾞ"},
      {"unsafe at the 15th character", u"12345678901234\"", u"12345678901234\"", u""},
      {"unsafe beyond the 15th: the cut part is sent", u"123456789012345\"\r\n@PJL",
       u"123456789012345", u"123456789012345"},
      {"a NUL ends the kept code", u"12\0\"34"sv, u"12", u"12"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(tvk3::user_code_kept(c.value) == c.kept);
    EXPECT_TRUE(tvk3::user_code_sent(c.value) == c.sent);
    // A safe code is sent unchanged and an unsafe one becomes empty, so equality means safe. The
    // empty code counts as safe.
    EXPECT_EQ(tvk3::user_code_is_safe(c.kept), c.kept == c.sent);
  }
}

}  // namespace
