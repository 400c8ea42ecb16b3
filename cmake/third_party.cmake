# Header-only libraries from Debian's packages serve both builds. The mingw
# compiler must not see /usr/include as a whole, so the headers are copied
# into a folder of their own. A build on a Windows machine points
# TVK3_DEPENDENCY_INCLUDE and TVK3_GTEST_SOURCE at copies of the same Debian
# headers and GoogleTest sources (see docs/windows-abi.md).
set(TVK3_DEPENDENCY_INCLUDE /usr/include CACHE PATH
    "Folder holding the nlohmann/, CLI/ and stb/ headers")
set(TVK3_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources")
set(TVK3_THIRD_PARTY_INCLUDE ${CMAKE_BINARY_DIR}/third_party/include)
foreach(dir nlohmann CLI)
  if(NOT EXISTS ${TVK3_DEPENDENCY_INCLUDE}/${dir})
    message(FATAL_ERROR "${TVK3_DEPENDENCY_INCLUDE}/${dir} is missing: run scripts/setup")
  endif()
  file(COPY ${TVK3_DEPENDENCY_INCLUDE}/${dir} DESTINATION ${TVK3_THIRD_PARTY_INCLUDE})
endforeach()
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
