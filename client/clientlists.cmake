# Tests of the remaining resource lists (against the real service and a
# stand-in), the organisation tree and the map picture.
marlune_add_test(client_lists_tests
    SOURCES tests/CoreTestSupport.cpp tests/TestListener.cpp tests/ResourceListsServiceTest.cpp
            tests/ResourceListsFakeTest.cpp tests/MyTreeTest.cpp tests/MapImageListTest.cpp
            ${CMAKE_SOURCE_DIR}/service/tests/ServiceProcess.cpp
    LIBS clientui sqlite3
    ENV QT_QPA_PLATFORM=offscreen)
add_dependencies(client_lists_tests MarluneService)

# Renders the organisation tree and the map picture to PNG files; not installed.
add_executable(MarluneListsScreenshots tools/MarluneListsScreenshots.cpp)
target_link_libraries(MarluneListsScreenshots PRIVATE clientui)
set_target_properties(MarluneListsScreenshots PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
