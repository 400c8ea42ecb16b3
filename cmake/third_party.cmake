# Header-only libraries from Debian's packages serve both builds. The mingw
# compiler must not see /usr/include as a whole, so the headers are copied
# into a folder of their own. A build on a Windows machine points
# TVK3_DEPENDENCY_INCLUDE and TVK3_GTEST_SOURCE at copies of the same Debian
# headers and GoogleTest sources (see docs/windows-abi.md).
set(TVK3_DEPENDENCY_INCLUDE /usr/include CACHE PATH
    "Folder holding the nlohmann/, CLI/, rapidjson/ and stb/ headers")
set(TVK3_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources")
set(TVK3_THIRD_PARTY_INCLUDE ${CMAKE_BINARY_DIR}/third_party/include)
# RapidJSON's SAX reader streams the big picture files.
foreach(dir nlohmann CLI rapidjson)
  if(NOT EXISTS ${TVK3_DEPENDENCY_INCLUDE}/${dir})
    message(FATAL_ERROR "${TVK3_DEPENDENCY_INCLUDE}/${dir} is missing: run scripts/setup")
  endif()
  file(COPY ${TVK3_DEPENDENCY_INCLUDE}/${dir} DESTINATION ${TVK3_THIRD_PARTY_INCLUDE})
endforeach()
# RapidJSON 1.1.0 tests its stack's room as `top + n > end`, which adds to a
# null pointer before the first allocation (undefined behaviour, which the
# sanitizers report); later RapidJSON compares the room left instead, as here.
set(_rapidjson_stack ${TVK3_THIRD_PARTY_INCLUDE}/rapidjson/internal/stack.h)
file(READ ${_rapidjson_stack} _stack_text)
string(REPLACE "if (RAPIDJSON_UNLIKELY(stackTop_ + sizeof(T) * count > stackEnd_))"
               "if (RAPIDJSON_UNLIKELY(sizeof(T) * count > static_cast<size_t>(stackEnd_ - stackTop_)))"
               _stack_fixed "${_stack_text}")
if(_stack_fixed STREQUAL _stack_text AND NOT _stack_text MATCHES "stackEnd_ - stackTop_")
  message(FATAL_ERROR "RapidJSON's stack test is not where cmake/third_party.cmake expects it")
endif()
file(WRITE ${_rapidjson_stack} "${_stack_fixed}")
# stb_image decodes image files in the host; stb_image_write makes the test images.
foreach(header stb_image.h stb_image_write.h)
  if(EXISTS ${TVK3_DEPENDENCY_INCLUDE}/stb/${header})
    file(COPY ${TVK3_DEPENDENCY_INCLUDE}/stb/${header} DESTINATION ${TVK3_THIRD_PARTY_INCLUDE}/stb)
  endif()
endforeach()
add_library(tvk3_third_party INTERFACE)
target_include_directories(tvk3_third_party SYSTEM INTERFACE ${TVK3_THIRD_PARTY_INCLUDE})

# GoogleTest is built from the sources Debian installs, the same way for both builds.
if(TVK3_BUILD_TESTS)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  # GoogleTest takes the project's C run-time (Microsoft's compiler: static).
  set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
  add_subdirectory(${TVK3_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()
