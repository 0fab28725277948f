# Threads, locked containers, the log and the utilities.
marlune_add_test(zorvik_core_tests
    SOURCES
        tests/ThreadTest.cpp
        tests/ThreadListTest.cpp
        tests/LockedContainersTest.cpp
        tests/StringUtilsTest.cpp
        tests/TimeUtilsTest.cpp
        tests/FileUtilsTest.cpp
        tests/LogTest.cpp
    LIBS zorvik)
