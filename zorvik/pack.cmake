# Message body and frame codec tests.
marlune_add_test(zorvik_pack_tests
    SOURCES tests/PackTest.cpp tests/FrameTest.cpp tests/FrameReaderTest.cpp tests/FrameIoTest.cpp
    LIBS zorvik)

# The fuzz test compiles the body and frame sources into itself with the
# address and undefined-behaviour sanitizers.
marlune_add_test(zorvik_pack_fuzz
    SOURCES tests/PackFuzzTest.cpp Pack.cpp Frame.cpp FrameReader.cpp FrameIo.cpp
            ${CMAKE_SOURCE_DIR}/platform/TextCodec.cpp)
target_include_directories(zorvik_pack_fuzz PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_options(zorvik_pack_fuzz PRIVATE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
target_link_options(zorvik_pack_fuzz PRIVATE -fsanitize=address,undefined)
