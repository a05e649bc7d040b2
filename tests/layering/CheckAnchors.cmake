# Checks that a program or component library that ships holds every registration anchor of the libraries it links
# (the functions a library's link options mark as needed: without one, the library's classes and services are
# not installed and its stand-ins answer). ANCHORS is the list of anchors, separated by '|' (may be empty).
# Run as: cmake -DNM=<nm> -DFILE=<program or library> -DANCHORS=<a|b|...> -P CheckAnchors.cmake
cmake_minimum_required(VERSION 3.25)

foreach(required NM FILE)
  if(NOT ${required})
    message(FATAL_ERROR "${required} is not set")
  endif()
endforeach()
string(REPLACE "|" ";" anchors "${ANCHORS}")
execute_process(COMMAND ${NM} --defined-only ${FILE} OUTPUT_VARIABLE listing RESULT_VARIABLE failed
                ERROR_VARIABLE error)
if(failed)
  message(FATAL_ERROR "${NM} failed on ${FILE}: ${error}")
endif()
set(missing "")
foreach(anchor IN LISTS anchors)
  if(NOT listing MATCHES "(^|\n)[0-9a-fA-F]+ [TtWw] ${anchor}(\n|$)")
    list(APPEND missing ${anchor})
  endif()
endforeach()
get_filename_component(name ${FILE} NAME)
if(missing)
  list(JOIN missing ", " text)
  message(FATAL_ERROR "${name} lacks the registration anchors: ${text}")
endif()
list(LENGTH anchors count)
message(STATUS "${name}: all ${count} registration anchors of the libraries it links are in")
