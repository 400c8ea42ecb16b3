# Header-only libraries from Debian's packages serve both builds. The mingw
# compiler must not see /usr/include as a whole, so the headers are copied
# into a folder of their own.
set(TVK3_THIRD_PARTY_INCLUDE ${CMAKE_BINARY_DIR}/third_party/include)
# RapidJSON's SAX reader streams the big picture files.
foreach(dir nlohmann CLI rapidjson)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/setup")
  endif()
  file(COPY /usr/include/${dir} DESTINATION ${TVK3_THIRD_PARTY_INCLUDE})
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
  if(EXISTS /usr/include/stb/${header})
    file(COPY /usr/include/stb/${header} DESTINATION ${TVK3_THIRD_PARTY_INCLUDE}/stb)
  endif()
endforeach()
add_library(tvk3_third_party INTERFACE)
target_include_directories(tvk3_third_party SYSTEM INTERFACE ${TVK3_THIRD_PARTY_INCLUDE})

# GoogleTest is built from the sources Debian installs, the same way for both builds.
if(TVK3_BUILD_TESTS)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()

# The mingw runtime DLLs go beside the Windows binaries so that Wine finds them.
if(WIN32 AND CMAKE_CROSSCOMPILING)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
                  OUTPUT_VARIABLE _stdcxx OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libgcc_s_seh-1.dll
                  OUTPUT_VARIABLE _libgcc OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libwinpthread-1.dll
                  OUTPUT_VARIABLE _pthread OUTPUT_STRIP_TRAILING_WHITESPACE)
  foreach(dll ${_stdcxx} ${_libgcc} ${_pthread})
    if(NOT EXISTS ${dll})
      find_file(_found NAMES libwinpthread-1.dll PATHS /usr/x86_64-w64-mingw32/lib NO_DEFAULT_PATH)
      set(dll ${_found})
    endif()
    file(COPY ${dll} DESTINATION ${CMAKE_BINARY_DIR}/bin)
  endforeach()
endif()
