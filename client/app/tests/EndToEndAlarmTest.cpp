// The alarms as an operator meets them: the real service, the control with
// the simulated device, the client started as the program starts. Alarms
// come from the simulated device or, as a server program reports them, with
// the heartbeat request; what the windows do is checked in the device's
// journal and in the service's alarm log.

#include "client/alarm/Unit_Form_AlarmPlay.h"
#include "client/alarm/Unit_Form_Manage_Alarm.h"
#include "client/alarm/Unit_Handler_Context_Alarm.h"
#include "client/app/tests/EndToEndSupport.h"
#include "client/lib/ZorvikFormUIWithMsnMsg.h"
#include "client/liveview/Unit_Form_RealPlay.h"
#include "client/liveview/Unit_Handler_RTVContext.h"
#include "client/liveview/Unit_Handler_RTVContextList.h"
#include "client/widgets/Unit_Form_CheckGrid.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <fstream>
#include <map>

namespace {

using namespace Client;
using namespace ClientEndToEnd;

std::string Now(int offsetSeconds = 0) {
    return QDateTime::currentDateTime().addSecs(offsetSeconds).toString("yyyy-MM-dd HH:mm:ss").toStdString();
}

// The pop-up message reading text shows (within a few seconds).
bool Shown(const char* text) {
    return WaitFor([text] { return PoppedUp(QString::fromUtf8(text)); });
}

struct Alarm {
    std::string id;
    int channel;
    std::string kind;
    std::string time;
};

class AlarmEndToEnd : public EndToEnd {
protected:
    void SetUp() override { EndToEnd::SetUp(); }

    void AddRecorder(int channels) {
        host_ = EndToEnd::AddRecorder("仓库录像机", channels);
        channels_ = Channels(host_);
        ASSERT_EQ(channels_.size(), size_t(channels));
    }

    // An alarm task that opens the channel's alarms of kind in a live pane
    // all day, every day (the whole-day alarm template is "2").
    void LivePaneTask(const std::string& channelId, const std::string& kind) {
        std::vector<std::pair<std::string, std::string>> fields{
            {"ObjectKind", "1"},  {"ObjectID", channelId}, {"AlarmKind", kind}, {"WeekString", "1234567"},
            {"IsTextAlarm", "0"}, {"IsSoundAlarm", "0"},   {"IsScrot", "0"},    {"IsVideo", "0"},
            {"IsPTZPreset", "0"}, {"IsMessage", "0"},      {"IsRealplay", "1"}, {"RealplayModel", "0"}};
        for (const char* day : {"Time_Monday", "Time_Tuesday", "Time_Wednesday", "Time_Thursday", "Time_Friday",
                                "Time_Saturday", "Time_Sunday"})
            fields.emplace_back(day, "2");
        EXPECT_EQ(Request("TAlarmConfig.UpdateItems", fields).GetErrNo(), "1");
    }

    // Reports alarms of the recorder as a server program does.
    void Report(const std::vector<Alarm>& alarms) {
        Zorvik::CPack request, answer;
        request.SetFunNo("THeartBeat.AlarmMessage");
        int rec = 0;
        for (const Alarm& alarm : alarms) {
            ++rec;
            request.AddFieldValue("AlarmInfoID", rec, alarm.id);
            request.AddFieldValue("AlarmHostID", rec, host_);
            request.AddFieldValue("AlarmChannelIndex", rec, std::to_string(alarm.channel));
            request.AddFieldValue("AlarmKind", rec, alarm.kind);
            request.AddFieldValue("AlarmDateTime", rec, alarm.time);
            request.AddFieldValue("AlarmStatus", rec, "0");
            request.AddFieldValue("ProductorID", rec, "100");
        }
        ASSERT_TRUE(service_.Exchange(request, answer));
        ASSERT_EQ(answer.GetErrNo(), "1") << answer.GetErrMsg();
    }

    // Page 1 of the service's alarm log, every alarm of a handler ("-1": any).
    Zorvik::CPack SearchLog(const std::string& dealMan = "-1") {
        return Request("TLog.Retrieve_AlarmLog", {{"RemoteHostID", "-1"},
                                                  {"ChannelIndex", "-1"},
                                                  {"AlarmKind", "-1"},
                                                  {"Begin_Datetime", "-1"},
                                                  {"End_Datetime", "-1"},
                                                  {"Status", "-1"},
                                                  {"DealMan", dealMan},
                                                  {"OffSet", "1"}});
    }
    // The rows of that page by AlarmInfoID: "status|handler|remark".
    std::map<std::string, std::string> StoredAlarms(const std::string& dealMan = "-1") {
        Zorvik::CPack answer = SearchLog(dealMan);
        std::map<std::string, std::string> rows;
        for (int rec = 1; rec <= answer.GetRecordCount(); ++rec)
            rows[answer.GetFieldValue("AlarmInfoID", rec)] = answer.GetFieldValue("Status", rec) + "|" +
                                                             answer.GetFieldValue("DealMan", rec) + "|" +
                                                             answer.GetFieldValue("Comment", rec);
        return rows;
    }
    // The total the service counts.
    int StoredCount() { return std::atoi(SearchLog().GetErrMsg().c_str()); }

    TForm_RealPlay* Live() { return static_cast<TForm_RealPlay*>(Module(TMainLogic::RealPlay)); }
    QTableWidget* Strip() { return Find<QTableWidget>(Live(), "ctGrid_Alarm"); }
    void ShowStrip() {
        auto* button = Find<QToolButton>(Live(), "Image_Alarm");
        ASSERT_NE(button, nullptr);
        button->click();
        ASSERT_TRUE(Find<QWidget>(Live(), "RzPanel_Alarm")->isVisible());
    }
    // The strip's row whose source is channel n of the recorder; -1 when none.
    int StripRow(int n) {
        QString source = QString::fromUtf8("通道%1(仓库录像机)").arg(n);
        for (int row = 0; row < Strip()->rowCount(); ++row)
            if (Strip()->item(row, 3) && Strip()->item(row, 3)->text() == source) return row;
        return -1;
    }
    std::string StripStatus(int row) { return Strip()->item(row, 4)->text().toStdString(); }
    void StripButton(const char* name) { Find<QToolButton>(Live(), name)->click(); }

    // The live pane of the layout that plays channelId, or nullptr.
    TRTVContext* PanePlaying(const std::string& channelId) {
        TRTVContextList& panes = Live()->Panes();
        for (int i = 0; i < panes.LayoutMode && i < panes.Count(); ++i)
            if (panes.Items(i)->Play->Playing && panes.Items(i)->Play->ChannelID == channelId) return panes.Items(i);
        return nullptr;
    }
    bool Played(long long window) { return SimLog().find("PlayWnd=" + std::to_string(window)) != std::string::npos; }

    std::string host_;
    std::vector<std::string> channels_;
};

TEST_F(AlarmEndToEnd, AnAlarmOfTheSimulatedDeviceOpensItsChannelInALivePaneAndTheStripPlaysIt) {
    UseSimSettings("[Alarm]\nInterval=1\n");
    AddRecorder(1);
    LivePaneTask(channels_[0], "1");  // motion detection
    StartClient();
    ShowStrip();

    // The device raises motion and input alarms in turn; the motion alarm's
    // task plays the channel in the first free pane of the layout.
    TRTVContext* pane = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (pane = PanePlaying(channels_[0])) != nullptr; }, 20000)) << SimLog();
    EXPECT_EQ(pane, Live()->Panes().Items(0));
    EXPECT_TRUE(WaitFor([&] { return Played(pane->VideoWindow()); })) << SimLog();
    EXPECT_NE(SimLog().find("Alarm " + host_ + " 1 1 delivered"), std::string::npos);

    // The strip lists it; its play button opens the alarm window on the channel.
    int row = -1;
    ASSERT_TRUE(WaitFor([&] {
        for (row = 0; row < Strip()->rowCount(); ++row)
            if (Strip()->item(row, 2)->text() == QString::fromUtf8("移动侦测")) return true;
        return false;
    }));
    EXPECT_EQ(Strip()->item(row, 3)->text(), QString::fromUtf8("通道1(仓库录像机)"));
    EXPECT_EQ(StripStatus(row), "未处理");
    Strip()->setCurrentCell(row, 0);
    bool shown = false;
    OnModal("TForm_AlarmPlay", [&](QWidget* dialog) {
        auto* play = static_cast<TForm_AlarmPlay*>(dialog);
        long long window = static_cast<long long>(play->Pane().VideoPanel->winId());
        shown = WaitFor([&] { return Played(window); });
        TRTVContext_Alarm& alarmPane = play->Pane();
        EXPECT_TRUE(alarmPane.Play->Playing);
        // The tag buttons sit side by side, right of the channel's name.
        ASSERT_TRUE(WaitFor([&] { return !alarmPane.NameLabel->text().isEmpty(); }));
        const QRect name = alarmPane.NameLabel->geometry();
        const QRect snapshot = alarmPane.Buttons[TRTVContext_Alarm::Snapshot]->geometry();
        const QRect record = alarmPane.Buttons[TRTVContext_Alarm::Record]->geometry();
        const QRect sound = alarmPane.Buttons[TRTVContext_Alarm::Sound]->geometry();
        EXPECT_LE(name.right(), snapshot.left());
        EXPECT_EQ(record.left(), snapshot.right() + 1);
        EXPECT_EQ(sound.left(), record.right() + 1);
        EXPECT_LE(sound.right(), alarmPane.TagBar->width());
        Shoot(dialog, "alarm-play");
        static_cast<QDialog*>(dialog)->reject();
    });
    StripButton("Image_Alarm_Play");
    EXPECT_TRUE(shown) << SimLog();
}

TEST_F(AlarmEndToEnd, DealingAndFalseAlarmsFromTheStripReachTheAlarmLog) {
    AddRecorder(2);
    StartClient();
    ShowStrip();
    Report({{"E2E-1", 1, "1", Now()}, {"E2E-2", 2, "1", Now()}});
    ASSERT_TRUE(WaitFor([&] { return StripRow(1) >= 0 && StripRow(2) >= 0; }));
    ASSERT_TRUE(WaitFor([&] { return StoredAlarms().size() == 2; }));

    // 处理 on the first: the deal window stores handler, remark and status.
    Strip()->setCurrentCell(StripRow(1), 0);
    OnModal("TForm_AlarmDeal", [&](QWidget* dialog) {
        EXPECT_EQ(Find<QLineEdit>(dialog, "RzEdit_AlarmResource")->text(), QString::fromUtf8("通道1(仓库录像机)"));
        Type(dialog, "RzEdit_DelName", "张三");
        Find<QTextEdit>(dialog, "RzRichEdit_Commont")->setPlainText(QString::fromUtf8("巡查确认"));
        Shoot(dialog, "alarm-deal");
        Click(dialog, "RzButton_Deal");
    });
    StripButton("Image_Alarm_Deal");
    EXPECT_EQ(StripStatus(StripRow(1)), "处理");
    EXPECT_EQ(StoredAlarms()["E2E-1"], "2|张三|巡查确认");

    // 误报 on the second.
    Strip()->setCurrentCell(StripRow(2), 0);
    StripButton("Image_Alarm_Distort");
    EXPECT_TRUE(Shown("处理成功"));
    EXPECT_EQ(StripStatus(StripRow(2)), "误报");
    EXPECT_EQ(StoredAlarms()["E2E-2"], "1||");

    // Once the log no longer holds the first alarm, neither 误报 nor the deal
    // window reports it as dealt with; the window stays open.
    ASSERT_EQ(Request("TLog.Remove_AlarmLog", {{"Begin_Datetime", "-1"},
                                               {"End_Datetime", "-1"},
                                               {"AlarmKind", "-1"},
                                               {"RemoteHostID", "-1"},
                                               {"RemoteChannelID", channels_[0]}})
                  .GetErrNo(),
              "1");
    Strip()->setCurrentCell(StripRow(1), 0);
    StripButton("Image_Alarm_Distort");
    EXPECT_TRUE(Shown("处理失败"));
    EXPECT_EQ(StripStatus(StripRow(1)), "处理");
    bool stayedOpen = false;
    OnModal("TForm_AlarmDeal", [&](QWidget* dialog) {
        Click(dialog, "RzButton_Deal");
        stayedOpen = dialog->isVisible() && Shown("处理失败");
        Click(dialog, "RzButton_Cancel");
    });
    StripButton("Image_Alarm_Deal");
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(StoredAlarms().count("E2E-1"), 0u);
}

TEST_F(AlarmEndToEnd, TheHistoryPagePagesAlarmsSetsSeveralAtOnceAndOutlivesAStoppedService) {
    constexpr int kAlarms = 450;
    AddRecorder(1);
    std::vector<Alarm> alarms;
    for (int n = 0; n < kAlarms; ++n)
        alarms.push_back({"H" + std::to_string(1000 + n), 1, n % 2 ? "1" : "2", Now(-600 + n)});
    Report(alarms);
    // The service writes its alarm log on a thread of its own.
    ASSERT_TRUE(WaitFor([&] { return StoredCount() == kAlarms; }, 20000)) << StoredCount();
    StartClient();

    Click(Main(), "Image_Manage");
    Click(Module(TMainLogic::Manage), "Image_Alarm");
    auto* page = Module(TMainLogic::Manage)->findChild<TForm_Manage_Alarm*>("TForm_Manage_Alarm");
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->isVisible());
    // From yesterday, so that a run just after midnight finds them too.
    page->RzDateTimePicker_StartDate->setDate(QDate::currentDate().addDays(-1));
    Click(page, "RzBmpButton_Search");
    EXPECT_EQ(page->RzLabel_AllPage->text().toStdString(), "共450条，当前第1页（每页200条）");
    EXPECT_EQ(page->ctGrid->rowCount(), 200);
    EXPECT_FALSE(page->RzLabel_FirstPage->isEnabled());
    EXPECT_FALSE(page->RzLabel_UpPage->isEnabled());
    EXPECT_TRUE(page->RzLabel_DownPage->isEnabled());
    EXPECT_TRUE(page->RzLabel_LastPage->isEnabled());
    EXPECT_EQ(page->ctGrid->Cell(0, TForm_Manage_Alarm::ColHost), "仓库录像机");
    EXPECT_EQ(page->ctGrid->Cell(0, TForm_Manage_Alarm::ColChannel), "通道1");
    Click(page, "RzLabel_LastPage");
    EXPECT_EQ(page->RzLabel_AllPage->text().toStdString(), "共450条，当前第3页（每页200条）");
    // The last page shows its own 50 alarms, newest first, none of page 2's.
    ASSERT_EQ(page->ctGrid->rowCount(), 50);
    for (int row = 0; row < 50; ++row)
        EXPECT_EQ(page->ctGrid->ItemID(row), "H" + std::to_string(1000 + kAlarms - 1 - row)) << row;
    EXPECT_FALSE(page->RzLabel_DownPage->isEnabled());
    EXPECT_FALSE(page->RzLabel_LastPage->isEnabled());
    EXPECT_TRUE(page->RzLabel_UpPage->isEnabled());
    Type(page, "RzNumericEdit_Page", "2");
    Click(page, "RzLabel_GOTO");
    EXPECT_EQ(page->RzLabel_AllPage->text().toStdString(), "共450条，当前第2页（每页200条）");

    // Two checked rows refuse the deal window; one is dealt with through it.
    emit page->ctGrid->cellClicked(0, TForm_Manage_Alarm::ColCheck);
    emit page->ctGrid->cellClicked(1, TForm_Manage_Alarm::ColCheck);
    Click(page, "RzBmpButton_Deal");
    EXPECT_TRUE(Shown("请不要选择多条报警记录"));
    emit page->ctGrid->cellClicked(1, TForm_Manage_Alarm::ColCheck);
    auto rowId = [&](int row) { return page->ctGrid->ItemID(row); };
    const std::string ids[] = {rowId(0), rowId(1), rowId(2)};
    OnModal("TForm_AlarmDeal", [](QWidget* dialog) {
        Type(dialog, "RzEdit_DelName", "李四");
        Find<QTextEdit>(dialog, "RzRichEdit_Commont")->setPlainText(QString::fromUtf8("已复核"));
        Click(dialog, "RzButton_Deal");
    });
    Click(page, "RzBmpButton_Deal");
    EXPECT_EQ(page->ctGrid->Cell(0, TForm_Manage_Alarm::ColStatus), "处理");
    EXPECT_EQ(page->ctGrid->Cell(0, TForm_Manage_Alarm::ColDealMan), "李四");

    // Three rows set to 误报 at once; the dealt one keeps handler and remark.
    emit page->ctGrid->cellClicked(1, TForm_Manage_Alarm::ColCheck);
    emit page->ctGrid->cellClicked(2, TForm_Manage_Alarm::ColCheck);
    page->findChild<QAction*>("N21")->trigger();
    EXPECT_TRUE(Shown("处理成功"));
    for (int row = 0; row < 3; ++row) EXPECT_EQ(page->ctGrid->Cell(row, TForm_Manage_Alarm::ColStatus), "误报");
    EXPECT_EQ(page->ctGrid->Cell(3, TForm_Manage_Alarm::ColStatus), "未处理");
    std::map<std::string, std::string> stored = StoredAlarms("李四");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[ids[0]], "1|李四|已复核");
    Shoot(page, "alarm-history");

    // The status filter finds the three.
    page->RzComboBox_State->setCurrentIndex(2);  // 误报
    Click(page, "RzBmpButton_Search");
    EXPECT_EQ(page->RzLabel_AllPage->text().toStdString(), "共3条，当前第1页（每页200条）");
    std::vector<std::string> found;
    for (int row = 0; row < page->ctGrid->rowCount(); ++row) found.push_back(rowId(row));
    std::sort(found.begin(), found.end());
    std::vector<std::string> expected(std::begin(ids), std::end(ids));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);

    // The service stops during a search: "取日志失败", and the page keeps its
    // rows, labels and windows.
    page->RzComboBox_State->setCurrentIndex(0);
    Click(page, "RzBmpButton_Search");
    ASSERT_EQ(page->ctGrid->rowCount(), 200);
    ASSERT_EQ(service_.Stop(), 0);
    Click(page, "RzLabel_DownPage");
    EXPECT_TRUE(Shown("取日志失败"));
    EXPECT_EQ(page->RzLabel_AllPage->text().toStdString(), "共450条，当前第1页（每页200条）");
    ASSERT_EQ(page->ctGrid->rowCount(), 200);
    Click(page, "RzBmpButton_Filter");  // the rows still reach their records
    EXPECT_LT(page->ctGrid->rowCount(), 200);
    Click(page, "RzBmpButton_Filter");
    EXPECT_EQ(page->ctGrid->rowCount(), 200);
    bool dealOpened = false;
    OnModal("TForm_AlarmDeal", [&](QWidget* dialog) {
        dealOpened = true;
        Click(dialog, "RzButton_Cancel");
    });
    emit page->ctGrid->cellClicked(5, TForm_Manage_Alarm::ColCheck);
    Click(page, "RzBmpButton_Deal");
    EXPECT_TRUE(dealOpened);
}

// A recording linked to an alarm that the device cannot play (here a file
// that holds no stream) is told to the operator instead of a black window.
TEST_F(AlarmEndToEnd, ARecordingOfAnAlarmThatTheDeviceCannotPlayIsToldToTheOperator) {
    AddRecorder(1);
    Report({{"R1000", 1, "1", Now(-60)}});
    ASSERT_TRUE(WaitFor([&] { return StoredCount() == 1; }, 20000));
    const std::string recording = Home() + "/报警录像.mp4";
    std::ofstream(recording) << "no stream in here";
    EXPECT_EQ(Request("TAlarm.Deal", {{"AlarmInfoID", "R1000"},
                                      {"LinkDateTime", Now(-59)},
                                      {"LinkType", "1"},
                                      {"LinkContext", ""},
                                      {"FilePath", recording},
                                      {"MsgContext", ""},
                                      {"MsgContact", ""}})
                  .GetErrNo(),
              "1");
    StartClient();
    Click(Main(), "Image_Manage");
    Click(Module(TMainLogic::Manage), "Image_Alarm");
    auto* page = Module(TMainLogic::Manage)->findChild<TForm_Manage_Alarm*>("TForm_Manage_Alarm");
    ASSERT_NE(page, nullptr);
    page->RzDateTimePicker_StartDate->setDate(QDate::currentDate().addDays(-1));
    Click(page, "RzBmpButton_Search");
    ASSERT_EQ(page->ctGrid->rowCount(), 1);

    bool told = false;
    OnModal(
        "TForm_AlarmDelEx",
        [&](QWidget* details) {
            auto* links = Find<QTreeWidget>(details, "RzListView1");
            ASSERT_NE(links, nullptr);
            EXPECT_TRUE(WaitFor([&] { return links->topLevelItemCount() == 1; }));
            OnModal(
                "TForm_AlarmDel_Record",
                [&](QWidget* record) {
                    QWidget* popUp = nullptr;
                    told = WaitFor([&] { return (popUp = PopUp(QString::fromUtf8("录像无法播放"))) != nullptr; });
                    using Client::Lib::TZorvikFormUIWithMsnMsg;
                    if (told) {
                        EXPECT_EQ(static_cast<TZorvikFormUIWithMsnMsg*>(popUp)->Kind(),
                                  TZorvikFormUIWithMsnMsg::kError);
                    }
                    qobject_cast<QDialog*>(record)->reject();
                },
                10000, true);
            links->setCurrentItem(links->topLevelItem(0));
            emit links->itemDoubleClicked(links->topLevelItem(0), 0);
            qobject_cast<QDialog*>(details)->reject();
        },
        10000, true);
    page->ctGrid->setCurrentCell(0, TForm_Manage_Alarm::ColHost);
    emit page->ctGrid->cellDoubleClicked(0, TForm_Manage_Alarm::ColHost);
    EXPECT_TRUE(told);
    EXPECT_TRUE(SimSent("VOD_Play", {"FileName=" + recording})) << SimLog();
}

}  // namespace
