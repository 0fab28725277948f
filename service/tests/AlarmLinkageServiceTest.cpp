// The alarm linkage in the running service against two fake recording
// servers on one host: one answers, the other never does.

#include "service/tests/AlarmTestSupport.h"
#include "service/tests/RequestTestSupport.h"
#include "zorvik/net/tests/TcpTestSupport.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

using namespace std::chrono_literals;
using AlarmLinkageService = RequestTest;

// Ids of every action a peer got, in arrival order.
std::vector<std::string> ObjectIds(const AlarmTest::CRecordingPeer& peer) {
    std::vector<std::string> ids;
    for (const std::string& text : peer.Requests()) {
        Zorvik::CPack body;
        body.LoadFromText(text);
        for (int r = 1; r <= body.GetRecordCount(); ++r) ids.push_back(body.GetFieldValue("ObjectID", r));
    }
    return ids;
}

// True when the plan list's log shows a finished load that holds a plan on
// every one of channels.
bool PlansLoaded(const std::string& log, const std::vector<std::string>& channels) {
    size_t rows = log.rfind("预案数据11：");
    if (rows == std::string::npos) return false;
    size_t done = log.find("CAlarmPlanList 中取", rows);
    if (done == std::string::npos) return false;
    std::string load = log.substr(rows, done - rows);
    return std::all_of(channels.begin(), channels.end(),
                       [&](const std::string& channel) { return load.find(channel) != std::string::npos; });
}

TEST_F(AlarmLinkageService, EachRecordingServerGetsItsOwnActionsAndASilentOneHoldsUpNothing) {
    AlarmTest::CRecordingPeer good;
    AlarmTest::CRecordingPeer silent;
    silent.Silent = 1000;
    std::atomic<int> goodClosed{0};
    auto serverGood = TcpTest::StartServer(&good);
    auto serverSilent = TcpTest::StartServer(&silent);
    ASSERT_TRUE(serverGood && serverSilent);
    // A sender closes its connection once it has settled the batch.
    serverGood->SetCloseObserver([&](const auto&) { ++goodClosed; });

    // A recorder and a recording plan (all day, every day) for each make.
    for (const char* host : {"HA", "HB"}) {
        std::string h = host;
        Exec(
            "INSERT INTO RemoteHost (RemoteHostID, BranchID, RemoteIP, RemotePort, LoginName, LoginPwd, IsLocked) "
            "VALUES (?, 'b', '10.0.0.1', '8000', 'admin', 'pw', '0')",
            {h});
        Exec("INSERT INTO Channel (ChannelID, RemoteHostID, ChannelIndex, ChannelName) VALUES (?, ?, '1', 'c')",
             {h + "-c1", h});
        Exec(
            "INSERT INTO AlarmLinkConfig (ID, ObjectKind, ObjectID, AlarmKind, WeekString, Time_Monday, Time_Tuesday, "
            "Time_Wednesday, Time_Thursday, Time_Friday, Time_Saturday, Time_Sunday, IsVideo, VideoMinutes) "
            "VALUES (?, '1', ?, '1', '1234567', '2', '2', '2', '2', '2', '2', '2', '1', '1')",
            {"P" + h, h + "-c1"});
    }
    ASSERT_EQ(Code("THeartBeat.ReportPluginsInfo", {{{"ProductorID", "MA"},
                                                     {"IPAddress", "127.0.0.1"},
                                                     {"TCP_Port", std::to_string(serverGood->GetBoundPort())}},
                                                    {{"ProductorID", "MB"},
                                                     {"IPAddress", "127.0.0.1"},
                                                     {"TCP_Port", std::to_string(serverSilent->GetBoundPort())}}}),
              "1");
    int n = 0;
    auto alarm = [&](const std::string& host, const std::string& make) {
        return Code("THeartBeat.AlarmMessage", {{{"AlarmInfoID", "A" + std::to_string(++n)},
                                                 {"AlarmHostID", host},
                                                 {"AlarmChannelIndex", "1"},
                                                 {"AlarmKind", "1"},
                                                 {"AlarmDateTime", "2010-11-10 08:00:00"},
                                                 {"AlarmStatus", "0"},
                                                 {"ProductorID", make}}});
    };
    // The plans are read some seconds after the start (a load may fall
    // between the inserts: the next one comes ten seconds later).
    ASSERT_TRUE(Marlune::Test::WaitUntil(
        [&] {
            return PlansLoaded(service_.LogText("AlarmPlans"), {"HA-c1", "HB-c1"});
        },
        30s))
        << service_.LogText("AlarmPlans");
    ASSERT_EQ(alarm("HA", "MA"), "1");
    ASSERT_TRUE(TcpTest::WaitFor([&] { return good.Count() == 1; }, 10s));

    // Two actions for the silent server: the second waits behind the first
    // and holds up no one else.
    ASSERT_EQ(alarm("HB", "MB"), "1");
    ASSERT_TRUE(TcpTest::WaitFor([&] { return silent.Count() == 1; }));
    ASSERT_EQ(alarm("HB", "MB"), "1");
    std::this_thread::sleep_for(50ms);
    auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(alarm("HA", "MA"), "1");
    // Well inside the 10 s the silent server would hold a shared sender; the
    // tight figure is measured by the sender's own tests.
    ASSERT_TRUE(TcpTest::WaitFor([&] { return good.Count() == 2; }, 5000ms));
    auto arrivalMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(arrivalMs, 5000);
    std::printf("the answering server had its action after %lld ms\n", static_cast<long long>(arrivalMs));

    EXPECT_EQ(ObjectIds(good), (std::vector<std::string>{"HA-c1", "HA-c1"}));
    EXPECT_EQ(ObjectIds(silent), (std::vector<std::string>{"HB-c1"}));

    // The stop cuts the exchange with the silent server short. The answering
    // server's exchanges are over first: one cut short would count too.
    ASSERT_TRUE(TcpTest::WaitFor([&] { return goodClosed.load() == 2; }));
    start = std::chrono::steady_clock::now();
    ASSERT_EQ(service_.Stop(), 0);
    auto stopMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(stopMs, 5000);  // an uncut exchange would take its full 10 s
    std::printf("service stop took %lld ms\n", static_cast<long long>(stopMs));
    std::string log = service_.LogText();
    EXPECT_NE(log.find("服务停止，丢弃未发送的VOD任务 2 个"), std::string::npos) << log;
    serverGood->Stop();
    serverSilent->Stop();
}

}  // namespace
