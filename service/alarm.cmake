# The alarm linkage: plans and link objects, dispatcher, alarm log, pushes
# and the senders against fake peers; the alarm-configuration requests
# against the real program.
marlune_add_test(service_alarm_tests
    SOURCES tests/AlarmPlanTest.cpp tests/AlarmDispatcherTest.cpp tests/AlarmSenderTest.cpp
            tests/AlarmTestSupport.cpp tests/DbTestHome.cpp
            ${CMAKE_SOURCE_DIR}/zorvik/tests/TcpTestSupport.cpp
    LIBS service_core)

marlune_add_test(service_alarm_config_tests
    SOURCES tests/AlarmConfigRequestTest.cpp tests/ServiceProcess.cpp
    LIBS service_core)
add_dependencies(service_alarm_config_tests MarluneService)

marlune_add_test(service_alarm_service_tests
    SOURCES tests/AlarmLinkageServiceTest.cpp tests/AlarmTestSupport.cpp tests/RequestTestSupport.cpp
            tests/ServiceProcess.cpp ${CMAKE_SOURCE_DIR}/zorvik/tests/TcpTestSupport.cpp
    LIBS service_core)
add_dependencies(service_alarm_service_tests MarluneService)
