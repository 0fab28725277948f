# The service program: start-up, dispatch, handler table, access check and
# the helpers every handler uses.
marlune_add_test(service_core_tests
    SOURCES tests/RequestTableTest.cpp tests/AccessCheckTest.cpp tests/ActorPoolTest.cpp
            tests/HandlerContextTest.cpp tests/DbTestHome.cpp
    LIBS service_core)

# Starts build/bin/MarluneService; tests of later areas may link
# tests/ServiceProcess.cpp too.
marlune_add_test(service_program_tests
    SOURCES tests/ServiceProgramTest.cpp tests/ServiceProcess.cpp
    LIBS service_core)
add_dependencies(service_program_tests MarluneService)

# The whole service's speed beside the bare floor (run by hand, not a test).
add_executable(ServiceBench ${CMAKE_SOURCE_DIR}/bench/ServiceBench.cpp ${CMAKE_SOURCE_DIR}/bench/BenchDriver.cpp
                            ${CMAKE_SOURCE_DIR}/bench/SoakLoad.cpp ${CMAKE_SOURCE_DIR}/bench/RetrieveLoad.cpp
                            ${CMAKE_SOURCE_DIR}/bench/HostilePeers.cpp)
target_link_libraries(ServiceBench PRIVATE service_core Threads::Threads)
