# Shared by the service's request tests: the MarluneService program started
# on a free port with a look into its database, and TCP clients from any
# loopback address that log in and send requests (tests/ServiceTestClient.h).
# A test linking it depends on the program itself.
add_library(service_test_client STATIC tests/ServiceTestClient.cpp tests/ServiceProcess.cpp)
target_link_libraries(service_test_client PUBLIC service_core)
add_dependencies(service_test_client MarluneService)
