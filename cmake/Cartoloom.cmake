# cartoloom_library(name sources...): one static library per subsystem folder.
function(cartoloom_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Network Qt6::PrintSupport)
  target_compile_definitions(${name} PUBLIC
    CARTOLOOM_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    CARTOLOOM_BINARY_DIR="${PROJECT_BINARY_DIR}")
endfunction()

# Every subsystem library, linked as one group so that the libraries may call
# into each other in both directions.
function(cartoloom_link_all target)
  set(libs)
  foreach(sub IN LISTS CARTOLOOM_SUBSYSTEMS)
    list(APPEND libs cl_${sub})
  endforeach()
  list(JOIN libs "," joined)
  target_link_libraries(${target} PRIVATE "$<LINK_GROUP:RESCAN,${joined}>"
    Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Network Qt6::PrintSupport)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src)
endfunction()

# cartoloom_test(name sources...): a GoogleTest executable registered with
# CTest. Every test runs on Qt's offscreen platform with its own temporary
# program folder, registry store and known folders (set up by test_main).
function(cartoloom_test name)
  add_executable(${name} ${ARGN} ${PROJECT_SOURCE_DIR}/tests/test_main.cpp)
  cartoloom_link_all(${name})
  target_link_libraries(${name} PRIVATE GTest::gtest Qt6::Test)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    CARTOLOOM_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    CARTOLOOM_BINARY_DIR="${PROJECT_BINARY_DIR}"
    CARTOLOOM_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;CARTOLOOM_TESTING=1"
    TIMEOUT 900)
endfunction()
