# Tests of live view: the command set, the panes and their list, the
# pinyin search and the live-view window.
marlune_add_test(client_liveview_tests
    SOURCES tests/CoreTestSupport.cpp tests/TestListener.cpp tests/LiveViewSupport.cpp
            tests/RTVPlayTest.cpp tests/RTVContextListTest.cpp tests/PinyinTest.cpp tests/RealPlayFormTest.cpp
    LIBS clientui
    ENV QT_QPA_PLATFORM=offscreen)
