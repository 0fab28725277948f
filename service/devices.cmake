# Device and organisation requests, driven over TCP against the service.
marlune_add_test(service_devices_tests
    SOURCES tests/DeviceTestService.cpp tests/RecorderRequestsTest.cpp tests/DeviceDataRequestsTest.cpp
    LIBS service_test_client)
