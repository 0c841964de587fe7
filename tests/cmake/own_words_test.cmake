# The project's texts speak of the program in its own terms: no line of the
# README, the docs, the sources, tests, benchmarks, build files or scripts
# points past the program to a plan or a numbered section behind it.
# Run with -DROOT=<source folder>; a second run with -DPROBE=<file> checks that
# the words are still found (the test of the test).
set(words "[Tt]he des[i]gn|[Dd]es[i]gn's|as des[i]gned|[Ss]pecificat[i]on|Part [0-9]+\\.[0-9]+")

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
  set(half "des")
  file(WRITE "${PROBE}" "// as the ${half}ign's form does\n")
  find_words(found "${PROBE}")
  file(REMOVE "${PROBE}")
  if(NOT found)
    message(FATAL_ERROR "the check no longer finds the words it looks for")
  endif()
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
