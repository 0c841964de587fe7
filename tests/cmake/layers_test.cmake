# Configures the two-library probe once for each way a source of the lower
# library can name the upper library's header, and once with a downward
# include: every upward spelling must stop configure, the downward one pass.
# Run as: cmake -DCARTOLOOM_CMAKE_DIR=... -DPROBE=... -DWORK=... -P layers_test.cmake
set(upward_0 "#include \"high/high.h\"")
set(upward_1 "#include <high/high.h>")
set(upward_2 "#include \"../high/high.h\"")
set(upward_3 "#  include \"high/high.h\"")
set(upward_4 "  # include <high/high.h>")
set(upward_5 "#include\"../low/../high/high.h\"")
set(failures)

function(configure_probe include_line result_var output_var)
  set(probe_case "${ARGN}")
  file(REMOVE_RECURSE "${WORK}")
  file(COPY "${PROBE}/" DESTINATION "${WORK}")
  file(WRITE "${WORK}/src/low/low.h" "#pragma once\nint low();\n")
  file(WRITE "${WORK}/src/high/high.h" "#pragma once\n#include \"low/low.h\"\nint high();\n")
  file(WRITE "${WORK}/src/high/high.cpp" "#include \"high/high.h\"\nint high() { return low(); }\n")
  file(WRITE "${WORK}/src/low/low.cpp" "#include <string>\n${include_line}\nint low() { return 1; }\n")
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${WORK}" -B "${WORK}/build" -DCARTOLOOM_CMAKE_DIR=${CARTOLOOM_CMAKE_DIR} -DPROBE_CASE=${probe_case}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
  set(${result_var} "${rc}" PARENT_SCOPE)
  # CMake wraps its messages: one line, single blanks.
  string(REGEX REPLACE "[ \t\r\n]+" " " text "${out}${err}")
  set(${output_var} "${text}" PARENT_SCOPE)
endfunction()

foreach(i RANGE 0 5)
  configure_probe("${upward_${i}}" rc out)
  if(rc EQUAL 0)
    list(APPEND failures "upward include accepted: ${upward_${i}}")
  elseif(NOT out MATCHES "cl_low: [^ ]*/src/low/low.cpp includes \"high/high.h\", which is not a header of cl_low")
    list(APPEND failures "configure failed for another reason on ${upward_${i}}:\n${out}")
  endif()
endforeach()

# The lower library naming its own header beside the file (and the upper one
# naming the lower, as high.h does) configures.
configure_probe("#include \"low.h\"" rc out)
if(NOT rc EQUAL 0)
  list(APPEND failures "a same-folder include was refused:\n${out}")
endif()

# Links that make a cycle, or tie two window libraries together, stop configure.
configure_probe("#include \"low.h\"" rc out cycle)
if(rc EQUAL 0 OR NOT out MATCHES "cl_low links cl_high, which links cl_low again: a cycle")
  list(APPEND failures "a cycle was not refused:\n${out}")
endif()
configure_probe("#include \"low.h\"" rc out sideways)
if(rc EQUAL 0 OR NOT out MATCHES "cl_a_ui links cl_b_ui: a window library links only libraries below it")
  list(APPEND failures "a window library linking another was not refused:\n${out}")
endif()

if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "${text}")
endif()
message(STATUS "every upward spelling, the cycle and the sideways link refused; the downward include accepted")
