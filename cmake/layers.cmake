# The layers of the product, lowest first: a target may link only targets of
# lower layers (and libraries from outside the project). tvk3_check_layers()
# runs at the end of configuration and stops it at a link that points
# sideways or upwards.
#   platform, host stand-in  <  runtime  <  description  <  driver, dialog templates  <  dialogs
#   <  module  <  tool libraries (readers)  <  tool sessions  <  tools
set(tvk3_layer_of_tvk3_platform 1)
set(tvk3_layer_of_tarvex 2)
set(tvk3_layer_of_tvk3_runtime 3)
set(tvk3_layer_of_tvk3_description 4)
set(tvk3_layer_of_tvk3_description_tables 4)
set(tvk3_layer_of_tvk3_driver 5)
set(tvk3_layer_of_tvk3_dialog_templates 5)
set(tvk3_layer_of_tvk3_dialogs 6)
set(tvk3_layer_of_TVK3_11_x64_10 7)
set(tvk3_layer_of_TVK3_11_x64_10Res 7)
set(tvk3_layer_of_tvk3_job_reader 8)
set(tvk3_layer_of_tvk3_plot_readers 8)
set(tvk3_layer_of_tvk3_plot_session 9)
set(tvk3_layer_of_picture_read_bench 9)
set(tvk3_layer_of_tvk3-inspect 10)
set(tvk3_layer_of_tvk3-plot 10)

function(tvk3_check_layers)
  get_cmake_property(variables VARIABLES)
  foreach(variable IN LISTS variables)
    if(NOT variable MATCHES "^tvk3_layer_of_(.+)$")
      continue()
    endif()
    set(target ${CMAKE_MATCH_1})
    if(NOT TARGET ${target})
      continue()
    endif()
    get_target_property(links ${target} LINK_LIBRARIES)
    get_target_property(interface_links ${target} INTERFACE_LINK_LIBRARIES)
    foreach(dependency IN LISTS links interface_links)
      if(DEFINED tvk3_layer_of_${dependency}
         AND NOT tvk3_layer_of_${dependency} LESS tvk3_layer_of_${target})
        message(FATAL_ERROR "layering: ${target} (layer ${tvk3_layer_of_${target}}) must not link "
                            "${dependency} (layer ${tvk3_layer_of_${dependency}}); see cmake/layers.cmake")
      endif()
    endforeach()
  endforeach()
endfunction()
