# Tests of live view: the command set, the panes and their list, the
# pinyin search and the live-view window.
marlune_add_test(client_liveview_tests
    SOURCES tests/CoreTestSupport.cpp tests/TestListener.cpp tests/LiveViewSupport.cpp
            tests/RTVPlayTest.cpp tests/RTVContextListTest.cpp tests/PinyinTest.cpp tests/RealPlayFormTest.cpp tests/PTZPanelTest.cpp tests/AlarmStripTest.cpp
    LIBS clientui
    ENV QT_QPA_PLATFORM=offscreen)

# Renders the live-view window to PNG files (docs/screenshots); not installed.
add_executable(LiveViewScreenshots tools/LiveViewScreenshots.cpp)
target_link_libraries(LiveViewScreenshots PRIVATE clientui)
set_target_properties(LiveViewScreenshots PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)

marlune_add_test(client_liveview_control_tests
    SOURCES tests/CoreTestSupport.cpp tests/TestListener.cpp tests/LiveViewControlTest.cpp
    LIBS clientui
    ENV QT_QPA_PLATFORM=offscreen)
target_compile_definitions(client_liveview_control_tests PRIVATE
    PELLIX_LIBRARY="$<TARGET_FILE:Pellix>" SIM_PLUGIN="$<TARGET_FILE:Kovi_Sim>")
add_dependencies(client_liveview_control_tests Pellix Kovi_Sim)
