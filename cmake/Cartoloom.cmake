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

# cartoloom_window_sources(sources...): a subsystem's window classes, part of
# the window library that sits above every plain-logic library.
function(cartoloom_window_sources)
  target_sources(cl_mainwindow PRIVATE ${ARGN})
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
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;CARTOLOOM_TESTING=1"
    TIMEOUT 900)
endfunction()
