/*
 * Starts one real service process for the whole suite and gives each test client settings with its
 * port; a failed start stops the suite here.
 */
#include "client/core/tests/ServiceSuiteTest.h"

namespace ClientTest {

CServiceProcess* ServiceSuiteTest::service = nullptr;

void ServiceSuiteTest::SetUpTestSuite() {
    service = new CServiceProcess;
    service->SetSetting("AccessCheck", "0");
    ASSERT_TRUE(service->Start()) << service->Output();
}

void ServiceSuiteTest::TearDownTestSuite() {
    delete service;
    service = nullptr;
}

void ServiceSuiteTest::SetUp() {
    ASSERT_NE(service, nullptr);
    info = MakeInfo(home, service->Port());
}

}  // namespace ClientTest
