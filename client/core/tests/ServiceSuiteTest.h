#pragma once
// A fixture for client tests against the real service: one MarluneService
// for the whole suite, with the access check off (the tests ask as an old
// peer), and for each test a global object over a fresh home that asks it
// as "admin".

#include "client/core/tests/CoreTestSupport.h"
#include "service/tests/ServiceProcess.h"

#include <gtest/gtest.h>

#include <memory>

namespace ClientTest {

class ServiceSuiteTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    static CServiceProcess* service;
    TempHome home;
    std::unique_ptr<Client::TPublicInfo> info;
};

}  // namespace ClientTest
