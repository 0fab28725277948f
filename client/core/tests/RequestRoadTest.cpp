// The request road: pooled connections, tries, answers that never come.

#include "client/core/tests/CoreTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Client;
using namespace ClientTest;
using Client::Lib::TZorvikPack;

TEST(TPublicInfoSendRequest, AnswerCarriesTheServiceCode) {
    FakeService service;
    service.On("TTest.Ping", [](TZorvikPack& request, TZorvikPack& answer) {
        answer.SetFieldValue(1, "Echo", request.FieldByName(1, "Value").AsString());
        // Not the usual 1, to show that the road hands the service's code through without judging
        // it.
        return 7;
    });
    TempHome home;
    auto info = MakeInfo(home, service.Port());
    TZorvikPack pack;
    pack.SetFunNo("TTest.Ping");
    pack.SetFieldValue(1, "Value", "数据");
    // The same pack is request and answer: after the call its records are those of the service.
    ASSERT_TRUE(info->SendRequest(pack));
    EXPECT_EQ(pack.ErrNo(), 7);
    EXPECT_EQ(pack.FieldByName(1, "Echo").AsString(), "数据");
}

TEST(TPublicInfoSendRequest, NoServiceMeansFalseAndTheRequestStays) {
    TempHome home;
    // A port nobody listens on: bind one, note it, close it.
    int port = 0;
    {
        FakeService closed;
        // The number outlives the block, while the listener behind it is gone when the block ends,
        // so connecting to it fails.
        port = closed.Port();
    }
    auto info = MakeInfo(home, port);
    TZorvikPack pack;
    pack.SetFunNo("TTest.Ping");
    EXPECT_FALSE(info->SendRequest(pack));
    // The code of a pack no answer has filled. The request name is kept too, so the same pack can
    // be sent again.
    EXPECT_EQ(pack.ErrNo(), -1);
    EXPECT_EQ(pack.FunNo(), "TTest.Ping");
}

TEST(TPublicInfoSendRequest, UnansweredRequestIsSentOnceAndGivesMinusOne) {
    FakeService service;
    service.On("TTest.Silent", [](TZorvikPack&, TZorvikPack&) { return -1; });
    TempHome home;
    auto info = MakeInfo(home, service.Port());
    // Shortens the wait for the missing answer to one second.
    info->RequestSeconds = 1;
    TZorvikPack pack;
    pack.SetFunNo("TTest.Silent");
    // True says that the request went out, not that it was answered; callers must look at ErrNo.
    // It is not repeated, since a service that had merely been slow would carry it out twice.
    EXPECT_TRUE(info->SendRequest(pack));
    EXPECT_EQ(pack.ErrNo(), -1);
    EXPECT_EQ(service.Requests("TTest.Silent").size(), 1u);
}

TEST(TPublicInfoSendRequest, WithBothConnectionsBusyAThirdRequestFailsAtOnce) {
    FakeService service;
    std::atomic<bool> release{false};
    service.On("TTest.Slow", [&](TZorvikPack&, TZorvikPack&) {
        // Runs off the application's thread, so WaitFor sleeps here. Its deadline frees the
        // connection even if release is never set.
        WaitFor([&] { return release.load(); });
        return 1;
    });
    TempHome home;
    auto info = MakeInfo(home, service.Port());
    std::vector<std::thread> holders;
    for (int i = 0; i < 2; ++i)
        holders.emplace_back([&] {
            TZorvikPack pack;
            pack.SetFunNo("TTest.Slow");
            info->SendRequest(pack);
        });
    // A request is recorded before its handler starts, so a count of two means both connections
    // are taken and the third request cannot slip in early.
    ASSERT_TRUE(WaitFor([&] { return service.Requests("TTest.Slow").size() == 2; }));
    TZorvikPack third;
    third.SetFunNo("TTest.Ping");
    EXPECT_FALSE(info->SendRequest(third));
    EXPECT_TRUE(service.Requests("TTest.Ping").empty());
    // Must precede the joins: each holder stays inside SendRequest until its handler returns.
    release = true;
    for (auto& t : holders) t.join();
}

// Text holding the message body's own tags would come back cut from every
// later answer: whatever dialog typed it, the request is not sent and the
// operator is told. Other angle brackets travel as they are.
TEST(TPublicInfoSendRequest, TextHoldingTheBodysTagsIsNotSent) {
    FakeService service;
    TempHome home;
    auto info = MakeInfo(home, service.Port());
    const struct {
        const char* request;
        const char* field;
    } fields[] = {{"TBranch.Add", "BranchName"},         {"TBranch.Update", "Comment"},
                  {"TRemoteHost.Add", "RemoteHostName"}, {"TRemoteChannel.Update", "ChannelName"},
                  {"TUser.Add", "EmployeeName"},         {"TPreviewGroup.Add", "PreviewGroupName"},
                  {"TScene.Add", "SceneName"},           {"TPreset.Add", "PresetName"},
                  {"TAlarm.UpdateAlarmInfo", "DealMan"}, {"TSoftServer.Add", "SoftServerName"}};
    const struct {
        const char* text;
        bool refused;
    } texts[] = {{"组</RecordSet></RecordSets></Frame>", true},
                 {"a<Fields>b", true},
                 {"</recordset>", true},
                 {"x<FunNo>", true},
                 {"A<B>C", false},
                 {"<RecordSet", false},
                 {"1 < 2 > 0", false}};
    for (const auto& f : fields)
        for (const auto& t : texts) {
            SCOPED_TRACE(std::string(f.request) + " " + t.text);
            // Several texts share one request name and the record is not emptied between them, so
            // the growth is compared, not the total.
            const size_t before = service.Requests(f.request).size();
            TZorvikPack pack;
            pack.SetFunNo(f.request);
            pack.SetFieldValue(1, "Code", "admin");
            pack.SetFieldValue(1, f.field, "ok");
            // The second record carries the text: every record is looked at.
            pack.SetFieldValue(2, "Code", "admin");
            pack.SetFieldValue(2, f.field, t.text);
            EXPECT_EQ(info->SendRequest(pack), !t.refused);
            EXPECT_EQ(service.Requests(f.request).size(), before + (t.refused ? 0 : 1));
        }
}
