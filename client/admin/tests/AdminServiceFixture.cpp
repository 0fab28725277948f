/*
 * Runs page tests against a real service process. SetUp starts the service and builds the client's
 * global object on its port, which is why the port is read after Start. The helpers then ask that
 * service for a branch or add a server to it, and build recorders that refer to both by id.
 */
#include "client/admin/tests/AdminServiceFixture.h"

namespace AdminTest {

using Client::Lib::TZorvikPack;

void ServiceFixture::SetUp() {
    // The user sessions are another area's; the tests ask as an old peer.
    service.SetSetting("AccessCheck", "0");
    ASSERT_TRUE(service.Start());
    info = ClientTest::MakeInfo(home, service.Port());
    TZorvikPack kinds;
    kinds.SetFieldValue(1, "DeviceID", "1");
    kinds.SetFieldValue(1, "DeviceName", "模拟设备");
    kinds.SetFieldValue(1, "DeviceKey", "SIM");
    kinds.SetFieldValue(1, "DefaultUser", "admin");
    kinds.SetFieldValue(1, "DefaultPwd", "12345");
    info->DDKList.LoadFromText(kinds.GetText());
}

std::string ServiceFixture::FirstBranch() {
    EXPECT_EQ(info->BranchList.Retrieve(), 1);
    std::string first;
    info->BranchList.ForEach([&](Client::TBranch& b) {
        // ForEach goes on after the first branch, so the empty check keeps later ids from
        // replacing it.
        if (first.empty()) first = b.BranchID;
    });
    return first;
}

Client::TSoftServer* ServiceFixture::AddRecordingServer() {
    auto* server = new Client::TSoftServer;
    server->SoftServerName = "点播一";
    server->SoftServerKind = 1;
    server->IPAddress = "127.0.0.8";
    server->PluginsKind = "1";
    server->WhetherUseVodService = 1;
    // After a result other than 1 the object still belongs to this function and has to be deleted
    // here.
    if (info->SoftServerList.Add(server) == 1) return server;
    delete server;
    return nullptr;
}

Client::TRemoteHost* ServiceFixture::NewBoundRecorder(const std::string& branch, const std::string& ip, int channels,
                                                      const std::string& vodServerId) {
    auto* host = new Client::TRemoteHost;
    host->RemoteHostName = "大门";
    host->BranchID = branch;
    host->ProductorID = "1";
    host->RemoteIP = ip;
    host->ChannelCount = channels;
    // The text "NULL", not an empty string, stands for having no media server.
    host->BindingMediaSvrID = "NULL";
    host->BindingVodSvrID = vodServerId;
    return host;
}

}  // namespace AdminTest
