// Text conversions: UTF-8 both ways with surrogates and malformed input, the
// portable code page 1252 encoder and the system's ANSI code page.
#include <gtest/gtest.h>

#include <vector>

#include "platform/platform.h"

#if defined(_WIN32)
#  include <windows.h>
#endif

namespace {

struct utf8_case {
  const char* name;
  std::u16string utf16;
  std::string utf8;
};

TEST(utf8_test, round_trip_of_well_formed_text) {
  const std::vector<utf8_case> cases = {
      {"empty", u"", ""},
      {"ASCII", u"TVK3_11_x64_10Res.dll", "TVK3_11_x64_10Res.dll"},
      {"two bytes", u"é", "\xC3\xA9"},
      {"three bytes", u"リソース", "\xE3\x83\xAA\xE3\x82\xBD\xE3\x83\xBC\xE3\x82\xB9"},
      {"surrogate pair", u"\U0001F600", "\xF0\x9F\x98\x80"},
      {"highest code point", u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
  };
  for (const utf8_case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(platform::to_utf8(c.utf16), c.utf8);
    EXPECT_EQ(platform::from_utf8(c.utf8), c.utf16);
  }
}

TEST(utf8_test, unpaired_surrogates_become_replacement_characters) {
  const std::vector<utf8_case> cases = {
      {"lone high", std::u16string{u'a', char16_t(0xD800), u'b'}, "a\xEF\xBF\xBD" "b"},
      {"lone low", std::u16string{char16_t(0xDC00)}, "\xEF\xBF\xBD"},
      {"high at the end", std::u16string{u'a', char16_t(0xDBFF)}, "a\xEF\xBF\xBD"},
      {"reversed pair", std::u16string{char16_t(0xDC00), char16_t(0xD800)}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const utf8_case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(platform::to_utf8(c.utf16), c.utf8);
  }
}

TEST(utf8_test, malformed_input_becomes_replacement_characters) {
  const std::vector<utf8_case> cases = {
      {"stray continuation", u"a\uFFFDb", "a\x80" "b"},
      {"truncated at the end", u"a\uFFFD", "a\xE3\x83"},
      {"truncated before ASCII", u"\uFFFDb", "\xE3\x83" "b"},
      {"overlong slash", u"\uFFFD\uFFFD", "\xC0\xAF"},
      {"overlong three bytes", u"\uFFFD\uFFFD\uFFFD", "\xE0\x80\xAF"},
      {"encoded surrogate", u"\uFFFD\uFFFD\uFFFD", "\xED\xA0\x80"},
      {"beyond U+10FFFF", u"\uFFFD\uFFFD\uFFFD\uFFFD", "\xF4\x90\x80\x80"},
      {"invalid byte", u"\uFFFD", "\xFF"},
  };
  for (const utf8_case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(platform::from_utf8(c.utf8), c.utf16);
  }
}

struct code_page_case {
  const char* name;
  std::u16string text;
  std::string bytes;
};

// Shared by the portable encoder and, where the system code page is 1252,
// the ANSI conversion.
const std::vector<code_page_case>& cp1252_cases() {
  static const std::vector<code_page_case> cases = {
      {"ASCII", u"PS1;", "PS1;"},
      {"control characters", u"\x1B%-12345X\r\n", "\x1B%-12345X\r\n"},
      {"Latin-1 letter", u"é", "\xE9"},
      {"euro sign", u"€", "\x80"},
      {"other 0x80-0x9F characters", u"‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ",
       "\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8E\x91\x92\x93\x94\x95\x96\x97\x98\x99"
       "\x9A\x9B\x9C\x9E\x9F"},
      {"last Latin-1 letter", u"ÿ", "\xFF"},
      {"surrogate pair: one '?' per unit", u"\U0001F600", "??"},
      {"Japanese", u"用紙", "??"},
      {"letter outside the code page", u"Ā", "?"},
  };
  return cases;
}

TEST(cp1252_test, one_byte_per_unit) {
  for (const code_page_case& c : cp1252_cases()) {
    SCOPED_TRACE(c.name);
    const std::string bytes = platform::to_cp1252(c.text);
    EXPECT_EQ(bytes, c.bytes);
    EXPECT_EQ(bytes.size(), c.text.size());
  }
}

TEST(cp1252_test, units_without_a_character_become_question_marks) {
  // 0x80-0x9F as UTF-16 units are C1 controls, which the code page lacks
  // (its bytes 0x80-0x9F hold other characters or nothing).
  for (char16_t unit = 0x80; unit < 0xA0; ++unit) {
    SCOPED_TRACE(static_cast<int>(unit));
    EXPECT_EQ(platform::to_cp1252(std::u16string(1, unit)), "?");
  }
  EXPECT_EQ(platform::to_cp1252(std::u16string{char16_t(0xD800)}), "?");
}

#if !defined(_WIN32)
TEST(ansi_test, posix_ansi_code_page_is_1252) {
  for (const code_page_case& c : cp1252_cases()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(platform::to_ansi(c.text), c.bytes);
  }
  EXPECT_EQ(platform::to_ansi(u"\u0081"), "?");
}
#else
TEST(ansi_test, windows_ansi_code_page_keeps_ascii_and_avoids_best_fit) {
  EXPECT_EQ(platform::to_ansi(u"PS1;"), "PS1;");
  EXPECT_EQ(platform::to_ansi(u""), "");
  // Without best fit a letter the code page lacks is '?', not a look-alike.
  EXPECT_EQ(platform::to_ansi(u"用"), "?");
  EXPECT_EQ(platform::to_ansi(u"Ā"), "?");
  if (GetACP() == 1252) {
    EXPECT_EQ(platform::to_ansi(u"é€"), "\xE9\x80");
    EXPECT_EQ(platform::to_ansi(u"\U0001F600"), "??") << "one '?' per unit";
    // Windows keeps the C1 controls of the five unused bytes (U+0081 gives
    // 0x81); print jobs therefore use to_cp1252, which gives '?'.
    EXPECT_EQ(platform::to_ansi(u"\u0081"), "\x81");
  }
}
#endif

}  // namespace
