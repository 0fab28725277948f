# Shared by the service's request tests: the real service started in the
# test process on a free port, and a TCP client that logs in and sends
# requests (tests/ServiceTestClient.h).
add_library(service_test_client STATIC tests/ServiceTestClient.cpp)
target_link_libraries(service_test_client PUBLIC service_core)
