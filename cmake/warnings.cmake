# Warning flags shared by every target of the project.
add_library(tvk3_warnings INTERFACE)
if(MSVC)
  # Microsoft's compiler: level 4, standard conformance, UTF-8 sources (the
  # Japanese texts are u"" literals in UTF-8).
  target_compile_options(tvk3_warnings INTERFACE /W4 /permissive- /utf-8 /Zc:__cplusplus
    $<$<BOOL:${TVK3_WERROR}>:/WX>)
else()
  target_compile_options(tvk3_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion
    $<$<BOOL:${TVK3_WERROR}>:-Werror>)
endif()
# GCC 12 reports -Wrestrict inside std::basic_string when it inlines string
# concatenation at -O3 (a known false positive of that release); keep the
# rest of the warnings as errors.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(tvk3_warnings INTERFACE -Wno-restrict)
endif()
