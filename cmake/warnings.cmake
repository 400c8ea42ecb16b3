# Warning flags shared by every target of the project.
add_library(tvk3_warnings INTERFACE)
target_compile_options(tvk3_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion
  $<$<BOOL:${TVK3_WERROR}>:-Werror>)
# GCC 12 reports -Wrestrict inside std::basic_string when it inlines string
# concatenation at -O3 (a known false positive of that release); keep the
# rest of the warnings as errors.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(tvk3_warnings INTERFACE -Wno-restrict)
endif()
