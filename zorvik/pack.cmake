# Message body and frame codec tests.
marlune_add_test(zorvik_pack_tests
    SOURCES tests/PackTest.cpp
    LIBS zorvik)
