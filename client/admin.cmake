# Tests of the administration pages: the logic of each page and dialog
# against a stand-in service, the log browser against the real service,
# and the windows offscreen by object names.
marlune_add_test(client_admin_tests
    SOURCES tests/CoreTestSupport.cpp tests/TestListener.cpp tests/AdminTestSupport.cpp
            tests/AdminRightsTest.cpp tests/AdminEditTest.cpp tests/AdminPagesTest.cpp
            tests/AdminWindowsTest.cpp
    LIBS clientui
    ENV QT_QPA_PLATFORM=offscreen)
marlune_add_test(client_admin_service_tests
    SOURCES tests/CoreTestSupport.cpp tests/TestListener.cpp tests/AdminLogServiceTest.cpp
            ${CMAKE_SOURCE_DIR}/service/tests/ServiceProcess.cpp
    LIBS clientui
    ENV QT_QPA_PLATFORM=offscreen)
add_dependencies(client_admin_service_tests MarluneService)

# Renders the administration pages and dialogs (docs/screenshots); not installed.
add_executable(MarluneAdminScreenshots tools/AdminScreenshots.cpp)
target_link_libraries(MarluneAdminScreenshots PRIVATE clientui)
set_target_properties(MarluneAdminScreenshots PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
