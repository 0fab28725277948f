# Users, logins and rights requests, driven over TCP against the real service.
marlune_add_test(service_users_tests
    SOURCES tests/UserRequestsTest.cpp tests/CompetenceRequestsTest.cpp tests/HostileRequestsTest.cpp
    LIBS service_test_client)
