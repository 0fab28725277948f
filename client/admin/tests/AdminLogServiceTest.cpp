// The log browser's paging against the real service: 201 operation-log
// rows of today give two pages of 200 and 1 row; the total comes with
// page 1 and stays for page 2.

#include "client/admin/tests/AdminServiceFixture.h"

#include "client/admin/Unit_Handler_LogBrowser.h"

#include <gtest/gtest.h>

#include <QDateTime>

using namespace Client;
using namespace ClientTest;
using Client::Lib::TZorvikPack;

using AdminLogServiceTest = AdminTest::ServiceFixture;

TEST_F(AdminLogServiceTest, PagesOfTheOperationLog) {
    // Each removal of a scene writes one operation-log row of the operator.
    for (int n = 1; n <= 201; ++n) {
        TZorvikPack remove;
        remove.SetFunNo("TScene.Remove");
        info->AddOperatorFields(remove, 1);
        remove.SetFieldValue(1, "SceneID", std::to_string(n));
        ASSERT_TRUE(info->SendRequest(remove));
        ASSERT_EQ(remove.ErrNo(), 1) << remove.ErrMsg();
    }

    QDate today = QDate::currentDate();
    auto days = TLogBrowser::SplitDays(today, QTime(0, 0), today, QTime(23, 59, 59));
    ASSERT_EQ(days.size(), 1u);
    TLogBrowser log(*info);
    ASSERT_EQ(log.QueryPage(TLogBrowser::OperationLog, "admin", days[0], 1), 1);
    EXPECT_EQ(log.Total(), 201);
    EXPECT_EQ(log.PageCount(), 2);
    ASSERT_EQ(log.Rows().size(), 200u);
    EXPECT_EQ(log.Rows()[0][0], "1");
    EXPECT_EQ(log.Rows()[0][1], "admin");
    EXPECT_TRUE(log.NextEnabled());
    EXPECT_FALSE(log.FirstEnabled());
    ASSERT_EQ(log.QueryPage(TLogBrowser::OperationLog, "admin", days[0], 2), 1);
    // The service's last page is the 200 rows that end at page x 200.
    EXPECT_EQ(log.Rows().size(), 200u);
    EXPECT_EQ(log.Total(), 201);  // the total comes with page 1 only
    EXPECT_EQ(log.AllPageText(), "共201条，当前第2页（每页200条）");
    EXPECT_TRUE(log.FirstEnabled());
    EXPECT_FALSE(log.NextEnabled());
    // Another operator has no rows that day.
    ASSERT_EQ(log.QueryPage(TLogBrowser::OperationLog, "nobody", days[0], 1), 1);
    EXPECT_EQ(log.Total(), 0);
    EXPECT_TRUE(log.Rows().empty());
    EXPECT_FALSE(log.GoEnabled() && log.NextEnabled());
}
