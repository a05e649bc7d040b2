# Build helpers shared by every folder of the tree.

set(VELMORA_SOURCE_ROOT ${PROJECT_SOURCE_DIR})
set(VELMORA_FONTCONFIG_FILE ${PROJECT_SOURCE_DIR}/data/fonts/fonts.conf)

# Warnings for our own code only.
function(velmora_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

# Precompiled headers for the standard library and Qt in the big targets.
function(velmora_use_pch target)
  target_precompile_headers(${target} PRIVATE
    <algorithm> <cstdint> <cstring> <map> <memory> <string> <string_view> <vector>
    <QtCore/QString> <QtCore/QByteArray> <QtGui/QPainter> <QtGui/QImage>)
endfunction()

# Adds every direct sub-folder of DIR that holds a CMakeLists.txt, in name order.
function(velmora_add_subdirectories dir)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/${dir}
       ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/${child}/CMakeLists.txt)
      add_subdirectory(${dir}/${child})
    endif()
  endforeach()
endfunction()

# Adds every folder below DIR (at any depth) that holds a CMakeLists.txt. Used for tests/ and bench/,
# whose CMakeLists.txt files sit only in the leaf folders that mirror the source tree.
function(velmora_add_leaf_directories dir)
  file(GLOB_RECURSE lists RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*/CMakeLists.txt)
  list(FILTER lists EXCLUDE REGEX "^tests/support/")
  list(SORT lists)
  foreach(list_file IN LISTS lists)
    get_filename_component(child ${list_file} DIRECTORY)
    add_subdirectory(${child})
  endforeach()
endfunction()

# velmora_platform_module(<name> SOURCES ... [LIBS ...])
# A static library platform_<name>; headers are included as "platform/<name>/Header.h".
function(velmora_platform_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(platform_${name} STATIC ${ARG_SOURCES})
  target_include_directories(platform_${name} PUBLIC ${VELMORA_SOURCE_ROOT})
  target_link_libraries(platform_${name} PUBLIC ${ARG_LIBS})
  velmora_warnings(platform_${name})
endfunction()

# velmora_add_test(<name> SOURCES ... [LIBS ...])
# One GoogleTest executable per module, linked with the shared test main and registered with CTest.
function(velmora_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE velmora_test_main ${ARG_LIBS})
  velmora_warnings(${name})
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 600 LABELS ${name})
endfunction()

# velmora_add_benchmark(<name> SOURCES ... [LIBS ...])
function(velmora_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE velmora_bench_main ${ARG_LIBS})
  velmora_warnings(${name})
  set_property(GLOBAL APPEND PROPERTY VELMORA_BENCHMARKS ${name})
endfunction()
