# cartoloom_project_includes(file root out): the project headers that `file`
# includes, as paths relative to `root` (the src folder), in every spelling the
# compiler accepts: "dir/name.h", <dir/name.h>, "../dir/name.h", "name.h" beside
# the file, and "#  include" with blanks after the hash. A quoted name is looked
# up beside the file first, then under `root`, as the compiler does; a name that
# is no file under `root` (Qt, the standard library) is not the project's.
function(cartoloom_project_includes file root out)
  set(found)
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"][^>\"]+[>\"]")
  cmake_path(GET file PARENT_PATH here)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"].*" "\\1;\\2" parts "${line}")
    list(GET parts 0 quote)
    list(GET parts 1 name)
    set(bases "${root}")
    if(quote STREQUAL "\"")
      set(bases "${here};${root}")
    endif()
    foreach(base IN LISTS bases)
      cmake_path(ABSOLUTE_PATH name BASE_DIRECTORY "${base}" NORMALIZE OUTPUT_VARIABLE abs)
      if(EXISTS "${abs}" AND NOT IS_DIRECTORY "${abs}")
        cmake_path(IS_PREFIX root "${abs}" NORMALIZE inside)
        if(inside)
          cmake_path(RELATIVE_PATH abs BASE_DIRECTORY "${root}" OUTPUT_VARIABLE rel)
          list(APPEND found "${rel}")
        endif()
        break()
      endif()
    endforeach()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()
