#pragma once
// The administration pages against the real service: the service started
// for the test, a global object that asks it as "admin", and one device
// kind ("1", key "SIM") the pages can offer.

#include "client/admin/tests/AdminTestSupport.h"

#include "service/tests/ServiceProcess.h"

#include <gtest/gtest.h>

#include <memory>

namespace AdminTest {

class ServiceFixture : public ::testing::Test {
protected:
    void SetUp() override;

    CServiceProcess service;
    ClientTest::TempHome home;
    std::unique_ptr<Client::TPublicInfo> info;
    RecordedPrompts prompts;
};

}  // namespace AdminTest
