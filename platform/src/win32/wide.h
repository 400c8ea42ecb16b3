// char16_t and wchar_t are the same 16-bit units on Windows; these casts hand
// UTF-16 text to the wide Windows API without copying.
#pragma once

#include <string>

namespace platform::detail {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows wide text is UTF-16");

inline const wchar_t* wide(const char16_t* text) { return reinterpret_cast<const wchar_t*>(text); }
inline wchar_t* wide(char16_t* text) { return reinterpret_cast<wchar_t*>(text); }
inline const wchar_t* wide(const std::u16string& text) { return wide(text.c_str()); }

}  // namespace platform::detail
