// What a fuzz harness asserts beyond "no crash": a property of the reader's
// result that must hold for any input. A broken property aborts, which both
// libFuzzer and the replay test report as a failure.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace tvk3_fuzz {

inline void require(bool holds, const char* property, const std::string& detail) {
  if (holds) return;
  std::fprintf(stderr, "fuzz property broken: %s\n  %s\n", property, detail.c_str());
  std::abort();
}

inline bool starts_with(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace tvk3_fuzz
