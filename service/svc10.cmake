# Requests of server programs, recorded files, recording tasks, monitoring and
# whole-system data.
marlune_add_test(svc10_logic_tests
    SOURCES tests/DateTextTest.cpp tests/HeartBeatListsTest.cpp tests/DatabaseMaintenanceTest.cpp
            tests/DbTestHome.cpp
    LIBS service_core)

marlune_add_test(svc10_request_tests
    SOURCES tests/HeartBeatRequestTest.cpp tests/FileRequestTest.cpp tests/SoftServerRequestTest.cpp
            tests/SystemRequestTest.cpp tests/TaskRequestTest.cpp
            tests/RequestTestSupport.cpp tests/ServiceProcess.cpp
    LIBS service_core)
add_dependencies(svc10_request_tests MarluneService)
