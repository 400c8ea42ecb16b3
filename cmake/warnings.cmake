# Warning flags shared by every target of the project.
add_library(tvk3_warnings INTERFACE)
target_compile_options(tvk3_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion
  $<$<BOOL:${TVK3_WERROR}>:-Werror>)
