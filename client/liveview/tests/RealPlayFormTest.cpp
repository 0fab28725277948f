// The live-view window driven offscreen through its object names.

#include "client/liveview/tests/LiveViewSupport.h"

#include "client/liveview/Unit_Form_RealPlay.h"
#include "client/liveview/Unit_Handler_RTVContext.h"

#include <QComboBox>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace Client;
using namespace ClientTest;

namespace {

class RealPlayFormTest : public ::testing::Test {
protected:
    RealPlayFormTest() {
        f.PlaceInBranch();
        form = std::make_unique<TForm_RealPlay>(*f.Info);
        form->show();
    }
    ~RealPlayFormTest() override { form.reset(); }

    LiveFixture f;
    std::unique_ptr<TForm_RealPlay> form;
};

TEST_F(RealPlayFormTest, LayoutButtonsLayThePanesOut) {
    for (int n : TRTVContextList::kLayouts) {
        auto* button = form->findChild<QToolButton*>(QString("Image_Screen%1").arg(n));
        ASSERT_NE(button, nullptr) << n;
        button->click();
        EXPECT_EQ(form->Panes().LayoutMode, n);
        auto* area = form->findChild<QWidget*>("RzPanel_RTV");
        QRect first = TRTVContextList::LayoutRects(n, area->width(), area->height())[0];
        EXPECT_EQ(form->Panes().Items(0)->Frame->geometry(), first) << n;
    }
}

TEST_F(RealPlayFormTest, TreeHoldsBranchRecorderAndChannelsAndPlaysANode) {
    auto* tree = form->findChild<QTreeWidget*>("RzTreeView_Remote");
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* host = tree->topLevelItem(0)->child(0);
    ASSERT_EQ(host->childCount(), 4);
    form->SetLayout(4);
    form->Panes().SelectPane(2);
    form->TreeDoubleClick(host->child(1));
    EXPECT_EQ(form->Panes().Items(2)->Play->ChannelID, "C2");
    EXPECT_EQ(form->Panes().SelectedIndex, 3);
    form->SignalTick();
    EXPECT_EQ(form->Panes().Items(2)->NameLabel->text(), QString::fromUtf8("通道2"));
    // The close button of the tag bar stops it again.
    form->Panes().Items(2)->CloseButton->click();
    EXPECT_FALSE(form->Panes().Items(2)->Play->Playing);
}

TEST_F(RealPlayFormTest, SearchByInitialsSelectsTheNode) {
    auto* search = form->findChild<QComboBox*>("RzComboBox_Search");
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(form->Search("td3"), 1);
    EXPECT_EQ(search->itemText(0), QString::fromUtf8("通道3"));
    form->ChooseSearchItem(0);
    auto* tree = form->findChild<QTreeWidget*>("RzTreeView_Remote");
    EXPECT_EQ(tree->currentItem()->text(0), QString::fromUtf8("通道3"));
    EXPECT_TRUE(tree->currentItem()->parent()->isExpanded());
    EXPECT_EQ(form->Search("zj"), 1);
}

}  // namespace

#include <QAction>
#include <QMenu>

namespace {

class PaneMenuTest : public RealPlayFormTest {
protected:
    QAction* Item(const char* name) { return form->PaneMenu()->findChild<QAction*>(name); }
    TRTVContext& Pane(int i) { return *form->Panes().Items(i); }
    void PlayConnected(int i, const char* channel) {
        form->Panes().SelectPane(i);
        Pane(i).PlayChannel("H1", channel);
        Pane(i).Play->Connected = true;
    }
};

TEST_F(PaneMenuTest, IdlePaneEnablesOnlyTheGeneralItems) {
    form->SetLayout(4);
    form->Panes().SelectPane(1);
    form->PreparePaneMenu();
    struct Case {
        const char* name;
        bool enabled;
    } cases[] = {
        {"Menu_Picture", false}, {"Menu_RecordToLocal", false}, {"Menu_Close", false},       {"Menu_CloseAll", true},
        {"Menu_Tag", true},      {"Menu_TagAll", true},         {"Menu_AllFullScreen", true}};
    for (auto& c : cases) {
        ASSERT_NE(Item(c.name), nullptr) << c.name;
        EXPECT_EQ(Item(c.name)->isEnabled(), c.enabled) << c.name;
    }
    EXPECT_FALSE(Item("Menu_StopScroll")->isVisible());
    EXPECT_EQ(Item("Menu_TagAll")->text(), QString::fromUtf8("隐藏所有标题框"));
}

TEST_F(PaneMenuTest, PlayingPaneCaptionsFollowItsState) {
    form->SetLayout(4);
    PlayConnected(0, "C1");
    Pane(0).Play->Record("");
    form->PreparePaneMenu();
    EXPECT_TRUE(Item("Menu_Picture")->isEnabled());
    EXPECT_EQ(Item("Menu_RecordToLocal")->text(), QString::fromUtf8("停止录像到本地"));
    EXPECT_EQ(Item("Menu_ChangeCodeType")->text(), QString::fromUtf8("切换到子码流"));
}

TEST_F(PaneMenuTest, TourPaneShowsStopTourAlone) {
    form->SetLayout(4);
    auto group = std::make_unique<TPreviewGroup>();
    group->PreviewGroupID = "G1";
    group->Intervals = 10;
    f.Info->PreviewGroupList.Append(std::move(group));
    form->StartTour("G1", {2}, false);
    form->Panes().SelectPane(2);
    form->PreparePaneMenu();
    EXPECT_TRUE(Item("Menu_StopScroll")->isVisible());
    EXPECT_FALSE(Item("Menu_Close")->isVisible());
    Item("Menu_StopScroll")->trigger();
    EXPECT_FALSE(Pane(2).Play->InTour);
    EXPECT_FALSE(form->Tours().Find("G1")->Touring);
}

TEST_F(PaneMenuTest, CloseOnARecordingPaneAsksFirst) {
    form->SetLayout(4);
    PlayConnected(0, "C1");
    Pane(0).Play->Record("");
    std::vector<std::string> asked;
    bool answer = false;
    form->Ask = [&](const std::string& title, const std::string& text) {
        asked.push_back(title + "|" + text);
        return answer;
    };
    Item("Menu_Close")->trigger();
    EXPECT_TRUE(Pane(0).Play->Playing && Pane(0).Play->Recording);
    Item("Menu_ChangeCodeType")->trigger();
    EXPECT_EQ(Pane(0).Play->CodeType, 0);
    EXPECT_EQ(asked, (std::vector<std::string>{"|通道正在录像，关闭播放将关闭录像",
                                               "码流切换|此操作会关闭录像，\r\n是否继续？"}));
    answer = true;
    Item("Menu_ChangeCodeType")->trigger();
    EXPECT_EQ(Pane(0).Play->CodeType, 1);
    Item("Menu_Close")->trigger();
    EXPECT_FALSE(Pane(0).Play->Playing);
}

TEST_F(PaneMenuTest, HotKeys) {
    form->SetLayout(4);
    PlayConnected(0, "C1");
    f.Sent.clear();
    EXPECT_TRUE(form->HotKeyDown(Qt::Key_Left, Qt::NoModifier));
    EXPECT_TRUE(form->HotKeyUp(Qt::Key_Left));
    ASSERT_EQ(f.Names(), (std::vector<std::string>{"RTV_PTZTurn", "RTV_PTZTurn"}));
    EXPECT_EQ(f.Sent[0].Value("PTZKind"), "2");
    EXPECT_EQ(f.Sent[1].Value("PTZState"), "1");
    EXPECT_TRUE(form->HotKeyDown(Qt::Key_5, Qt::ControlModifier));
    EXPECT_EQ(form->Panes().LayoutMode, 9);
    EXPECT_FALSE(form->HotKeyDown(Qt::Key_5, Qt::NoModifier));
    EXPECT_TRUE(form->HotKeyDown(Qt::Key_Q, Qt::AltModifier));
    EXPECT_TRUE(Pane(0).Play->SoundOn);
    // Without the snapshot right Alt+P does nothing.
    f.Grant("C1", "1|1|0|1|1|1|1|1|1");
    f.Sent.clear();
    form->HotKeyDown(Qt::Key_P, Qt::AltModifier);
    EXPECT_TRUE(f.Sent.empty());
    form->HotKeyDown(Qt::Key_C, Qt::AltModifier);
    EXPECT_FALSE(Pane(0).Play->Playing);
}

}  // namespace

#include <QSlider>
#include <QCoreApplication>
#include <QMouseEvent>

namespace {

TEST_F(PaneMenuTest, ControlPanelDrivesTheSelectedPane) {
    form->SetLayout(4);
    PlayConnected(0, "C1");
    f.Sent.clear();
    auto* pad = form->findChild<QWidget*>("Image_Direction");
    ASSERT_NE(pad, nullptr);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent mouse(type, QPointF(60, 20), pad->mapToGlobal(QPointF(60, 20)), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(pad, &mouse);
    }
    auto* zoom = form->findChild<QToolButton*>("Image_Zoom_Down");
    ASSERT_NE(zoom, nullptr);
    zoom->click();
    EXPECT_EQ(f.Names(), (std::vector<std::string>{"RTV_PTZTurn", "RTV_PTZTurn", "RTV_PTZControl", "RTV_PTZControl"}));
    f.Sent.clear();
    form->findChild<QToolButton*>("RzToolButton_SetDefault")->click();
    ASSERT_EQ(f.Names(), std::vector<std::string>{"RTV_SetVideoEffect"});
    // Position 60 of 100 on the device's 0-255.
    EXPECT_EQ(f.Sent[0].Value("BrightValue"), "153");
    EXPECT_EQ(form->findChild<QSlider*>("RzTrackBar_Sound")->value(), 60);
}

}  // namespace

#include <QTableWidget>

namespace {

TEST_F(RealPlayFormTest, AlarmStripShowsQueuedAlarmsAndTheLockStopsIt) {
    auto alarm = std::make_unique<TAlarmObject>();
    alarm->AlarmInfoID = "1";
    alarm->AlarmContext = "门磁";
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y/%m/%d %H:%M:%S", &tm);
    alarm->AlarmDateTime = text;
    alarm->RemoteHostID = "H1";
    f.Info->AlarmQueue.Push(std::move(alarm));
    form->AlarmTickAt(now);
    auto* grid = form->findChild<QTableWidget*>("ctGrid_Alarm");
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->item(0, 1)->text(), QString::fromUtf8("门磁"));
    form->AlarmTickAt(now + 31);
    EXPECT_EQ(grid->rowCount(), 0);
    auto* timer = form->findChild<QTimer*>("Timer_Alarm");
    EXPECT_TRUE(timer->isActive());
    form->findChild<QToolButton*>("Image_Alarm_Lock")->click();
    EXPECT_FALSE(timer->isActive());
}

}  // namespace

namespace {

TEST_F(RealPlayFormTest, DroppingATreeChannelOnAPanePlaysIt) {
    form->SetLayout(4);
    auto* tree = form->findChild<QTreeWidget*>("RzTreeView_Remote");
    QTreeWidgetItem* channel = tree->topLevelItem(0)->child(0)->child(2);
    tree->setCurrentItem(channel);
    TRTVContext& pane = *form->Panes().Items(3);
    // A real drop names its source only while a drag runs; its handler
    // hands the current node's channel to DropChannel.
    pane.DropChannel(TMyTree::NodeID(channel));
    EXPECT_TRUE(pane.Selected);
    EXPECT_EQ(pane.Play->ChannelID, "C3");
    // The same channel dropped on another pane is refused.
    form->Panes().Items(1)->DropChannel("C3");
    EXPECT_FALSE(form->Panes().Items(1)->Play->Playing);
}

}  // namespace
