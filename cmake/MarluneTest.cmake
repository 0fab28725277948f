# marlune_add_test(<name> SOURCES <files...> [LIBS <libs...>] [ENV <VAR=value...>])
# Builds a GoogleTest program into build/tests and registers each of its
# cases with CTest, so ctest -j runs them in parallel. Every test links the
# shared test support (testsupport/). The remembered password's protection
# uses a key of the build folder, never the user's own data or keyring.
function(marlune_add_test name)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS;ENV" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} marlune_testsupport marlune_keep_failed_test_folders GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    # No MARLUNE_BIN here: the test support finds build/bin by itself, so a
    # test program finds the programs by hand as under ctest.
    gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests DISCOVERY_TIMEOUT 60)
    # The environment is set on the discovered cases by a script of our own:
    # handed to gtest_discover_tests, a list of variables is split on its way
    # into the generated test file, and every variable after the first was
    # lost. This script runs after the discovered cases are read, names them
    # through the list the discovery leaves (<name>_TESTS), and keeps the
    # whole list as one value.
    set(environment MARLUNE_SECRET_STORE=file XDG_DATA_HOME=${CMAKE_BINARY_DIR}/tests/userdata ${T_ENV})
    set(script "${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake")
    file(WRITE "${script}"
         "if(${name}_TESTS)\n"
         "  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT [==[${environment}]==])\n"
         "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
endfunction()
