# Crash reports and the systemd service wrapper.
marlune_add_test(zorvik_service_tests
    SOURCES tests/CrashHandlerTest.cpp tests/ServiceTest.cpp
    LIBS zorvik)
target_link_libraries(zorvik PUBLIC ${CMAKE_DL_LIBS})
