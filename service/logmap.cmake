# Log, map, preview-group and scene requests.
marlune_add_test(logmap_logic_tests
    SOURCES tests/MapFolderTest.cpp
    LIBS service_core)

marlune_add_test(logmap_request_tests
    SOURCES tests/LogRequestsTest.cpp tests/MapRequestsTest.cpp tests/PreviewGroupSceneTest.cpp
            tests/AreaServiceTest.cpp tests/ServiceProcess.cpp
    LIBS service_core)
add_dependencies(logmap_request_tests MarluneService)
