cmake_minimum_required(VERSION 3.20)
# Fails when a file of src/ includes a header of a layer above its own, or when a file of
# the runtime's lower folders (net, ptz, stream) that is not a thread body reaches up
# into app/. Run as: cmake -DSRC=<path of src> -P include_layers.cmake

# Layers from the bottom; a folder may include its own layer and the layers below.
# Folders of one layer that are separate libraries may not include each other.
set(layer_platform 0)
set(layer_res 1)
set(layer_resize 1)
set(layer_settings 1)
set(layer_net 2)
set(layer_ptz 2)
set(layer_stream 2)
set(layer_app 2)
set(layer_burn 2)
set(layer_sections 3)
set(layer_burn_engine 3)
set(layer_gui 4)
set(layer_skin 4)
set(layer_mainwnd 4)
set(layer_login 4)
set(layer_sysdlg 5)
set(separate_libraries res resize settings burn sections burn_engine)

# Within the runtime, app/ sits on net, ptz and stream. Below it only the thread bodies
# use the shared state.
set(lower_runtime net ptz stream)
set(thread_bodies
  net/login_worker.cpp
  stream/alarm_record.cpp
  stream/alarm_sound.cpp
  stream/compose_image_thread.cpp
  stream/get_image_thread.cpp
  stream/show_image_thread.cpp
  stream/user_record.cpp)
file(GLOB_RECURSE files RELATIVE ${SRC} ${SRC}/*.h ${SRC}/*.cpp)
set(faults "")
foreach(file IN LISTS files)
  string(REGEX MATCH "^[^/]+" folder "${file}")
  if(NOT DEFINED layer_${folder})
    continue()
  endif()
  file(STRINGS ${SRC}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+/")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[^\"]*\"([^\"/]+)/.*$" "\\1" target "${line}")
    if(NOT DEFINED layer_${target} OR target STREQUAL folder)
      continue()
    endif()
    if(layer_${target} GREATER layer_${folder})
      list(APPEND faults "${file}: ${target}/ is a layer above ${folder}/")
    elseif(layer_${target} EQUAL layer_${folder} AND (folder IN_LIST separate_libraries OR target IN_LIST separate_libraries))
      list(APPEND faults "${file}: ${target}/ is a library beside ${folder}/")
    elseif(folder IN_LIST lower_runtime AND target STREQUAL "app"
           AND NOT file IN_LIST thread_bodies)
      list(APPEND faults "${file}: only app/ and the thread bodies use the shared state")
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Includes against the layers:\n  ${text}")
endif()
list(LENGTH files count)
message(STATUS "${count} files follow the layers")
