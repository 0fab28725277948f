// The log browser's paging against the real service: 201 live-view log
// rows of today give two pages of 200 and 1 row; the total comes with
// page 1 and stays for page 2.

#include "CoreTestSupport.h"

#include "client/Unit_Handler_LogBrowser.h"
#include "client/Unit_Handler_OnlineUsers.h"
#include "service/tests/ServiceProcess.h"

#include <gtest/gtest.h>

#include <QDateTime>

using namespace Client;
using namespace ClientTest;
using Client::Zorvik::TZorvikPack;

// Runs the log browser and the online user list against a started service process. The steps build
// on each other: login comes first, the recorder takes its BranchID from the retrieved branches,
// and the log rows carry the RemoteHostID read after the recorder was added. The browser then
// queries one log at a time, and its rows, total and button states describe the latest query.
TEST(AdminLogServiceTest, PagesOfTheLiveViewLogAndTheOnlineUsers)
{
    CServiceProcess service;
    ASSERT_TRUE(service.Start());
    TempHome home;
    // The port is read after Start has succeeded, as the client must connect to the running
    // process.
    auto info = MakeInfo(home, service.Port());
    info->CurrentUser->SetPassword("809317");
    ASSERT_EQ(info->CurrentUser->Login(*info), 1);

    auto host = std::make_unique<TRemoteHost>();
    host->RemoteHostName = "门口";
    host->RemoteIP = "10.0.0.9";
    host->ChannelCount = 1;
    host->ProductorID = "1";
    ASSERT_EQ(info->BranchList.Retrieve(), 1);
    ASSERT_GT(info->BranchList.Count(), 0);
    host->BranchID = info->BranchList.Items(0)->BranchID;
    // The pointer is kept before release() empties host; the rows below read the recorder's ID
    // through it.
    TRemoteHost* added = host.get();
    ASSERT_EQ(info->RemoteHostList.Add(host.release()), 1);

    // The date is taken once, so the rows written and the range queried later name the same day.
    QDate today = QDate::currentDate();
    TZorvikPack add;
    add.SetFunNo("TLog.Add_RealVideoPlayLog");
    // Records in a pack are numbered from 1, and all 201 travel in one request.
    for (int rec = 1; rec <= 201; ++rec) {
        info->AddOperatorFields(add, rec);
        add.SetFieldValue(rec, "Code", "admin");
        add.SetFieldValue(rec, "OperateDatetime", today.toString("yyyy-MM-dd").toStdString() + " 00:00:01");
        add.SetFieldValue(rec, "RemoteHostID", added->RemoteHostID);
        add.SetFieldValue(rec, "ChannelID", "none");
        add.SetFieldValue(rec, "Context", "play " + std::to_string(rec));
        add.SetFieldAsInteger(rec, "Kind", 0);
    }
    ASSERT_TRUE(info->SendRequest(add));
    ASSERT_EQ(add.ErrNo(), 1) << add.ErrMsg();

    auto days = TLogBrowser::SplitDays(today, QTime(0, 0), today, QTime(23, 59, 59));
    // Midnight to 23:59:59 of one date is a single piece, and days[0] is used in each query below.
    ASSERT_EQ(days.size(), 1u);
    TLogBrowser log(*info);
    ASSERT_EQ(log.QueryPage(TLogBrowser::RealPlayLog, "-1", days[0], 1), 1);
    EXPECT_EQ(log.Total(), 201);
    EXPECT_EQ(log.PageCount(), 2);
    // A full page holds 200 rows, so 201 rows leave 201 - 200 = 1 for page 2.
    EXPECT_EQ(log.Rows().size(), 200u);
    EXPECT_EQ(log.Rows()[0][2], "门口");
    EXPECT_EQ(log.Rows()[0][4], "-");
    EXPECT_TRUE(log.NextEnabled());
    EXPECT_FALSE(log.FirstEnabled());
    ASSERT_EQ(log.QueryPage(TLogBrowser::RealPlayLog, "-1", days[0], 2), 1);
    EXPECT_EQ(log.Rows().size(), 1u);
    EXPECT_EQ(log.Total(), 201);
    EXPECT_EQ(log.AllPageText(), "共201条，当前第2页（每页200条）");
    EXPECT_TRUE(log.FirstEnabled());
    EXPECT_FALSE(log.NextEnabled());
    // The playback log of the same day is empty.
    ASSERT_EQ(log.QueryPage(TLogBrowser::RePlayLog, "-1", days[0], 1), 1);
    EXPECT_EQ(log.Total(), 0);
    EXPECT_TRUE(log.Rows().empty());
    // Our own login is in the login log and in the online users.
    ASSERT_EQ(log.QueryPage(TLogBrowser::LoginLog, "admin", days[0], 1), 1);
    // Only a lower bound is checked, since the test needs just its own login to be there.
    EXPECT_GE(log.Total(), 1);
    TOnlineUsers users(*info);
    ASSERT_TRUE(users.Refresh());
    ASSERT_GE(users.Rows().size(), 1u);
    EXPECT_EQ(users.Rows()[0][0], "admin");
    EXPECT_EQ(users.Rows()[0][1], "管理员");
}
