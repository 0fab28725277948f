// The management pages' logic: log days and paging, online users, the state
// page's texts and rows.

#include "client/admin/tests/AdminTestSupport.h"

#include "client/admin/Unit_Handler_HealthText.h"
#include "client/admin/Unit_Handler_LogBrowser.h"
#include "client/admin/Unit_Handler_OnlineUsers.h"

#include <gtest/gtest.h>

using namespace Client;
using namespace ClientTest;
using namespace AdminTest;
using Client::Lib::TZorvikPack;

// SplitDays cuts a date range into one entry per calendar day. The first entry keeps the start
// time, the last keeps the end time, and a day in between runs from 00:00:00 to 23:59:59. A range
// inside one day gives a single entry with both times, and an end date before the start date gives
// no entry.
TEST(LogBrowserTest, RangeSplitsIntoDays) {
    auto days = TLogBrowser::SplitDays(QDate(2010, 1, 12), QTime(8, 30), QDate(2010, 1, 14), QTime(17, 0));
    ASSERT_EQ(days.size(), 3u);
    EXPECT_EQ(days[0].Begin, "2010-01-12 08:30:00");
    EXPECT_EQ(days[0].End, "2010-01-12 23:59:59");
    EXPECT_EQ(days[1].Begin, "2010-01-13 00:00:00");
    EXPECT_EQ(days[1].End, "2010-01-13 23:59:59");
    EXPECT_EQ(days[2].Begin, "2010-01-14 00:00:00");
    EXPECT_EQ(days[2].End, "2010-01-14 17:00:00");
    auto one = TLogBrowser::SplitDays(QDate(2010, 1, 12), QTime(8, 0), QDate(2010, 1, 12), QTime(9, 0));
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].End, "2010-01-12 09:00:00");
    EXPECT_TRUE(TLogBrowser::SplitDays(QDate(2010, 1, 13), QTime(0, 0), QDate(2010, 1, 12), QTime(0, 0)).empty());
    // The page count rounds up at 200 rows a page: 200 rows fill one page, row 201 opens a second,
    // and no rows means no pages. The first element has to name std::pair, because bare braces
    // alone give the list no type to deduce.
    for (auto [total, pages] : {std::pair{0, 0}, {200, 1}, {201, 2}}) EXPECT_EQ(TLogBrowser::PageCountOf(total), pages);
}

class PagesTest : public ::testing::Test {
protected:
    void SetUp() override { info = MakeInfo(home, service.Port()); }
    // Members are destroyed in reverse order, so info goes before the home folder and the service
    // it was built from. Keep info declared after both.
    FakeService service;
    TempHome home;
    std::unique_ptr<TPublicInfo> info;
    RecordedPrompts prompts;
};

TEST_F(PagesTest, VideoLogShowsUnknownRecordersAsDashAndCountsFromTheLastRecord) {
    // Only recorder 1 and its channel C1 are known locally. Recorder 9 and the channels C8 and C9
    // of the answer are unknown on purpose.
    AddHost(*info, "1", "B1", 1);
    AddChannel(*info, "C1", "1", 1);
    service.On("TLog.Retrieve_RealVideoPlayLog", [](TZorvikPack& request, TZorvikPack& a) {
        const char* hosts[] = {"1", "9", "1"};
        const char* channels[] = {"C1", "C9", "C8"};
        for (int rec = 1; rec <= 3; ++rec) {
            a.SetFieldValue(rec, "Code", "u" + std::to_string(rec));
            a.SetFieldValue(rec, "RemoteHostID", hosts[rec - 1]);
            a.SetFieldValue(rec, "ChannelID", channels[rec - 1]);
            a.SetFieldValue(rec, "OperateDatetime", "t");
            // The request's Kind is echoed in Context, so the "1" that closes each expected row
            // shows which kind was asked for.
            a.SetFieldValue(rec, "Context", request.FieldByName(1, "Kind").AsString());
        }
        return 1;
    });
    TLogBrowser log(*info);
    TLogBrowser::Day day{"d", "2010-01-12 00:00:00", "2010-01-12 23:59:59"};
    ASSERT_EQ(log.QueryPage(TLogBrowser::RePlayLog, "-1", day, 1), 1);
    ASSERT_EQ(log.Rows().size(), 3u);
    // Rows run backwards through the answer: record 3 (u3) becomes row "1". Its recorder is known
    // but channel C8 is not, so only the channel is a dash. Record 2 names an unknown recorder and
    // loses name, address and channel.
    EXPECT_EQ(log.Rows()[0], (TLogBrowser::Row{"1", "u3", "主机1", "10.0.0.1", "-", "t", "1"}));
    EXPECT_EQ(log.Rows()[1], (TLogBrowser::Row{"2", "u2", "-", "-", "-", "t", "1"}));
    EXPECT_EQ(log.Rows()[2][4], "通道C1");
    // The stand-in gives no total; the real service is asked in the log service test.
    EXPECT_EQ(log.AllPageText(), "共0条，当前第1页（每页200条）");
    EXPECT_FALSE(log.FirstEnabled());
    EXPECT_FALSE(log.NextEnabled());
    auto sent = service.Requests("TLog.Retrieve_RealVideoPlayLog");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->pack.FieldByName(1, "OffSet").AsString(), "1");
    // The "-1" given to QueryPage as the object goes out unchanged as RemoteHostID.
    EXPECT_EQ(sent[0]->pack.FieldByName(1, "RemoteHostID").AsString(), "-1");
}

TEST_F(PagesTest, FailedLogQueryKeepsRowsAndTotal) {
    // Captured by reference, so the same handler can succeed first and fail later.
    int answer = 1;
    service.On("TLog.Retrieve_LoginLog", [&](TZorvikPack&, TZorvikPack& a) {
        a.SetFieldValue(1, "Code", "x");
        return answer;
    });
    TLogBrowser log(*info);
    TLogBrowser::Day day{"d", "a", "b"};
    ASSERT_EQ(log.QueryPage(TLogBrowser::LoginLog, "admin", day, 1), 1);
    // One row arrived but the total stays 0, so it is not counted from the rows. A jump to page 9
    // is then held to page 1.
    EXPECT_EQ(log.Total(), 0);
    EXPECT_EQ(log.GoTarget(9), 1);
    answer = 23;
    EXPECT_EQ(log.QueryPage(TLogBrowser::LoginLog, "admin", day, 2), 0);
    EXPECT_EQ(log.Page(), 2);  // asked for, while the rows stay
    EXPECT_EQ(log.Rows().size(), 1u);
}

TEST_F(PagesTest, OnlineUsersRefreshSkipsWhileSwitchingAndAfterStop) {
    service.On("TMonitor.Retrieve_OnlineUser", [](TZorvikPack&, TZorvikPack& a) {
        a.SetFieldValue(1, "Code", "admin");
        a.SetFieldValue(1, "IsAdmin", "1");
        a.SetFieldValue(1, "Login_IPAddress", "127.0.0.1");
        a.SetFieldValue(1, "Login_Datetime", "2026-01-01 08:00:00");
        return 1;
    });
    TOnlineUsers users(*info);
    // The flag is read on each refresh. While it is set nothing is sent, which is why one request
    // is counted below after two calls.
    info->ModuleSwitching = true;
    EXPECT_FALSE(users.Refresh());
    info->ModuleSwitching = false;
    ASSERT_TRUE(users.Refresh());
    ASSERT_EQ(users.Rows().size(), 1u);
    EXPECT_EQ(users.Rows()[0], (TOnlineUsers::Row{"admin", "管理员", "127.0.0.1", "2026-01-01 08:00:00"}));
    auto sent = service.Requests("TMonitor.Retrieve_OnlineUser");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->pack.FieldByName(1, "Code").AsString(), "admin");
    users.Stop();
    // After Stop a refresh returns false and the request count stays at 1.
    EXPECT_FALSE(users.Refresh());
    EXPECT_EQ(service.Requests("TMonitor.Retrieve_OnlineUser").size(), 1u);
}

// Disk text is read in groups of four: drive, total MB, free MB and state, where "0" is normal and
// "1_bad" is not. Sizes from 1024 MB are cut to whole GB, so 2047 shows as 1GB and 3000 as 2GB. In
// a later group the drive is what follows the underscore: "1_E" gives E.
TEST(HealthTextTest, DiskAndDriveTexts) {
    EXPECT_EQ(THealthText::DiskText("C|500|200|0"), "硬盘C(正常 总空间：500MB 剩余：200MB)");
    EXPECT_EQ(THealthText::DiskText("D|2047|3000|1_bad|1_E|1|1|0"),
              "硬盘D(异常 总空间：1GB 剩余：2GB)|硬盘E(正常 总空间：1MB 剩余：1MB)");
    EXPECT_EQ(THealthText::DiskText(""), "无硬盘信息");
    struct Case {
        int64_t bytes;
        const char* text;
    } drives[] = {{1048576, "1.00MB"}, {1048575, "1024.00KB"}, {-1, "-0.00KB"}, {1073741824LL * 3 / 2, "1.50GB"}};
    // The unit is chosen before rounding: 1048575 bytes is still below one MB, so it is shown in
    // KB and rounds up to 1024.00. A value of -1 keeps its sign although it rounds to zero.
    for (const Case& c : drives) EXPECT_EQ(THealthText::DriveSizeText(c.bytes), c.text) << c.bytes;
    EXPECT_EQ(THealthText::RateOf("512kbps"), 512);
    EXPECT_EQ(THealthText::RateOf("kbps"), 0);
    EXPECT_EQ(THealthText::RateOf("xkbps"), 0);
}

TEST_F(PagesTest, StateRowsShareAddressAndModelAndDropGoneRecorders) {
    TZorvikPack kinds;
    kinds.SetFieldValue(1, "DeviceID", "1");
    kinds.SetFieldValue(1, "DeviceName", "模拟");
    info->DDKList.LoadFromText(kinds.GetText());
    AddBranch(*info, "B1", "总部", "-1");
    TRemoteHost* a = AddHost(*info, "1", "B1", 1);
    TRemoteHost* b = AddHost(*info, "2", "B7", 1);
    // The second recorder now has the address and model of the first, so the two share one row.
    // That row keeps the first one's branch and name and shows the second one's disks.
    b->RemoteIP = a->RemoteIP;
    b->MaintainStatus = 1;
    b->DiskInfo = "C|500|200|0";
    TRemoteHost* c = AddHost(*info, "3", "B7", 1);
    // No model 77 is loaded and branch B7 does not exist, so this recorder's row shows "未知" in
    // both columns.
    c->ProductorID = "77";
    std::vector<std::vector<std::string>> rows;
    THealthText::RefreshHosts(*info, rows);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"总部", "主机1", "10.0.0.1", "模拟", "在线",
                                                 "硬盘C(正常 总空间：500MB 剩余：200MB)"}));
    EXPECT_EQ(rows[1][0], "未知");
    EXPECT_EQ(rows[1][3], "未知");
    // The recorder is matched by its address in memory. Once it is removed, c must not be read
    // again. The refresh reuses the same rows vector, which has to shrink from 2 to 1.
    info->RemoteHostList.RemoveIf([c](const TRemoteHost& h) { return &h == c; });
    THealthText::RefreshHosts(*info, rows);
    EXPECT_EQ(rows.size(), 1u);
}
