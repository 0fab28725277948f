# Tests of the client core: settings, users and rights, the request road,
# the lists, the control wrapper and callback, and the worker threads.
add_library(FakePellix SHARED tests/FakePellix.cpp)
set_target_properties(FakePellix PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
marlune_add_test(client_core_tests
    SOURCES tests/CoreTestSupport.cpp tests/TestListener.cpp tests/SettingsTest.cpp tests/UsersTest.cpp
            tests/RequestRoadTest.cpp tests/ListsTest.cpp tests/ControlTest.cpp tests/WorkersTest.cpp
            tests/StartupUiTest.cpp
    LIBS clientui
    ENV QT_QPA_PLATFORM=offscreen)
target_compile_definitions(client_core_tests PRIVATE FAKE_PELLIX="$<TARGET_FILE:FakePellix>")
add_dependencies(client_core_tests FakePellix)
