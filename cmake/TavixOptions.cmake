# Warnings and sanitizers for our own targets; results of the resize code depend on
# strict floating-point evaluation, so contraction is off everywhere and fast-math never on.
add_library(tavix_options INTERFACE)
target_compile_options(tavix_options INTERFACE -Wall -Wextra -ffp-contract=off)
# In a batch every file but the first is an included one, and GCC takes a test fixture in an
# anonymous namespace inside an included file for a header's mistake.
if(TAVIX_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(tavix_options INTERFACE -Wno-subobject-linkage)
endif()
# LLVM's linker links the large test programs several times faster than the default one.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld TAVIX_HAVE_LLD)
if(TAVIX_HAVE_LLD)
  target_link_options(tavix_options INTERFACE -fuse-ld=lld)
endif()

if(TAVIX_SANITIZE)
  # A sanitizer's report needs files and lines only, and line tables alone cut a quarter of the
  # compile time.
  target_compile_options(tavix_options INTERFACE -fsanitize=${TAVIX_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all
                         -g1)
  target_link_options(tavix_options INTERFACE -fsanitize=${TAVIX_SANITIZE})
  if(TAVIX_SANITIZE MATCHES "thread")
    target_sources(tavix_options INTERFACE
      $<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:${CMAKE_CURRENT_LIST_DIR}/tsan_default_suppressions.cpp>)
  endif()
  if(TAVIX_SANITIZE MATCHES "address")
    target_sources(tavix_options INTERFACE
      $<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:${CMAKE_CURRENT_LIST_DIR}/lsan_default_suppressions.cpp>)
  endif()
endif()

# Adds a library built from every source file of the given folders, so each folder
# can grow without touching a shared list.
function(tavix_add_library name)
  cmake_parse_arguments(ARG "" "" "DIRS" ${ARGN})
  set(sources "")
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB dir_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${dir_sources})
  endforeach()
  if(NOT sources)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC tavix_options)
endfunction()

# Links a library made by tavix_add_library, whichever kind its folder made of it.
function(tavix_link name)
  get_target_property(type ${name} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_link_libraries(${name} INTERFACE ${ARGN})
  else()
    target_link_libraries(${name} PUBLIC ${ARGN})
  endif()
endfunction()
