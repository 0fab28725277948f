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

    // The first branch of the organisation, as the service lists it.
    std::string FirstBranch();
    // Adds a server program "点播一" at 127.0.0.8 that records (the VOD
    // service); the list owns it. nullptr when the service refused it.
    Client::TSoftServer* AddRecordingServer();
    // A recorder of kind "1" named "大门" at ip below branch, with channels,
    // bound to the recording server vodServerId and no media server; not yet
    // added.
    Client::TRemoteHost* NewBoundRecorder(const std::string& branch, const std::string& ip, int channels,
                                          const std::string& vodServerId);

    CServiceProcess service;
    ClientTest::TempHome home;
    std::unique_ptr<Client::TPublicInfo> info;
    RecordedPrompts prompts;
};

}  // namespace AdminTest
