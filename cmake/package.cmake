# What a user installs: the driver module with its resource module and model
# file, the host stand-in's library, tvk3-plot, tvk3-inspect, the sample plot
# configurations and the user documentation. `cmake --install` lays them out;
# CPack packs the same files, as a ZIP on Windows and a .tar.gz on Linux.
#
# The module finds its resource module and model file beside itself, and
# tvk3-plot finds the module beside itself, so all binaries share one folder:
# the package's top folder on Windows, bin/ on Linux (where the programs find
# their libraries through their $ORIGIN run path).
if(WIN32)
  set(TVK3_INSTALL_BINDIR .)
else()
  set(TVK3_INSTALL_BINDIR bin)
endif()

set(tvk3_installed_libraries TVK3_11_x64_10 TVK3_11_x64_10Res tarvex)
get_target_property(platform_kind tvk3_platform TYPE)
if(platform_kind STREQUAL "SHARED_LIBRARY")
  list(APPEND tvk3_installed_libraries tvk3_platform)
endif()
foreach(library IN LISTS tvk3_installed_libraries)
  install(FILES $<TARGET_FILE:${library}> DESTINATION ${TVK3_INSTALL_BINDIR})
endforeach()
install(PROGRAMS $<TARGET_FILE:tvk3-plot> $<TARGET_FILE:tvk3-inspect>
        DESTINATION ${TVK3_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/module/TVK3_11_x64_10.DRC DESTINATION ${TVK3_INSTALL_BINDIR})

install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/docs/install.md
              ${PROJECT_SOURCE_DIR}/docs/model-file.md ${PROJECT_SOURCE_DIR}/docs/tvk3-plot-notes.md
              ${PROJECT_SOURCE_DIR}/docs/tvk3-inspect.md
        DESTINATION docs)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/models/ DESTINATION models FILES_MATCHING PATTERN "*.json")

set(CPACK_PACKAGE_NAME tvk3)
set(CPACK_PACKAGE_VENDOR "BRELLAMOND")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "TVK3 HP-GL/2 printer driver module with tvk3-plot and tvk3-inspect")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME tvk3-${PROJECT_VERSION}-windows-x64)
else()
  set(CPACK_GENERATOR TGZ)
  set(CPACK_PACKAGE_FILE_NAME tvk3-${PROJECT_VERSION}-linux-x86_64)
endif()
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
