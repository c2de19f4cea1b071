# durovia_add_test(<source.cpp> LIBS <libs...>)
# Makes one GoogleTest executable of one test file and registers its tests
# with CTest. TEST_DATA_DIR points at the folder "data" beside the test file.
# The user's data folder of the tests is one of the build's own, so that a
# catalogue the developer changed never reaches a test.
function(durovia_add_test source)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  get_filename_component(name ${source} NAME_WE)
  get_filename_component(dir ${source} ABSOLUTE)
  get_filename_component(dir ${dir} DIRECTORY)
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    TEST_DATA_DIR="${dir}/data"
    TEST_SOURCE_ROOT="${CMAKE_SOURCE_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "LC_ALL=C.UTF-8;XDG_DATA_HOME=${CMAKE_BINARY_DIR}/test-data-home")
endfunction()
