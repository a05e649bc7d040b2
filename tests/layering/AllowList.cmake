# The allowlists of the layering checks: one entry a line; blank lines and '#' comments are left out and runs of
# white space count as one space.
function(read_allow_list file out)
  set(entries "")
  if(EXISTS ${file})
    file(STRINGS ${file} lines)
    foreach(line IN LISTS lines)
      string(STRIP "${line}" line)
      if(line STREQUAL "" OR line MATCHES "^#")
        continue()
      endif()
      string(REGEX REPLACE "[ \t]+" " " line "${line}")
      list(APPEND entries "${line}")
    endforeach()
  endif()
  set(${out} "${entries}" PARENT_SCOPE)
endfunction()

# Appends to the list named `errors_var` one error for each entry of the list named `allowed_var` that belongs to
# the part (starts with "<part>/") and is not in the list named `found_var`: an exception listed in `list_file`
# that no longer stands.
function(check_stale_allow_entries part allowed_var found_var list_file errors_var)
  set(errors ${${errors_var}})
  foreach(entry IN LISTS ${allowed_var})
    if(NOT entry MATCHES "^${part}/")
      continue()
    endif()
    list(FIND ${found_var} "${entry}" at)
    if(at EQUAL -1)
      list(APPEND errors "${list_file} lists '${entry}', which no longer stands: take the line out")
    endif()
  endforeach()
  set(${errors_var} "${errors}" PARENT_SCOPE)
endfunction()
