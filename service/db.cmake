# Database set-up, compaction and upgrade. UpdateDB.sql ships next to the
# program.
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/UpdateDB.sql ${MARLUNE_BIN_DIR}/UpdateDB.sql COPYONLY)

marlune_add_test(service_db_tests
    SOURCES tests/DbTestHome.cpp tests/InitDatabaseTest.cpp tests/CompactUpgradeTest.cpp
    LIBS service_core)
