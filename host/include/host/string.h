// HT_String: the host's wide text (UTF-16). Format is printf-style with the
// host's conversions: %s takes a const char16_t*, %d/%ld/%i/%u/%lu/%x/%X/%lX
// take integers, %f/%.Nf/%g take doubles, %c a char16_t (passed as int), %%.
#pragma once

#include <cstdarg>
#include <string>
#include <string_view>
#include <utility>

class HT_String {
 public:
  HT_String() = default;
  HT_String(const char16_t* text) : m_text(text ? text : u"") {}
  HT_String(std::u16string text) : m_text(std::move(text)) {}
  HT_String(std::u16string_view text) : m_text(text) {}

  void copy(const char16_t* text) { m_text = text ? text : u""; }
  void concatenate(const char16_t* text) {
    if (text) m_text += text;
  }
  void concatenate(const HT_String& text) { m_text += text.m_text; }
  // Replaces the content with the formatted text.
  void Format(const char16_t* format, ...);

  const char16_t* c_str() const { return m_text.c_str(); }
  std::size_t length() const { return m_text.size(); }
  bool empty() const { return m_text.empty(); }
  const std::u16string& str() const { return m_text; }
  std::u16string& str() { return m_text; }
  operator std::u16string_view() const { return m_text; }
  bool operator==(const HT_String& other) const = default;
  bool operator==(const char16_t* other) const { return m_text == (other ? other : u""); }

 private:
  std::u16string m_text;
};

// The formatting engine behind HT_String::Format, for callers that hold a va_list.
std::u16string HT_Format_V(const char16_t* format, std::va_list args);
