# Fuzz targets. With TVK3_FUZZ (preset `fuzz`, clang) every target is a
# libFuzzer executable `fuzz_<name>`, and the whole build is instrumented for
# coverage, AddressSanitizer and UndefinedBehaviorSanitizer. In the ordinary
# builds the same harness is linked with a small replay driver and its seeds
# and kept cases (fuzz/cases/<name>/) run as one test, so that every crash
# once found stays fixed.
option(TVK3_FUZZ "Build the libFuzzer targets (clang only)" OFF)

if(TVK3_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "TVK3_FUZZ needs clang (the `fuzz` preset selects clang-14)")
  endif()
  set(_tvk3_sanitizers -fsanitize=address,undefined,float-cast-overflow
      -fno-sanitize-recover=undefined,float-cast-overflow
      -fno-omit-frame-pointer)
  add_compile_options(-fsanitize=fuzzer-no-link ${_tvk3_sanitizers})
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
  add_custom_target(fuzzers)
  # scripts/fuzz reads one seed list per target from here.
  set(TVK3_FUZZ_SEED_LISTS ${CMAKE_BINARY_DIR}/fuzz-seeds)
  file(MAKE_DIRECTORY ${TVK3_FUZZ_SEED_LISTS})
endif()

# tvk3_add_fuzzer(NAME <name> SOURCES <files...> LIBS <targets...> SEEDS <dirs or files...>)
# The harness defines LLVMFuzzerTestOneInput; fuzz/cases/<name>/ joins the seeds.
function(tvk3_add_fuzzer)
  cmake_parse_arguments(F "" "NAME" "SOURCES;LIBS;SEEDS" ${ARGN})
  set(cases ${PROJECT_SOURCE_DIR}/fuzz/cases/${F_NAME})
  set(seeds ${F_SEEDS})
  if(EXISTS ${cases})
    list(APPEND seeds ${cases})
  endif()
  if(TVK3_FUZZ)
    add_executable(fuzz_${F_NAME} ${F_SOURCES})
    target_link_libraries(fuzz_${F_NAME} PRIVATE ${F_LIBS} tvk3_warnings)
    target_link_options(fuzz_${F_NAME} PRIVATE -fsanitize=fuzzer)
    add_dependencies(fuzzers fuzz_${F_NAME})
    string(REPLACE ";" "\n" lines "${seeds}")
    file(WRITE ${TVK3_FUZZ_SEED_LISTS}/${F_NAME}.txt "${lines}\n")
  elseif(TVK3_BUILD_TESTS)
    add_executable(fuzz_replay_${F_NAME} ${F_SOURCES} ${PROJECT_SOURCE_DIR}/fuzz/replay_main.cpp)
    target_link_libraries(fuzz_replay_${F_NAME} PRIVATE ${F_LIBS} tvk3_warnings)
    add_test(NAME fuzz_replay.${F_NAME} COMMAND fuzz_replay_${F_NAME} ${seeds})
  endif()
endfunction()
