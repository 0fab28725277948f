# TCP server and client tests.
marlune_add_test(zorvik_tcp_tests
    SOURCES
        tests/TcpTestSupport.cpp
        tests/NetContextTest.cpp
        tests/NetTCPServerTest.cpp
        tests/NetHostilePeersTest.cpp
        tests/TCPClientTest.cpp
    LIBS zorvik)
