// HT_String::Format: known answers for every conversion the driver uses. The
// expected texts are those of a C99 printf, on Linux and on Windows alike.
#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <string>
#include <vector>

#include "host/string.h"
#include "test_text.h"

namespace {

// Builds tables of printf-style cases and compares what HT_Format_V produces with the expected
// text. The format helper collects the variadic arguments, so the conversions are tested without
// an HT_String. The got texts are formatted while a table is being built, before check walks over
// it. The last test goes through HT_String::Format itself.
std::u16string format(const char16_t* text, ...) {
  std::va_list args;
  va_start(args, text);
  std::u16string out = HT_Format_V(text, args);
  va_end(args);
  return out;
}

struct Format_Case {
  const char* name;
  std::u16string got;
  std::u16string expected;
};

void check(const std::vector<Format_Case>& cases) {
  for (const Format_Case& c : cases) {
    // A mismatch is recorded without leaving the loop, so one run shows every failing row.
    EXPECT_EQ(utf8(c.got), utf8(c.expected)) << "case " << c.name;
  }
}

// The arguments pass through an ellipsis, so each must have the type its conversion reads: %ld
// needs a long, %zu a size_t. The long values fit in 32 bits, the size of a long on Windows. %hd
// receives the int 65535 and keeps its low 16 bits, all ones, which read as -1. In the star case 4
// is taken as the width before 7 is taken as the value.
TEST(String_Format, Integers) {
  check({
      {"negative %d", format(u"%d", -42), u"-42"},
      {"%i", format(u"%i", 7), u"7"},
      {"INT_MIN", format(u"%d", INT_MIN), u"-2147483648"},
      {"%ld", format(u"%ld", 123456789L), u"123456789"},
      {"negative %ld", format(u"%ld", -2147483647L), u"-2147483647"},
      {"%lld", format(u"%lld", -9000000000LL), u"-9000000000"},
      {"%u", format(u"%u", 4294967295u), u"4294967295"},
      {"%lu", format(u"%lu", 4000000000UL), u"4000000000"},
      {"%zu", format(u"%zu", std::size_t{65536}), u"65536"},
      {"%hd wraps to short", format(u"%hd", 65535), u"-1"},
      {"%x", format(u"%x", 255), u"ff"},
      {"%X", format(u"%X", 48879), u"BEEF"},
      {"%lX", format(u"%lX", 0xABCDEFUL), u"ABCDEF"},
      {"%08X", format(u"%08X", 0x1B2u), u"000001B2"},
      {"%o", format(u"%o", 8), u"10"},
      {"width", format(u"[%5d]", 42), u"[   42]"},
      {"left", format(u"[%-5d]", 42), u"[42   ]"},
      {"plus", format(u"%+d", 5), u"+5"},
      {"star width", format(u"[%*d]", 4, 7), u"[   7]"},
      {"precision on integers", format(u"%.3d", 7), u"007"},
  });
}

// Rounding works on the stored binary value. 0.25 is exact, so the tie goes to the even digit and
// gives 0.2; 1.005 is stored slightly below the tie and gives 1.00.
TEST(String_Format, FloatingPoint) {
  check({
      {"%f of 0.35", format(u"%f", 0.35), u"0.350000"},
      {"%f of 2.54", format(u"%f", 2.54), u"2.540000"},
      {"%f of 0", format(u"%f", 0.0), u"0.000000"},
      {"%f negative", format(u"%f", -1016.0), u"-1016.000000"},
      {"%.1f of 45.26", format(u"%.1f", 45.26), u"45.3"},
      {"%.1f of -90", format(u"%.1f", -90.0), u"-90.0"},
      {"%.1f of an exact tie", format(u"%.1f", 0.25), u"0.2"},
      {"%.0f of 2.5", format(u"%.0f", 2.5), u"2"},
      {"%.2f below a tie", format(u"%.2f", 1.005), u"1.00"},
      {"%.3f", format(u"%.3f", 3.14159), u"3.142"},
      {"%10.2f", format(u"[%10.2f]", 3.14159), u"[      3.14]"},
      {"%-8.1f", format(u"[%-8.1f]", 1.5), u"[1.5     ]"},
      {"large %f", format(u"%f", 1e15), u"1000000000000000.000000"},
      {"%e two exponent digits", format(u"%e", 12345.678), u"1.234568e+04"},
      {"%E", format(u"%E", 0.000123), u"1.230000E-04"},
      {"%g", format(u"%g", 0.0001), u"0.0001"},
      {"%g large", format(u"%g", 1e20), u"1e+20"},
      {"%.3g", format(u"%.3g", 3.14159), u"3.14"},
      {"%g trailing zeros removed", format(u"%g", 2.5), u"2.5"},
  });
}

// Width counts UTF-16 units: two kanji in %5s get three spaces. The unknown %q is copied out and
// uses up no argument, so the 3 goes to the %d after it.
TEST(String_Format, TextAndLiterals) {
  const char16_t japanese[] = u"カスタム・プロパテイ設定";
  check({
      {"%s", format(u"<%s>", u"PJL"), u"<PJL>"},
      {"%s Japanese", format(u"%s", japanese), japanese},
      {"%s null", format(u"%s", static_cast<const char16_t*>(nullptr)), u"(null)"},
      {"%s width counts units", format(u"[%5s]", u"日本"), u"[   日本]"},
      {"%-s", format(u"[%-4s]", u"ab"), u"[ab  ]"},
      {"%.2s", format(u"%.2s", u"abcdef"), u"ab"},
      {"%c", format(u"%c%c", u'Z', u'あ'), u"Zあ"},
      {"%%", format(u"100%%"), u"100%"},
      {"%% between", format(u"%d%%%d", 1, 2), u"1%2"},
      {"mnemonics", format(u"%s1%s%s0,0", u"SP", u"PU", u"PA"), u"SP1PUPA0,0"},
      {"mixed", format(u"PD%d,%d;LT%s%.1f;", -20, 30, u"", 2.0), u"PD-20,30;LT2.0;"},
      {"unknown conversion kept", format(u"%q%d", 3), u"%q3"},
      {"cut-off directive kept", format(u"abc%5"), u"abc%5"},
      {"no conversions", format(u"IN;"), u"IN;"},
  });
}

TEST(String_Format, FormatReplacesTheContent) {
  // The old text is there so that appending to it, or leaving its tail behind, would show.
  HT_String text(u"old text");
  text.Format(u"%s=%ld", u"Device_ID", 14L);
  EXPECT_EQ(utf8(text.str()), "Device_ID=14");
}

}  // namespace
