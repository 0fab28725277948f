# Tests of the library half: text and file utilities, message body, sockets,
# framed client and pool, and the common windows (offscreen).
marlune_add_test(client_utility_tests
    SOURCES tests/StringUtilityTest.cpp tests/NetUtilityTest.cpp
    LIBS clientzorvik)
marlune_add_test(client_pack_tests
    SOURCES tests/ZorvikPackTest.cpp
    LIBS clientzorvik)
marlune_add_test(client_tcp_tests
    SOURCES tests/TCPClientTest.cpp tests/TestListener.cpp
    LIBS clientzorvik)
marlune_add_test(client_ui_tests
    SOURCES tests/UiTest.cpp
    LIBS clientui
    ENV QT_QPA_PLATFORM=offscreen)
