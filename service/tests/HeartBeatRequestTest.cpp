// THeartBeat.* and TMonitor.* over TCP against the real service.

#include "service/tests/RequestTestSupport.h"

#include <chrono>
#include <thread>

namespace {

using HeartBeatRequest = RequestTest;

TEST_F(HeartBeatRequest, OnlineUserIsListedOnceAndAnsweredAtOnce) {
    EXPECT_EQ(Ask("TMonitor.Retrieve_OnlineUser").GetRecordCount(), 0);

    for (int beat = 0; beat < 2; ++beat) {
        // Two equal beats are sent to show that the second adds no entry. The "1x" is listed later
        // as "1", so just the leading number of IsAdmin counts.
        Zorvik::CPack answer = Ask("THeartBeat.OnlineUser", {{{"Code", "admin"}, {"IsAdmin", "1x"}}});
        EXPECT_EQ(answer.GetFunNo(), "THeartBeat.OnlineUser");
        EXPECT_EQ(answer.GetErrNo(), "1");
        EXPECT_EQ(answer.GetRecordCount(), 0);
    }
    Zorvik::CPack users = Ask("TMonitor.Retrieve_OnlineUser");
    EXPECT_EQ(users.GetErrNo(), "1");
    ASSERT_EQ(users.GetRecordCount(), 1);
    EXPECT_EQ(users.GetFieldValue("Code", 1), "admin");
    EXPECT_EQ(users.GetFieldValue("IsAdmin", 1), "1");
    // The heartbeat carries no address, so this one comes from the connection.
    EXPECT_EQ(users.GetFieldValue("Login_IPAddress", 1), "127.0.0.1");
    EXPECT_EQ(users.GetFieldValue("Login_Datetime", 1).size(), 19u);

    // The service is stopped before its log is read, so that entries still waiting to be written
    // are in the file.
    ASSERT_EQ(service_.Stop(), 0);
    std::string log = service_.LogText();
    // The text ends before the socket number, which differs from run to run.
    const std::string entry = " 客户端 UCode\t= admin 客户端IP\t\t= 127.0.0.1 SocketID\t\t= ";
    size_t first = log.find(entry);
    EXPECT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(entry, first + 1), std::string::npos);  // the second beat only refreshed
}

TEST_F(HeartBeatRequest, OperatorLeavesTheOnlineUsersWhenItsConnectionCloses) {
    ASSERT_EQ(Code("THeartBeat.OnlineUser", {{{"Code", "admin"}, {"IsAdmin", "1"}}}), "1");
    ASSERT_EQ(Ask("TMonitor.Retrieve_OnlineUser").GetRecordCount(), 1);
    service_.Disconnect();
    // The service notices the closed connection in its own time, so the list is asked again up to
    // 100 times with 10 ms between. Starting at 1 lets the loop run at least once, and it ends
    // early as soon as nobody is listed.
    int listed = 1;
    for (int i = 0; i < 100 && listed != 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        listed = Ask("TMonitor.Retrieve_OnlineUser").GetRecordCount();
    }
    EXPECT_EQ(listed, 0);
}

// The purge of old registration attempts runs before the heartbeat's own
// checks, so refused heartbeats purge too.
TEST_F(HeartBeatRequest, RefusedHeartbeatsStillPurgeOldRegistrations) {
    // The refusals are two records, no record and an empty Code. The first two fail the count
    // check and the last the field check.
    struct Case {
        std::vector<Row> rows;
        const char* code;
    } cases[] = {
        {{{{"Code", "a"}}, {{"Code", "b"}}}, "23"},
        {{}, "23"},
        {{{{"Code", ""}, {"IsAdmin", "1"}}}, "21"},
    };
    for (const Case& c : cases) {
        // The ages of 40 and 5 seconds lie on either side of the purge limit, and the local time
        // matches the times the service writes.
        Exec("INSERT INTO tmp_SoftServer (IP, RTime) VALUES ('old', datetime('now', 'localtime', '-40 seconds'))");
        Exec("INSERT INTO tmp_SoftServer (IP, RTime) VALUES ('new', datetime('now', 'localtime', '-5 seconds'))");
        EXPECT_EQ(Code("THeartBeat.OnlineUser", c.rows), c.code);
        EXPECT_EQ(Count("SELECT COUNT(*) FROM tmp_SoftServer WHERE IP = 'old'"), 0);
        // At least one, not exactly one: rows named 'new' from earlier cases may still be young
        // enough to remain.
        EXPECT_GE(Count("SELECT COUNT(*) FROM tmp_SoftServer WHERE IP = 'new'"), 1);
    }
    EXPECT_EQ(Ask("TMonitor.Retrieve_OnlineUser").GetRecordCount(), 0);
}

TEST_F(HeartBeatRequest, AlarmsAreQueuedUpToTheFirstRowWithoutRecorder) {
    // Unlike the other heartbeats, this one accepts a request without rows.
    EXPECT_EQ(Code("THeartBeat.AlarmMessage"), "1");
    auto alarm = [](const std::string& id, const std::string& host) {
        return Row{{"AlarmInfoID", id},
                   {"AlarmHostID", host},
                   {"AlarmChannelIndex", "2"},
                   {"AlarmKind", ""},
                   {"AlarmDateTime", "2010-11-10 08:00:00"},
                   {"AlarmStatus", "0"},
                   {"ProductorID", ""}};
    };
    // The rows are handled in order until A3, which names no recorder. A1 and A2 stay queued
    // although the answer is an error, and A4 is not reached. A client that sees "21" can
    // therefore not conclude that nothing was taken.
    Zorvik::CPack answer =
        Ask("THeartBeat.AlarmMessage", {alarm("A1", "h1"), alarm("A2", "h1"), alarm("A3", ""), alarm("A4", "h1")});
    EXPECT_EQ(answer.GetErrNo(), "21");
    EXPECT_EQ(answer.GetErrMsg(), "参数错误!");
    ASSERT_EQ(service_.Stop(), 0);
    std::string log = service_.LogText();
    EXPECT_NE(log.find(" AlarmInfoID\t\t= A1 AlarmHostID\t\t= h1 AlarmChannelIndex\t= 2"), std::string::npos) << log;
    EXPECT_NE(log.find("AlarmInfoID\t\t= A2"), std::string::npos);
    EXPECT_EQ(log.find("AlarmInfoID\t\t= A4"), std::string::npos);
}

TEST_F(HeartBeatRequest, PluginReportsNeedRows) {
    EXPECT_EQ(Code("THeartBeat.ReportPluginsInfo"), "23");
    // The second plug-in has an empty port, which does not make the report fail.
    EXPECT_EQ(
        Code("THeartBeat.ReportPluginsInfo", {{{"ProductorID", "HK"}, {"IPAddress", "10.0.0.1"}, {"TCP_Port", "8000"}},
                                              {{"ProductorID", "DH"}, {"IPAddress", "10.0.0.1"}, {"TCP_Port", ""}}}),
        "1");
    ASSERT_EQ(service_.Stop(), 0);
    EXPECT_NE(service_.LogText().find("ReportPluginsInfo =  \r\n"), std::string::npos);
}

// A recorder counts as online when its last report is younger than a limit between 25 and 35
// seconds. One that has never reported has no date at all and is listed as offline rather than
// left out.
TEST_F(HeartBeatRequest, RecorderStateFollowsItsLastReport) {
    EXPECT_EQ(Ask("TMonitor.Retrieve_RemoteHostInfo").GetRecordCount(), 0);
    Exec(
        "INSERT INTO RemoteHost (RemoteHostID, BranchID, RemoteIP, ProductorID, DiskInfo, LastReportDateTime) "
        "VALUES ('fresh', 'b', '10.0.0.7', 'HK', 'C:100', datetime('now', 'localtime', '-25 seconds'))");
    Exec(
        "INSERT INTO RemoteHost (RemoteHostID, LastReportDateTime) "
        "VALUES ('stale', datetime('now', 'localtime', '-35 seconds'))");
    Exec("INSERT INTO RemoteHost (RemoteHostID) VALUES ('never')");
    Zorvik::CPack answer = Ask("TMonitor.Retrieve_RemoteHostInfo");
    EXPECT_EQ(answer.GetErrNo(), "1");
    ASSERT_EQ(answer.GetRecordCount(), 3);
    // The order of the answer is not part of the check, so each row is recognised by its id. The
    // details are compared for "fresh" alone, since the other two were stored without them.
    for (int row = 1; row <= 3; ++row) {
        std::string id = answer.GetFieldValue("RemoteHostID", row);
        EXPECT_EQ(answer.GetFieldValue("Status", row), id == "fresh" ? "1" : "0") << id;
        if (id == "fresh") {
            EXPECT_EQ(answer.GetFieldValue("BranchID", row), "b");
            EXPECT_EQ(answer.GetFieldValue("IPAddress", row), "10.0.0.7");
            EXPECT_EQ(answer.GetFieldValue("ProductorID", row), "HK");
            EXPECT_EQ(answer.GetFieldValue("DiskInfo", row), "C:100");
        }
    }
}

}  // namespace
