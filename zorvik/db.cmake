# Database linker and pool over SQLite.
find_package(SQLite3 REQUIRED)
target_link_libraries(zorvik PUBLIC SQLite::SQLite3)

marlune_add_test(zorvik_db_tests
    SOURCES tests/DBLinkerPoolTest.cpp tests/DBQueryPackTest.cpp
    LIBS zorvik)
