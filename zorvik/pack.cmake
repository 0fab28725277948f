# Message body and frame codec tests.
marlune_add_test(zorvik_pack_tests
    SOURCES tests/PackTest.cpp tests/FrameTest.cpp tests/FrameReaderTest.cpp tests/FrameIoTest.cpp
    LIBS zorvik)
