# Reads the import table of a Windows image with objdump and fails on every
# DLL that is neither a system DLL nor one of the project's own that the image
# may import (OWN: a ;-list of file names). Used as a ctest script:
#   cmake -DOBJDUMP=... -DIMAGE=... -DOWN=tarvex.dll -P check_imports.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT EXISTS "${IMAGE}")
  message(FATAL_ERROR "no such image: ${IMAGE}")
endif()
execute_process(COMMAND "${OBJDUMP}" -p "${IMAGE}" OUTPUT_VARIABLE dump RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p ${IMAGE} failed (${status})")
endif()

# DLLs that every Windows installation has.
set(system_dlls kernel32.dll user32.dll gdi32.dll comctl32.dll version.dll msvcrt.dll
    advapi32.dll shell32.dll ole32.dll ws2_32.dll)
set(own_dlls)
foreach(name IN LISTS OWN)
  string(TOLOWER "${name}" name)
  list(APPEND own_dlls "${name}")
endforeach()

string(REGEX MATCHALL "DLL Name: [^\r\n]+" lines "${dump}")
if(NOT lines)
  message(FATAL_ERROR "${IMAGE}: objdump shows no import table")
endif()
set(imported)
set(foreign)
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^DLL Name: " "" name "${line}")
  string(STRIP "${name}" name)
  string(TOLOWER "${name}" lower)
  list(APPEND imported "${name}")
  # The universal C run-time's API sets (api-ms-win-crt-*) belong to the system.
  if(lower IN_LIST system_dlls OR lower IN_LIST own_dlls OR lower MATCHES "^api-ms-win-")
    continue()
  endif()
  list(APPEND foreign "${name}")
endforeach()
if(foreign)
  message(FATAL_ERROR "${IMAGE} imports DLLs that are neither the system's nor allowed "
                      "(${OWN}): ${foreign}\nall imports: ${imported}")
endif()
message(STATUS "${IMAGE}: ${imported}")
