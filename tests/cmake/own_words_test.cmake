# The project's texts speak of the program in its own terms: no line of the
# README, the docs, the sources, tests, benchmarks, build files or scripts
# points past the program to a plan or a numbered section behind it, in any
# letter case.
# Run with -DROOT=<source folder>; a second run with -DPROBE=<file> checks that
# the words are still found (the test of the test).

# `text` as a pattern that matches it in any letter case: each letter x
# becomes [xX]; everything else stays as written.
function(any_case out text)
  set(pattern "")
  string(LENGTH "${text}" n)
  math(EXPR last "${n} - 1")
  foreach(i RANGE ${last})
    string(SUBSTRING "${text}" ${i} 1 c)
    string(TOLOWER "${c}" low)
    string(TOUPPER "${c}" up)
    if(low STREQUAL up)
      string(APPEND pattern "${c}")
    else()
      string(APPEND pattern "[${low}${up}]")
    endif()
  endforeach()
  set(${out} "${pattern}" PARENT_SCOPE)
endfunction()

# The words, cut so that this file does not hold them whole.
set(d "des")
set(s "spec")
set(six "6")
set(words "")
foreach(phrase "the ${d}ign" "${d}ign's" "as ${d}igned" "${s}ification" "part [0-9]+\\.[0-9]+")
  any_case(p "${phrase}")
  list(APPEND words "${p}")
endforeach()
list(JOIN words "|" words)

function(find_words out)
  set(found "")
  foreach(file IN LISTS ARGN)
    file(STRINGS "${file}" lines REGEX "${words}")
    foreach(line IN LISTS lines)
      list(APPEND found "${file}: ${line}")
    endforeach()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

if(DEFINED PROBE)
  foreach(probe "// as the ${d}ign's form does" "// THE ${d}IGN" "// see part ${six}.121" "# ${s}IFICATION of a file")
    file(WRITE "${PROBE}" "${probe}\n")
    find_words(found "${PROBE}")
    file(REMOVE "${PROBE}")
    if(NOT found)
      message(FATAL_ERROR "the check no longer finds the words it looks for: ${probe}")
    endif()
  endforeach()
endif()

set(files "${ROOT}/README.md" "${ROOT}/CMakeLists.txt")
foreach(dir docs src tests bench cmake scripts)
  file(GLOB_RECURSE more LIST_DIRECTORIES false "${ROOT}/${dir}/*")
  list(APPEND files ${more})
endforeach()
find_words(found ${files})
if(found)
  list(JOIN found "\n" text)
  message(FATAL_ERROR "these lines speak of a plan behind the program:\n${text}")
endif()
list(LENGTH files count)
message(STATUS "${count} files read, none points past the program")
