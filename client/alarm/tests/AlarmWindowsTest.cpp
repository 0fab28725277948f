// The alarm pane and the play, deal and details windows over the stand-in
// control and service.

#include "client/alarm/tests/AlarmTestSupport.h"

#include "client/alarm/Unit_Form_AlarmDel.h"
#include "client/alarm/Unit_Form_AlarmDelEx.h"
#include "client/alarm/Unit_Form_AlarmPlay.h"
#include "client/alarm/Unit_Handler_Context_Alarm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

using namespace Client;
using namespace ClientTest;
using Client::Lib::TZorvikPack;

namespace {

using Pane = TRTVContext_Alarm;

// Reads the image index of each button in enum order, so a test can compare the whole button row
// with one vector.
std::vector<int> Images(Pane& pane) {
    std::vector<int> images;
    for (int b = 0; b < Pane::ButtonCount; ++b) images.push_back(pane.ImageOf(Pane::Button(b)));
    return images;
}

// Each case gets a fresh host and pane, because the aspect setting is read from the shared
// settings and must not mix with an earlier layout. The frame gets its size before Arrange, which
// works the video rectangle out from it.
TEST(AlarmPaneTest, VideoPanelKeepsFourToThreeWhenAsked) {
    AlarmFixture f;
    struct {
        int aspect, width, height;
        QRect video;
    } cases[] = {
        {1, 442, 333, QRect(15, 21, 412, 309)},
        {1, 206, 400, QRect(3, 134, 200, 150)},
        {0, 442, 333, QRect(3, 21, 436, 309)},
    };
    // The first case leaves 436x309 inside the 3 pixel margins and the 18 pixel tag bar: 309 * 4 /
    // 3 = 412 wide, centred at 3 + (436 - 412) / 2 = 15. The second is limited by width: 200 * 3 /
    // 4 = 150 high, centred at 21 + (376 - 150) / 2 = 134. The third has the aspect off and fills
    // the whole 436x309.
    for (auto& c : cases) {
        f.Info->IniFile.RealPlay_Is4X3Y = c.aspect;
        QWidget host;
        Pane pane(*f.Info);
        pane.BuildPanels(&host, nullptr);
        pane.Frame->setGeometry(0, 0, c.width, c.height);
        pane.Arrange(true);
        EXPECT_EQ(pane.VideoPanel->geometry(), c.video) << c.width << "x" << c.height;
        EXPECT_EQ(pane.TagBar->height(), 18);
        pane.Arrange(false);
        EXPECT_EQ(pane.TagBar->height(), 0);
    }
}

// The window lives in an inner block, so its destruction at the closing brace ends the play while
// the fixture is still there to record the stop command.
TEST(AlarmPaneTest, PlayWindowPlaysTheMainStreamAndStopsOnClose) {
    AlarmFixture f;
    {
        TForm_AlarmPlay play(*f.Info);
        // Host and channel must be set before show(), since showing the window is what starts the
        // play.
        play.HostID = "H1";
        play.ChannelID = "C2";
        play.show();
        ASSERT_EQ(f.Names(), (std::vector<std::string>{"RTV_Play"}));
        EXPECT_EQ(f.Sent[0].Value("CodeType"), "0");
        EXPECT_EQ(f.Sent[0].Value("ChannelIndex"), "2");
        // The control draws into a native window, so the command has to carry the video panel's
        // own window id as decimal text.
        EXPECT_EQ(f.Sent[0].Value("PlayWnd"), std::to_string(play.Pane().VideoPanel->winId()));
        EXPECT_EQ(play.windowTitle().toStdString(), "报警播放");
        EXPECT_TRUE(play.Pane().Play->Connected);
        // While playing, each button's image is one above its idle value, which the next test
        // shows as 0, 3, 6, 12, 15.
        EXPECT_EQ(Images(play.Pane()), (std::vector<int>{1, 4, 7, 13, 16}));
        EXPECT_EQ(play.Pane().NameLabel->text().toStdString(), "通道2");
        // Snapshot, record and sound act on the pane's play without a right check.
        play.Pane().Buttons[Pane::Record]->click();
        play.Pane().Buttons[Pane::Sound]->click();
        EXPECT_EQ(play.Pane().ImageOf(Pane::Record), Pane::kRecordingImage);
        EXPECT_EQ(play.Pane().ImageOf(Pane::Sound), Pane::kSoundOnImage);
    }
    // Only the last command is checked, so commands sent by the record and sound clicks in between
    // do not matter.
    EXPECT_EQ(f.Names().back(), "RTV_StopPlay");
}

// Two separate reasons for not playing are tried in turn, each with its own window: first a device
// kind the fixture does not know, then a channel whose live right is withheld.
TEST(AlarmPaneTest, NothingPlaysForAnUnknownKindOrWithoutTheLiveRight) {
    AlarmFixture f;
    f.Info->RemoteHostList.FindByID("H1")->ProductorID = "99";
    {
        TForm_AlarmPlay play(*f.Info);
        play.HostID = "H1";
        play.ChannelID = "C1";
        play.show();
        EXPECT_TRUE(f.Sent.empty());
        // The idle images and the empty name label show that the pane was left untouched, not
        // merely that no command went out.
        EXPECT_EQ(Images(play.Pane()), (std::vector<int>{0, 3, 6, 12, 15}));
        EXPECT_TRUE(play.Pane().NameLabel->text().isEmpty());
    }
    // The known kind is put back first, so that the missing right is the only thing left that can
    // stop the play.
    f.Info->RemoteHostList.FindByID("H1")->ProductorID = "7";
    // Only the first of the twelve flags is 0, so the refusal rests on that one right and not on a
    // channel with no rights at all.
    f.Grant("C1", "0|1|1|1|1|1|1|1|1|1|1|1");
    TForm_AlarmPlay play(*f.Info);
    play.HostID = "H1";
    play.ChannelID = "C1";
    play.show();
    EXPECT_TRUE(f.Sent.empty());
}

// Puts a separate record with the same id A7 into both the live queue and the history log, so a
// test can tell which list a deal changed. The dialog is declared after the fixture because it is
// built from the fixture's Info and must be destroyed before it.
class AlarmDealTest : public ::testing::Test {
protected:
    AlarmDealTest() {
        for (TAlarmList* list : {&f.Info->AlarmQueue, &f.Info->AlarmLog}) {
            auto alarm = std::make_unique<TAlarmObject>();
            alarm->AlarmInfoID = "A7";
            // Each list takes ownership of its own record; nothing is shared between the two.
            list->Push(std::move(alarm));
        }
        dialog.AlarmInfoID = "A7";
        dialog.KindText = "移动侦测";
        dialog.TimeText = "2026-12-17 10:00:00";
        dialog.SourceText = "通道1(大门)";
        dialog.ContentText = "有人";
        dialog.HostID = "H1";
        dialog.ChannelID = "C1";
    }
    AlarmFixture f;
    TForm_AlarmDeal dialog{*f.Info};
};

// The three rounds reuse one dialog and build on each other: the queue's record first gets status
// 2 with empty texts, then status 1 with a handler and remark, and the last round writes to the
// log only. That is why the queue's handler is still the second round's at the end.
TEST_F(AlarmDealTest, DealingStoresHandlerRemarkAndStatusInTheListItCameFrom) {
    struct {
        bool fromHistory;
        QPushButton* TForm_AlarmDeal::*button;
        int status;
        const char* dealMan;
        const char* remark;
    } cases[] = {
        {false, &TForm_AlarmDeal::RzButton_Deal, 2, "", ""},
        {false, &TForm_AlarmDeal::RzButton_Distort, 1, "张三", "风吹"},
        {true, &TForm_AlarmDeal::RzButton_Deal, 2, "李四", "已到场"},
    };
    for (auto& c : cases) {
        // Chooses the list the dialog updates: the log when true, the queue when false. It is set
        // before the button is clicked.
        dialog.FromHistory = c.fromHistory;
        dialog.show();
        EXPECT_EQ(dialog.RzEdit_AlarmResource->text().toStdString(), "通道1(大门)");
        EXPECT_TRUE(dialog.RzEdit_AlarmKind->isReadOnly());
        dialog.RzEdit_DelName->setText(QString::fromUtf8(c.dealMan));
        dialog.RzRichEdit_Commont->setPlainText(QString::fromUtf8(c.remark));
        (dialog.*c.button)->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        // The requests pile up over the rounds, so the newest one belongs to this click.
        TZorvikPack& sent = f.Service.Requests("TAlarm.UpdateAlarmInfo").back()->pack;
        EXPECT_EQ(sent.FieldByName(1, "AlarmInfoID").AsString(), "A7");
        EXPECT_EQ(sent.FieldByName(1, "DealMan").AsString(), c.dealMan);
        EXPECT_EQ(sent.FieldByName(1, "Comment").AsString(), c.remark);
        EXPECT_EQ(sent.FieldByName(1, "Status").AsInteger(), c.status);
        TAlarmList& list = c.fromHistory ? f.Info->AlarmLog : f.Info->AlarmQueue;
        // The local record must match what was sent, as the dialog updates it without reading the
        // alarm back.
        EXPECT_EQ(list.FindByID("A7")->Status, c.status);
        EXPECT_EQ(list.FindByID("A7")->DealMan, c.dealMan);
    }
    // The history's record was untouched until its own dialog.
    EXPECT_EQ(f.Info->AlarmQueue.FindByID("A7")->DealMan, "张三");
}

// The service answers with a failing code, so the dialog must report it, stay open and leave the
// local record alone.
TEST_F(AlarmDealTest, AFailureKeepsTheDialogOpenAndTheRecordAsItWas) {
    f.Service.On("TAlarm.UpdateAlarmInfo", [](TZorvikPack&, TZorvikPack&) { return 7; });
    dialog.show();
    // Starts from a known result, so the later check that it is not Accepted speaks for this
    // dialog run.
    dialog.setResult(QDialog::Rejected);
    dialog.RzButton_Distort->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(f.Prompts.Last(), "处理失败");
    // The button would have stored status 1; 0 shows that the record is written only after the
    // service agrees.
    EXPECT_EQ(f.Info->AlarmQueue.FindByID("A7")->Status, 0);
    // Closing with the title bar's button stores nothing.
    size_t sent = f.Service.Requests("TAlarm.UpdateAlarmInfo").size();
    dialog.findChild<QToolButton*>("RzBmpButton_Close")->click();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(f.Service.Requests("TAlarm.UpdateAlarmInfo").size(), sent);
}

// The play window is modal, so the click does not return until that window closes. The check and
// the closing therefore have to run inside its event loop.
TEST_F(AlarmDealTest, ExecutePlaysTheAlarmChannel) {
    dialog.show();
    bool played = false;
    // Queued before the click, as code after it would come too late. The zero timer fires once the
    // modal loop runs, notes the play state and rejects the window so that the click can return.
    QTimer::singleShot(0, [&] {
        auto* play = qobject_cast<TForm_AlarmPlay*>(QApplication::activeModalWidget());
        played = play && play->Pane().Play->Playing && play->Pane().Play->ChannelID == "C1";
        if (play) play->reject();
    });
    dialog.RzBmpButton1->click();
    // Stays false if no play window was active when the timer fired.
    EXPECT_TRUE(played);
    EXPECT_EQ(f.Names(), (std::vector<std::string>{"RTV_Play", "RTV_StopPlay"}));
}

// Three links cover the outcomes: a known type with a missing file, a known type with an existing
// file, and an unknown type with that same file. Only the second may reach OpenFile.
TEST(AlarmDetailsTest, LinksOfTheAlarmOpenWhenTheirFileIsHere) {
    AlarmFixture f;
    std::string picture = f.Home.Path() + "snap.jpg";
    // The temporary creates an empty file and closes it at the end of the statement; the file only
    // has to exist.
    QFile(QString::fromStdString(picture)).open(QIODevice::WriteOnly);
    f.Service.On("TAlarm.RetrieveAlarmInfo", [&](TZorvikPack&, TZorvikPack& answer) {
        return FakeService::AnswerRows(answer,
                                       {{{"LinkType", "1"}, {"LinkDateTime", "t1"}, {"FilePath", "/nowhere.mp4"}},
                                        {{"LinkType", "2"}, {"LinkDateTime", "t2"}, {"FilePath", picture}},
                                        {{"LinkType", "5"}, {"LinkDateTime", "t3"}, {"FilePath", picture}}});
    });
    TForm_AlarmDelEx details(*f.Info);
    details.AlarmInfoID = "A9";
    details.Comment = "备注";
    std::vector<std::pair<int, std::string>> opened;
    // Replaces the real opening, so the test records type and path and starts no outside program.
    details.OpenFile = [&](int type, const std::string& path) { opened.emplace_back(type, path); };
    details.show();
    EXPECT_EQ(f.Service.Requests("TAlarm.RetrieveAlarmInfo").back()->pack.FieldByName(1, "AlarmInfoID").AsString(),
              "A9");
    EXPECT_EQ(details.RzRichEdit_Commont->toPlainText().toStdString(), "备注");
    ASSERT_EQ(details.RzListView1->topLevelItemCount(), 3);
    std::vector<std::string> contents;
    for (int i = 0; i < 3; ++i)
        contents.push_back(details.RzListView1->topLevelItem(i)->text(TForm_AlarmDelEx::ColContent).toStdString());
    // Types 1 and 2 get a name, while type 5 is still listed but with an empty content cell.
    EXPECT_EQ(contents, (std::vector<std::string>{"录像", "抓图", ""}));
    for (int i = 0; i < 3; ++i) {
        // The double-click handler is called directly and works on the current item, so each row
        // is selected first.
        details.RzListView1->setCurrentItem(details.RzListView1->topLevelItem(i));
        details.RzListView1DblClick();
    }
    // A missing file and an unknown link type open nothing.
    EXPECT_EQ(opened, (std::vector<std::pair<int, std::string>>{{2, picture}}));
    // A failed read keeps the rows.
    f.Service.On("TAlarm.RetrieveAlarmInfo", [](TZorvikPack&, TZorvikPack&) { return 0; });
    // Reads the links again through the button; the first read came from show().
    details.RzButton1Click();
    EXPECT_EQ(details.RzListView1->topLevelItemCount(), 3);
}

}  // namespace
