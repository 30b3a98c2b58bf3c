# vantrosk_add_test(NAME name SOURCES ... LIBS ... [ENVIRONMENT ...] [LABELS ...])
# Builds one GoogleTest executable and registers its cases with CTest.
include(GoogleTest)

function(vantrosk_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;ENVIRONMENT;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  target_include_directories(${T_NAME} PRIVATE "${CMAKE_SOURCE_DIR}/tests/support")
  target_compile_definitions(${T_NAME} PRIVATE
    VANTROSK_FIXTURES_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures"
    VANTROSK_PROGRAM_DIR="${VANTROSK_PROGRAM_DIR}"
    VANTROSK_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${T_NAME}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "${T_ENVIRONMENT}" LABELS "${T_LABELS}")
endfunction()
