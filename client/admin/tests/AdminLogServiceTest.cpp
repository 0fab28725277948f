// The log browser's paging against the real service: 201 operation-log
// rows of today give two pages of 200 and 1 row; the total comes with
// page 1 and stays for page 2. 450 rows of each log type give pages of 200,
// 200 and 50 that show every row once.

#include "client/admin/tests/AdminServiceFixture.h"

#include "client/admin/Unit_Handler_LogBrowser.h"
#include "client/lib/ZorvikWithStringUtility.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <set>

using namespace Client;
using namespace ClientTest;
using Client::Lib::TZorvikPack;

class AdminLogServiceTest : public AdminTest::ServiceFixture {
protected:
    // Each removal of a scene writes one operation-log row of its operator.
    void RemoveScene(int id, const std::string& operatorCode) {
        TZorvikPack remove;
        remove.SetFunNo("TScene.Remove");
        remove.SetFieldValue(1, "UCode", operatorCode);
        remove.SetFieldValue(1, "UIP", "127.0.0.1");
        remove.SetFieldValue(1, "UMac", "00-00-00-00-00-00");
        remove.SetFieldValue(1, "SceneID", std::to_string(id));
        ASSERT_TRUE(info->SendRequest(remove));
        ASSERT_EQ(remove.ErrNo(), 1) << remove.ErrMsg();
    }
    static TLogBrowser::Day Today() {
        QDate today = QDate::currentDate();
        return TLogBrowser::SplitDays(today, QTime(0, 0), today, QTime(23, 59, 59)).at(0);
    }
};

TEST_F(AdminLogServiceTest, PagesOfTheOperationLog) {
    for (int n = 1; n <= 201; ++n) ASSERT_NO_FATAL_FAILURE(RemoveScene(n, "admin"));
    const TLogBrowser::Day day = Today();
    TLogBrowser log(*info);
    ASSERT_EQ(log.QueryPage(TLogBrowser::OperationLog, "admin", day, 1), 1);
    EXPECT_EQ(log.Total(), 201);
    EXPECT_EQ(log.PageCount(), 2);
    ASSERT_EQ(log.Rows().size(), 200u);
    EXPECT_EQ(log.Rows()[0][0], "1");
    EXPECT_EQ(log.Rows()[0][1], "admin");
    EXPECT_TRUE(log.NextEnabled());
    EXPECT_FALSE(log.FirstEnabled());
    ASSERT_EQ(log.QueryPage(TLogBrowser::OperationLog, "admin", day, 2), 1);
    // The service answers the last page with the 200 newest rows; the page
    // shows only the one row page 1 does not.
    ASSERT_EQ(log.Rows().size(), 1u);
    EXPECT_EQ(log.Rows()[0][4], "删除场景,场景ID = 201");
    EXPECT_EQ(log.Total(), 201);  // the total comes with page 1 only
    EXPECT_EQ(log.AllPageText(), "共201条，当前第2页（每页200条）");
    EXPECT_TRUE(log.FirstEnabled());
    EXPECT_FALSE(log.NextEnabled());
    // Another operator has no rows that day.
    ASSERT_EQ(log.QueryPage(TLogBrowser::OperationLog, "nobody", day, 1), 1);
    EXPECT_EQ(log.Total(), 0);
    EXPECT_TRUE(log.Rows().empty());
    EXPECT_FALSE(log.GoEnabled() && log.NextEnabled());
}

// Each log type with 450 rows stored within a second or two, as bursts
// store them: pages of 200, 200 and 50, every row on one of them, the last
// page holding the 50 stored last.
TEST_F(AdminLogServiceTest, EveryLogTypePagesFourHundredAndFiftyRowsEachOnce) {
    constexpr int kRows = 450;
    TSoftServer* server = AddRecordingServer();
    ASSERT_NE(server, nullptr);
    TRemoteHost* host = NewBoundRecorder(FirstBranch(), "10.0.0.40", 1, server->SoftServerID);
    ASSERT_EQ(info->RemoteHostList.Add(host), 1);
    const std::string now = QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss").toStdString();
    auto text = [](int kind, int k) {
        switch (kind) {
            case TLogBrowser::LoginLog:
                return "10.1." + std::to_string(k / 256) + "." + std::to_string(k % 256);
            case TLogBrowser::OperationLog:
                return "删除场景,场景ID = " + std::to_string(k);
            default:
                return std::string(kind == TLogBrowser::RealPlayLog ? "实播" : "回放") + std::to_string(k);
        }
    };
    TZorvikPack plays;
    plays.SetFunNo("TLog.Add_RealVideoPlayLog");
    int rec = 0;
    for (int kind : {TLogBrowser::RealPlayLog, TLogBrowser::RePlayLog})
        for (int k = 1; k <= kRows; ++k) {
            plays.SetFieldValue(++rec, "Code", "admin");
            plays.SetFieldValue(rec, "OperateDatetime", now);
            plays.SetFieldValue(rec, "RemoteHostID", host->RemoteHostID);
            plays.SetFieldValue(rec, "ChannelID", "-");
            plays.SetFieldValue(rec, "Context", text(kind, k));
            plays.SetFieldAsInteger(rec, "Kind", kind == TLogBrowser::RePlayLog ? 1 : 0);
        }
    ASSERT_TRUE(info->SendRequest(plays));
    ASSERT_EQ(plays.ErrNo(), 1) << plays.ErrMsg();
    for (int k = 1; k <= kRows; ++k) {
        TZorvikPack login;
        login.SetFunNo("TUser.Login");
        login.SetFieldValue(1, "Code", "admin");
        login.SetFieldValue(1, "Pwd", Lib::MD5String("809317"));
        login.SetFieldValue(1, "IP", text(TLogBrowser::LoginLog, k));
        login.SetFieldValue(1, "Mac", "00-00-00-00-00-00");
        ASSERT_TRUE(info->SendRequest(login));
        ASSERT_EQ(login.ErrNo(), 1) << login.ErrMsg();
        // An operator of its own: setting up the recorder wrote admin's rows.
        ASSERT_NO_FATAL_FAILURE(RemoveScene(k, "op"));
    }

    const TLogBrowser::Day day = Today();
    // The user whose rows they are, the column that tells them apart.
    struct Case {
        int kind;
        const char* user;
        size_t column;
    } cases[] = {{TLogBrowser::LoginLog, "admin", 2},
                 {TLogBrowser::OperationLog, "op", 4},
                 {TLogBrowser::RealPlayLog, "admin", 6},
                 {TLogBrowser::RePlayLog, "admin", 6}};
    for (const Case& c : cases) {
        TLogBrowser log(*info);
        std::set<std::string> seen, last;
        size_t shown = 0;
        for (int n = 1; n <= 3; ++n) {
            ASSERT_EQ(log.QueryPage(c.kind, c.user, day, n), 1) << c.kind;
            EXPECT_EQ(log.Rows().size(), n < 3 ? 200u : 50u) << c.kind << " page " << n;
            for (const auto& row : log.Rows()) {
                seen.insert(row[c.column]);
                if (n == 3) last.insert(row[c.column]);
            }
            shown += log.Rows().size();
        }
        EXPECT_EQ(log.Total(), kRows) << c.kind;
        EXPECT_EQ(log.PageCount(), 3) << c.kind;
        EXPECT_EQ(shown, size_t(kRows)) << c.kind;
        std::set<std::string> every, stoodLast;
        for (int k = 1; k <= kRows; ++k) {
            every.insert(text(c.kind, k));
            if (k > 400) stoodLast.insert(text(c.kind, k));
        }
        EXPECT_EQ(seen, every) << c.kind;
        EXPECT_EQ(last, stoodLast) << c.kind;
    }
}
