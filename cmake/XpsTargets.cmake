# Helpers shared by the area build files.

# xps_add_test(NAME <name> SOURCES <files...> [LIBS <targets...>])
# One GoogleTest executable, its cases registered with CTest.
function(xps_add_test)
    cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main
                                            Threads::Threads)
    target_include_directories(${T_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_compile_definitions(${T_NAME} PRIVATE
        XPS_BINARY_DIR="${CMAKE_BINARY_DIR}"
        XPS_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    gtest_discover_tests(${T_NAME} DISCOVERY_MODE PRE_TEST
                         PROPERTIES ENVIRONMENT "XPS_BINARY_DIR=${CMAKE_BINARY_DIR}")
endfunction()
