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

// Runs the complete window and reaches its widgets by object name, so renaming a widget breaks the
// lookup here. Input comes as clicks, mouse events or direct calls on the panes, trees and alarm
// strip that the form hands out. Results are read from the panes, the widgets and the messages in
// f.Sent. Ticks are called by hand, so no test waits for a timer.
class RealPlayFormTest : public ::testing::Test {
protected:
    RealPlayFormTest() {
        // The branch is placed before the form is built, because the tests read the tree without
        // asking for a reload.
        f.PlaceInBranch();
        form = std::make_unique<TForm_RealPlay>(*f.Info);
        form->show();
    }
    // The form works on f.Info, so it is released while the fixture is still whole.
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
        // The expected place is worked out from the area's present size, so the check holds for
        // whatever size the window gets offscreen.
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
    // Child 1 is the second channel, C2. It plays on the selected pane 2, and the selection then
    // moves on to pane 3, ready for the next double click.
    form->Trees().DoubleClick(host->child(1));
    EXPECT_EQ(form->Panes().Items(2)->Play->ChannelID, "C2");
    EXPECT_EQ(form->Panes().SelectedIndex, 3);
    // The tag's name is checked only after a tick, which is what brings the label up to date.
    form->SignalTick();
    EXPECT_EQ(form->Panes().Items(2)->NameLabel->text(), QString::fromUtf8("通道2"));
    // The close button of the tag bar stops it again.
    form->Panes().Items(2)->CloseButton->click();
    EXPECT_FALSE(form->Panes().Items(2)->Play->Playing);
}

TEST_F(RealPlayFormTest, SearchByInitialsSelectsTheNode) {
    auto* search = form->findChild<QComboBox*>("RzComboBox_Search");
    ASSERT_NE(search, nullptr);
    // "td3" is the pinyin initials of 通道 followed by the digit. Search returns the number of
    // matches and fills the box with them.
    EXPECT_EQ(form->Trees().Search("td3"), 1);
    EXPECT_EQ(search->itemText(0), QString::fromUtf8("通道3"));
    // The index refers to the list left by the last Search, so the search has to come first.
    // Choosing also opens the parent, or the node would stay hidden.
    form->Trees().ChooseSearchItem(0);
    auto* tree = form->findChild<QTreeWidget*>("RzTreeView_Remote");
    EXPECT_EQ(tree->currentItem()->text(0), QString::fromUtf8("通道3"));
    EXPECT_TRUE(tree->currentItem()->parent()->isExpanded());
    EXPECT_EQ(form->Trees().Search("zj"), 1);
}

}  // namespace

namespace {

class ControlPanelTest : public RealPlayFormTest {
protected:
    TRTVContext& Pane(int i) { return *form->Panes().Items(i); }
    // Plays on the pane directly and not through the tree, whose double click would move the
    // selection on. Pane i therefore stays the one the controls act on.
    void PlayConnected(int i, const char* channel) {
        form->Panes().SelectPane(i);
        Pane(i).PlayChannel("H1", channel);
        Pane(i).Play->Connected = true;
    }
};

}  // namespace

#include <QSlider>
#include <QCoreApplication>
#include <QMouseEvent>

namespace {

TEST_F(ControlPanelTest, ControlPanelDrivesTheSelectedPane) {
    form->SetLayout(4);
    PlayConnected(0, "C1");
    f.Sent.clear();
    auto* pad = form->findChild<QWidget*>("Image_Direction");
    ASSERT_NE(pad, nullptr);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent mouse(type, QPointF(60, 20), pad->mapToGlobal(QPointF(60, 20)), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        // sendEvent delivers at once, so both events are handled before the messages are compared.
        QCoreApplication::sendEvent(pad, &mouse);
    }
    auto* zoom = form->findChild<QToolButton*>("Image_Zoom_Down");
    ASSERT_NE(zoom, nullptr);
    // One click() is a press and a release, which gives the two RTV_PTZControl messages: a start
    // and a stop.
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
    // The alarm carries its time as local text, so the present moment is written out in that form.
    // TickGrid is given the same moment, which makes the alarm's age 0.
    localtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y/%m/%d %H:%M:%S", &tm);
    alarm->AlarmDateTime = text;
    alarm->RemoteHostID = "H1";
    // The queue takes ownership, and alarm is empty from here on.
    f.Info->AlarmQueue.Push(std::move(alarm));
    form->AlarmStrip().TickGrid(now);
    auto* grid = form->findChild<QTableWidget*>("ctGrid_Alarm");
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->item(0, 1)->text(), QString::fromUtf8("门磁"));
    // The row is judged by the time passed in: present at age 0, gone at 31 seconds.
    form->AlarmStrip().TickGrid(now + 31);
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
    // Branch, then recorder, then its third channel: C3.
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
