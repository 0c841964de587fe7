# cartoloom_library(name sources...): one static library. Dependencies run one
# way (platform <- shared <- each subsystem's plain logic <- the window code <-
# the programs); each library names only what lies below it, so a cycle shows
# up as a link error instead of being hidden by a link group.
function(cartoloom_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Network Qt6::PrintSupport)
  target_compile_definitions(${name} PUBLIC
    CARTOLOOM_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    CARTOLOOM_BINARY_DIR="${PROJECT_BINARY_DIR}")
endfunction()

# cartoloom_test(name LIBS libs... SOURCES sources...): a GoogleTest executable
# registered with CTest, linked with the named libraries only. Every test runs
# on Qt's offscreen platform with its own temporary program folder, registry
# store and known folders (set up by test_main).
function(cartoloom_test name)
  cmake_parse_arguments(T "" "" "LIBS;SOURCES" ${ARGN})
  add_executable(${name} ${T_SOURCES} ${PROJECT_SOURCE_DIR}/tests/test_main.cpp)
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest Qt6::Test)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    CARTOLOOM_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
  if("cl_mainwindow" IN_LIST T_LIBS)
    # Window tests put the program state back before every test.
    target_compile_definitions(${name} PRIVATE CARTOLOOM_WINDOW_TESTS)
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "${CARTOLOOM_TEST_ENV}"
    TIMEOUT 900)
endfunction()

# cartoloom_check_layers(libraries...): refuses, at configure time, a source of
# one of the libraries, or of a program (an executable declared in a folder
# under src/), that includes a header of the project which is neither its own
# nor one of a library it links (directly or below). So a call upwards, the
# start of a cycle, stops the build before anything is compiled. Every header
# must therefore be listed in its library's sources. Tests and benchmarks
# (tests/, bench/) may include any layer they test or measure, so their
# executables are not checked. The scan is in cmake/Layers.cmake, which the
# configure test also runs.
include(${CMAKE_CURRENT_LIST_DIR}/Layers.cmake)

function(_cartoloom_linked_closure lib out)
  set(seen ${lib})
  set(todo ${lib})
  while(todo)
    list(POP_FRONT todo cur)
    get_target_property(deps ${cur} LINK_LIBRARIES)
    foreach(d IN LISTS deps)
      if(d MATCHES "^cl_" AND NOT d IN_LIST seen)
        list(APPEND seen ${d})
        list(APPEND todo ${d})
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# The executables declared in the folders under `root`, in every folder of the
# project added so far.
function(_cartoloom_programs root out)
  set(found)
  set(dirs "${PROJECT_SOURCE_DIR}")
  while(dirs)
    list(POP_FRONT dirs d)
    get_property(subs DIRECTORY "${d}" PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subs})
    cmake_path(IS_PREFIX root "${d}" NORMALIZE inside)
    if(NOT inside)
      continue()
    endif()
    get_property(targets DIRECTORY "${d}" PROPERTY BUILDSYSTEM_TARGETS)
    foreach(t IN LISTS targets)
      get_target_property(type ${t} TYPE)
      if(type STREQUAL "EXECUTABLE")
        list(APPEND found ${t})
      endif()
    endforeach()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

function(cartoloom_check_layers)
  set(root "${PROJECT_SOURCE_DIR}/src")
  _cartoloom_programs("${root}" programs)
  foreach(lib IN LISTS ARGN programs)
    _cartoloom_linked_closure(${lib} closure)
    # CMake would repeat static libraries to link a cycle; refuse it instead.
    # Window libraries sit side by side: they reach each other only through
    # the call interfaces of the logic libraries below them.
    get_target_property(direct ${lib} LINK_LIBRARIES)
    foreach(d IN LISTS direct)
      if(NOT d MATCHES "^cl_")
        continue()
      endif()
      _cartoloom_linked_closure(${d} below)
      if(lib IN_LIST below)
        message(FATAL_ERROR "${lib} links ${d}, which links ${lib} again: a cycle. Dependencies run one way.")
      endif()
      if(lib MATCHES "_ui$" AND d MATCHES "_ui$")
        message(FATAL_ERROR "${lib} links ${d}: a window library links only libraries below it, "
                            "never another window library.")
      endif()
    endforeach()
    set(allowed)
    foreach(l IN LISTS closure)
      get_target_property(ldir ${l} SOURCE_DIR)
      get_target_property(lsrcs ${l} SOURCES)
      foreach(s IN LISTS lsrcs)
        if(s MATCHES "\\.h$")
          cmake_path(ABSOLUTE_PATH s BASE_DIRECTORY "${ldir}" NORMALIZE OUTPUT_VARIABLE abs)
          cmake_path(RELATIVE_PATH abs BASE_DIRECTORY "${root}" OUTPUT_VARIABLE rel)
          list(APPEND allowed "${rel}")
        endif()
      endforeach()
    endforeach()
    set(below_it "a library below it")
    if(lib IN_LIST programs)
      set(below_it "a library it links")
    endif()
    get_target_property(dir ${lib} SOURCE_DIR)
    get_target_property(srcs ${lib} SOURCES)
    foreach(s IN LISTS srcs)
      cmake_path(ABSOLUTE_PATH s BASE_DIRECTORY "${dir}" NORMALIZE OUTPUT_VARIABLE abs)
      if(NOT EXISTS "${abs}")
        continue()
      endif()
      cartoloom_project_includes("${abs}" "${root}" includes unresolved)
      foreach(line IN LISTS unresolved)
        string(STRIP "${line}" line)
        message(FATAL_ERROR "${lib}: ${abs} has \"${line}\", whose header cannot be told from that file: "
                            "its name is no macro defined there as a header name. Name the header itself.")
      endforeach()
      foreach(inc IN LISTS includes)
        if(NOT inc IN_LIST allowed)
          message(FATAL_ERROR "${lib}: ${abs} includes \"${inc}\", which is not a header of ${lib} "
                              "nor of ${below_it} (${closure}). Dependencies run one way.")
        endif()
      endforeach()
    endforeach()
  endforeach()
endfunction()

# cartoloom_fuzz(name LIBS libs...): the fuzz entry point tests/fuzz/name.cpp
# (LLVMFuzzerTestOneInput) for one reader of outside input, with its seed
# corpus in tests/fuzz/corpus/name/ (reproducers of past faults included). In
# the normal build it runs once over its corpus as the ctest test fuzz_name;
# with -DCARTOLOOM_FUZZ=ON (clang) the same source is a libFuzzer target, and
# the same ctest test runs the corpus through libFuzzer.
option(CARTOLOOM_FUZZ "Build the fuzz entry points as libFuzzer targets (clang)" OFF)
if(CARTOLOOM_FUZZ)
  # Coverage for libFuzzer in every library the entry points link.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
function(cartoloom_fuzz name)
  cmake_parse_arguments(F "" "" "LIBS" ${ARGN})
  set(dir ${PROJECT_SOURCE_DIR}/tests/fuzz)
  add_executable(fuzz_${name} ${dir}/${name}.cpp ${dir}/fuzz_setup.cpp)
  target_link_libraries(fuzz_${name} PRIVATE ${F_LIBS})
  target_include_directories(fuzz_${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  if(CARTOLOOM_FUZZ)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  else()
    target_sources(fuzz_${name} PRIVATE ${dir}/corpus_runner.cpp)
  endif()
  # Run in a temporary folder of its own, which the run must leave empty.
  add_test(NAME fuzz_${name} COMMAND ${CMAKE_COMMAND} -DFUZZ=$<TARGET_FILE:fuzz_${name}>
           -DCORPUS=${dir}/corpus/${name} -DTMP=${CMAKE_CURRENT_BINARY_DIR}/fuzz_${name}.tmp -P ${dir}/run_clean.cmake)
  set_tests_properties(fuzz_${name} PROPERTIES
    ENVIRONMENT "${CARTOLOOM_TEST_ENV}" TIMEOUT 300)
endfunction()

# The environment of every test. A build with leak checking (flags in
# CMAKE_CXX_FLAGS, or the fuzz build) gives its tests tests/lsan.supp: leaks
# inside system libraries that our code cannot free.
set(CARTOLOOM_TEST_ENV "QT_QPA_PLATFORM=offscreen;CARTOLOOM_TESTING=1")
if(CMAKE_CXX_FLAGS MATCHES "-fsanitize=[a-z,-]*(address|leak)" OR CARTOLOOM_FUZZ)
  list(APPEND CARTOLOOM_TEST_ENV "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp")
endif()
