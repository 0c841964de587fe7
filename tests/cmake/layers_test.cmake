# Configures the two-library probe once for each way a source of the lower
# library (or of a program on it) can name the upper library's header, and
# once with a downward include: every upward spelling must stop configure, the
# downward one pass. An include through a macro the file does not define as a
# header name stops configure too.
# Run as: cmake -DCARTOLOOM_CMAKE_DIR=... -DPROBE=... -DWORK=... -P layers_test.cmake
set(upward_0 "#include \"high/high.h\"")
set(upward_1 "#include <high/high.h>")
set(upward_2 "#include \"../high/high.h\"")
set(upward_3 "#  include \"high/high.h\"")
set(upward_4 "  # include <high/high.h>")
set(upward_5 "#include\"../low/../high/high.h\"")
# Through macros defined in the file itself.
set(upward_6 "#define HDR \"high/high.h\"\n#include HDR")
set(upward_7 "#define UP <high/high.h> // the upper one\n#define HDR UP\n#  include HDR")
set(failures)

function(configure_probe include_line result_var output_var)
  set(probe_case "${ARGN}")
  file(REMOVE_RECURSE "${WORK}")
  file(COPY "${PROBE}/" DESTINATION "${WORK}")
  file(WRITE "${WORK}/src/low/low.h" "#pragma once\nint low();\n")
  file(WRITE "${WORK}/src/high/high.h" "#pragma once\n#include \"low/low.h\"\nint high();\n")
  file(WRITE "${WORK}/src/high/high.cpp" "#include \"high/high.h\"\nint high() { return low(); }\n")
  # A program takes the include in its main.cpp, the lower library in low.cpp.
  if(probe_case STREQUAL "program")
    file(WRITE "${WORK}/src/app/main.cpp" "${include_line}\nint main() { return 0; }\n")
    set(include_line "#include \"low.h\"")
  endif()
  file(WRITE "${WORK}/src/low/low.cpp" "#include <string>\n${include_line}\nint low() { return 1; }\n")
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${WORK}" -B "${WORK}/build" -DCARTOLOOM_CMAKE_DIR=${CARTOLOOM_CMAKE_DIR} -DPROBE_CASE=${probe_case}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
  set(${result_var} "${rc}" PARENT_SCOPE)
  # CMake wraps its messages: one line, single blanks.
  string(REGEX REPLACE "[ \t\r\n]+" " " text "${out}${err}")
  set(${output_var} "${text}" PARENT_SCOPE)
endfunction()

foreach(i RANGE 0 7)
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

# A macro that names the file's own header configures, also when it is
# defined twice alike (the two branches of an #if) or reached by two ways.
set(own_0 "#define HDR \"low.h\"\n#include HDR")
set(own_1 "#if 1\n#define HDR \"low.h\"\n#else\n#define HDR \"low.h\"\n#endif\n#include HDR")
set(own_2 "#define A \"low.h\"\n#define HDR A\n#define HDR A\n#include HDR")
foreach(i RANGE 0 2)
  configure_probe("${own_${i}}" rc out)
  if(NOT rc EQUAL 0)
    list(APPEND failures "an include through a macro naming the own header was refused: ${own_${i}}\n${out}")
  endif()
endforeach()

# An include through a name the file does not define as a header name.
set(unresolved_0 "#include HDR")
set(unresolved_1 "#define HDR MAKE(high)\n#include HDR")
set(unresolved_2 "#include MAKE(high)")
# A loop of macros that never reaches a header name.
set(unresolved_3 "#define A B\n#define B A\n#include A")
foreach(i RANGE 0 3)
  configure_probe("${unresolved_${i}}" rc out)
  string(REGEX REPLACE ".*\n" "" used "${unresolved_${i}}")
  string(FIND "${out}" "/src/low/low.cpp has \"${used}\", whose header cannot be told from that file" at)
  if(rc EQUAL 0)
    list(APPEND failures "an include that cannot be resolved was accepted: ${unresolved_${i}}")
  elseif(at EQUAL -1 OR NOT out MATCHES "cl_low: [^ ]*/src/low/low.cpp has")
    list(APPEND failures "configure failed for another reason on ${unresolved_${i}}:\n${out}")
  endif()
endforeach()

# A program (an executable under src/) includes only what it links.
configure_probe("#include \"high/high.h\"" rc out program)
if(rc EQUAL 0)
  list(APPEND failures "a program's upward include was accepted")
elseif(NOT out MATCHES "lowtool: [^ ]*/src/app/main.cpp includes \"high/high.h\", which is not a header of lowtool")
  list(APPEND failures "configure failed for another reason on the program's upward include:\n${out}")
endif()
configure_probe("#include \"low/low.h\"" rc out program)
if(NOT rc EQUAL 0)
  list(APPEND failures "a program's include of the library it links was refused:\n${out}")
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
message(STATUS "every upward spelling (a program's and through macros too), an unresolved include, "
               "the cycle and the sideways link refused; the downward includes accepted")
