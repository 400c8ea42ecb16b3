// A log of what the test modules' entries did, kept in an environment
// variable of the process so that it survives the module's unload: the test
// reads it after a failed load or a free. Used by the modules and the tests.
#pragma once

#include <string>

#if defined(_WIN32)
#  include <windows.h>
#else
#  include <cstdlib>
#endif

namespace platform_test {

inline constexpr const char* events_variable = "TVK3_PLATFORM_TEST_EVENTS";

inline std::string module_events() {
#if defined(_WIN32)
  char buffer[1024];
  const DWORD length = GetEnvironmentVariableA(events_variable, buffer, sizeof buffer);
  return length > 0 && length < sizeof buffer ? std::string(buffer, length) : std::string();
#else
  const char* value = std::getenv(events_variable);
  return value != nullptr ? value : "";
#endif
}

inline void set_module_events(const std::string& events) {
#if defined(_WIN32)
  SetEnvironmentVariableA(events_variable, events.c_str());
#else
  setenv(events_variable, events.c_str(), 1);
#endif
}

// Appends "event;" to the log.
inline void record_module_event(const std::string& event) {
  set_module_events(module_events() + event + ";");
}

}  // namespace platform_test
