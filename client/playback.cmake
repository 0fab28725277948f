# Tests of playback and download: file records, commands, panes and layouts,
# the download queue, the searches (against the real service) and the window.
find_package(Qt6 REQUIRED COMPONENTS Test)
marlune_add_test(client_playback_tests
    SOURCES tests/PlaybackTestSupport.cpp tests/CoreTestSupport.cpp tests/TestListener.cpp
            tests/PlayFileTest.cpp tests/VODPlayTest.cpp tests/DownloadPoolTest.cpp tests/LayoutTest.cpp
            tests/SearchTest.cpp tests/RePlayWindowTest.cpp tests/QuickPictureTest.cpp ${CMAKE_SOURCE_DIR}/service/tests/ServiceProcess.cpp
    LIBS clientui Qt6::Test
    ENV QT_QPA_PLATFORM=offscreen)
add_dependencies(client_playback_tests MarluneService)

# Renders the playback window to PNG files (docs/screenshots); not installed.
add_executable(RePlayScreenshots tools/RePlayScreenshots.cpp)
target_link_libraries(RePlayScreenshots PRIVATE clientui)
set_target_properties(RePlayScreenshots PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
