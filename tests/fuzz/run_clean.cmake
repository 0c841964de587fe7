# Runs one fuzz entry point over its corpus with a temporary folder of its own
# (TMPDIR) and fails when the run fails or leaves anything in that folder: an
# entry point removes its temporary folder whatever names it holds.
#   cmake -DFUZZ=<entry point> -DCORPUS=<folder> -DTMP=<folder> -P run_clean.cmake
file(REMOVE_RECURSE "${TMP}")
file(MAKE_DIRECTORY "${TMP}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E env "TMPDIR=${TMP}" "${FUZZ}" -runs=0 "${CORPUS}"
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${FUZZ} ended with ${result}")
endif()
file(GLOB left LIST_DIRECTORIES true "${TMP}/*")
if(left)
  file(GLOB_RECURSE below LIST_DIRECTORIES true "${TMP}/*")
  message(FATAL_ERROR "${FUZZ} left in its temporary folder: ${below}")
endif()
file(REMOVE_RECURSE "${TMP}")
