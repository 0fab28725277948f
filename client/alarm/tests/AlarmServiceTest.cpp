// The alarm history page and the deal dialog against the real service: 450
// alarms reported with the heartbeat request, paged 200 at a time, the last
// page showing only its own 50; three rows set at once keep their handlers
// and remarks; a dealt alarm keeps its status, handler and remark; a search
// while the service is down fails with "取日志失败" and leaves the page
// usable.

#include "client/alarm/tests/AlarmTestSupport.h"

#include "client/alarm/Unit_Form_AlarmDel.h"
#include "client/alarm/Unit_Form_Manage_Alarm.h"
#include "client/widgets/Unit_Form_CheckGrid.h"
#include "service/tests/ServiceProcess.h"

#include <gtest/gtest.h>

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimeEdit>

#include <cstdio>

using namespace Client;
using namespace ClientTest;
using Client::Lib::TZorvikPack;

namespace {

constexpr int kAlarms = 450;

// Alarm n at 2026-01-05 10:00:00 plus n seconds, on channel 1 of H1.
bool Report(TPublicInfo& info, int from, int to) {
    TZorvikPack pack;
    pack.SetFunNo("THeartBeat.AlarmMessage");
    for (int n = from, rec = 1; n <= to; ++n, ++rec) {
        char time[32];
        std::snprintf(time, sizeof time, "2026-01-05 10:%02d:%02d", n / 60, n % 60);
        pack.SetFieldValue(rec, "AlarmInfoID", "A" + std::to_string(n));
        pack.SetFieldValue(rec, "AlarmHostID", "H1");
        pack.SetFieldValue(rec, "AlarmChannelIndex", "1");
        pack.SetFieldValue(rec, "AlarmKind", "3");
        pack.SetFieldValue(rec, "AlarmDateTime", time);
        pack.SetFieldValue(rec, "AlarmStatus", "0");
        pack.SetFieldValue(rec, "ProductorID", "7");
    }
    return info.SendRequest(pack) && pack.Succeeded();
}

TEST(AlarmServiceTest, HistoryPagesDealingAndAStoppedService) {
    CServiceProcess service;
    // The user requests' sessions are another area's; this test asks as an old peer.
    service.SetSetting("AccessCheck", "0");
    ASSERT_TRUE(service.Start());
    AlarmFixture f;
    f.Info->SetServer("127.0.0.1", service.Port(), 5);
    ASSERT_TRUE(Report(*f.Info, 1, kAlarms));

    TForm_Manage_Alarm page(*f.Info);
    page.RunWaiting = [](const std::function<void()>& proc) { proc(); };
    page.show();
    page.RzDateTimePicker_StartDate->setDate(QDate(2026, 1, 5));
    page.RzDateTimePicker_EndDate->setDate(QDate(2026, 1, 5));
    page.RzDateTimePicker_EndTime->setTime(QTime(23, 59, 59));
    // The service writes the alarm log on its own thread.
    ASSERT_TRUE(WaitFor(
        [&] {
            page.RzBmpButton_Search->click();
            return page.RzLabel_AllPage->text().startsWith(QString::fromUtf8("共450条"));
        },
        20000))
        << page.RzLabel_AllPage->text().toStdString();
    EXPECT_EQ(page.ctGrid->rowCount(), 200);
    EXPECT_TRUE(page.RzLabel_LastPage->isEnabled());
    page.RzLabel_LastPage->click();
    EXPECT_EQ(page.RzLabel_AllPage->text().toStdString(), "共450条，当前第3页（每页200条）");
    // The service answers the last page with the 200 newest alarms; the page
    // shows only its own 50, newest first: alarms 450 down to 401.
    ASSERT_EQ(page.ctGrid->rowCount(), 50);
    ASSERT_EQ(f.Info->AlarmLog.Count(), 50);
    for (int row = 0; row < 50; ++row) EXPECT_EQ(page.ctGrid->ItemID(row), "A" + std::to_string(450 - row));
    EXPECT_FALSE(page.RzLabel_DownPage->isEnabled());
    EXPECT_EQ(page.ctGrid->Cell(0, TForm_Manage_Alarm::ColChannel), "通道1");

    // One row dealt with through the dialog: status, handler and remark stay.
    page.ctGrid->SetChecked(0, true);
    std::string dealt = page.ctGrid->ItemID(0);
    page.ExecDeal = [](TForm_AlarmDeal& dialog) {
        dialog.RzEdit_DelName->setText("张三");
        dialog.RzRichEdit_Commont->setPlainText("巡查确认");
        dialog.RzButton_Deal->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    };
    page.RzBmpButton_Deal->click();
    EXPECT_EQ(page.ctGrid->Cell(0, TForm_Manage_Alarm::ColStatus), "处理");
    // Three rows at once, the dealt one among them, in one request.
    for (int row : {1, 2}) page.ctGrid->SetChecked(row, true);
    page.N21Click();
    EXPECT_EQ(f.Prompts.Last(), "处理成功");

    page.RzComboBox_DelName->setEditText("张三");
    page.RzBmpButton_Search->click();
    ASSERT_EQ(page.ctGrid->rowCount(), 1);
    TAlarmObject* stored = f.Info->AlarmLog.FindByID(page.ctGrid->ItemID(0));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->AlarmInfoID, dealt);
    EXPECT_EQ(stored->Status, 1);
    EXPECT_EQ(stored->Comment, "巡查确认");
    page.RzComboBox_DelName->setEditText("");
    page.RzComboBox_State->setCurrentIndex(2);  // 误报
    page.RzBmpButton_Search->click();
    EXPECT_EQ(page.RzLabel_AllPage->text().toStdString(), "共3条，当前第1页（每页200条）");

    // The service goes away during the next search.
    page.RzComboBox_State->setCurrentIndex(0);
    page.RzBmpButton_Search->click();
    ASSERT_EQ(page.ctGrid->rowCount(), 200);
    service.Stop();
    f.Info->RequestSeconds = 1;
    page.RzLabel_DownPage->click();
    EXPECT_EQ(f.Prompts.Last(), "取日志失败");
    EXPECT_EQ(page.RzLabel_AllPage->text().toStdString(), "共450条，当前第1页（每页200条）");
    ASSERT_EQ(page.ctGrid->rowCount(), 200);
    page.RzBmpButton_Filter->click();  // the rows still reach their records
    EXPECT_EQ(page.ctGrid->rowCount(), 200 / 30 + 1);
    ASSERT_TRUE(service.Start());
    f.Info->SetServer("127.0.0.1", service.Port(), 5);
    page.RzBmpButton_Search->click();
    EXPECT_EQ(page.ctGrid->rowCount(), 200);
}

}  // namespace
