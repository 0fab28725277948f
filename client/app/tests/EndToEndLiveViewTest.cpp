// The live view as an operator meets it: the real service, the control with
// the simulated device, the client started as the program starts. What the
// window does is checked where it lands: in the device's journal and in the
// service's tables.

#include "client/app/tests/EndToEndSupport.h"
#include "client/lib/ZorvikWithStringUtility.h"
#include "client/liveview/Unit_Form_RealPlay.h"
#include "client/liveview/Unit_Handler_RTVContext.h"
#include "client/widgets/Unit_Handler_MyTree.h"

#include <QAction>
#include <QApplication>
#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QSlider>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <fstream>

namespace {

using namespace Client;
using namespace ClientEndToEnd;

// Finds field as a whole space-delimited token of a journal line, so "PlayWnd=12" doesn't match a
// line that holds "PlayWnd=123". A field counts only with a space on both sides of it.
bool Has(const std::string& line, const std::string& field) {
    return line.find(" " + field + " ") != std::string::npos;
}

// Each test begins with one recorder of four channels in the service but no client yet. Tests call
// StartClient() themselves, after writing whatever settings, groups, scenes or rights the client
// is to find when it starts. Live(), Pane() and Tree() reach into the running client, so they may
// be used only after that call.
class LiveViewEndToEnd : public EndToEnd {
protected:
    void SetUp() override {
        EndToEnd::SetUp();
        // Level-2 characters in the name: its initials come from the second table.
        host_ = AddRecorder("鑫璐录像机", 4);
        channels_ = Channels(host_);
        // The tests index channels_[0] to channels_[3] directly. A fatal failure in SetUp makes
        // GoogleTest skip the test body, so no test indexes a shorter list.
        ASSERT_EQ(channels_.size(), 4u);
    }

    // Replaces the whole file, so keys of an earlier call are gone. The temporary stream closes at
    // the end of the statement, and the text is therefore on disk before a following
    // StartClient().
    void Settings(const std::string& text) { std::ofstream(Home() + "/config.ini") << text; }

    // Looked up anew on each call, so it stays right when a test leaves the client and starts it
    // again. The cast is unchecked: the module registered as RealPlay has to be a TForm_RealPlay.
    TForm_RealPlay* Live() { return static_cast<TForm_RealPlay*>(Module(TMainLogic::RealPlay)); }
    // Finds a pane by its present position. After two panes swap, the same index gives the other
    // object, so a test that follows one pane across a swap must keep the pointer.
    TRTVContext* Pane(int index) { return Live()->Panes().Items(index); }
    QTreeWidget* Tree(const char* name) { return Find<QTreeWidget>(Live(), name); }

    // Channel n (from 1) of the recorder in the device tree.
    QTreeWidgetItem* ChannelNode(int n) {
        // The recorder is found by the name its node shows. The result is nullptr while the tree
        // is still being filled, which is why callers poll with WaitFor, and also while the tree
        // shows identify codes instead of names.
        QTreeWidgetItem* host = FindNode(Tree("RzTreeView_Remote"), QString::fromUtf8("鑫璐录像机"));
        if (!host) return nullptr;
        for (int i = 0; i < host->childCount(); ++i)
            if (host->child(i)->text(0) == QString::fromUtf8("通道%1").arg(n)) return host->child(i);
        return nullptr;
    }

    void DoubleClick(QTreeWidgetItem* node) {
        // ASSERT_NE leaves only this helper. The calling test goes on after a null node with the
        // failure recorded.
        ASSERT_NE(node, nullptr);
        node->treeWidget()->setCurrentItem(node);
        // The signal is emitted directly, with no mouse events, so the node needn't be scrolled
        // into view. It is made the current item first, as a real double click would have done.
        emit node->treeWidget()->itemDoubleClicked(node, 0);
    }

    // Waits until the device plays channel n (from 1) in pane index and
    // reports it connected.
    bool PlaysIn(int index, int n) {
        // The video window's handle ties a journal line to a pane and the channel ID ties it to a
        // channel. channels_ counts from 0 and n from 1, so channel 2 is channels_[1].
        const std::string window = "PlayWnd=" + std::to_string(Pane(index)->VideoWindow());
        const std::string channel = "ChannelID=" + channels_[n - 1];
        // A journal line alone isn't enough: the command may have reached the device while the
        // pane still waits for the answer. Callers that go on to use the pane's menu or hot keys
        // need Connected as well.
        return WaitFor([&] {
            for (const std::string& line : SimCalls("RTV_Play"))
                if (Has(line, window) && Has(line, channel)) return bool(Pane(index)->Play->Connected);
            return false;
        });
    }

    // The journal grows throughout a test, so this is a running total. To show that one action
    // sent a command, compare the count before and after it.
    size_t Count(const std::string& command) { return SimCalls(command).size(); }

    // Plays channel n in pane index through the device tree and selects the pane.
    void PlayThroughTree(int index, int n) {
        // The steps depend on their order: the tree must be filled before the node can be clicked,
        // and the pane selected before the double click, because the channel plays in the selected
        // pane.
        ASSERT_TRUE(WaitFor([&] { return ChannelNode(n) != nullptr; }));
        Live()->Panes().SelectPane(index);
        DoubleClick(ChannelNode(n));
        ASSERT_TRUE(PlaysIn(index, n)) << SimLog();
        // A successful double click moves the selection on to the next pane, so the pane has to be
        // selected again for the menu and hot keys to act on it.
        ClickPane(index);
    }

    void ClickPane(int index) {
        // Selects the pane through its own mouse handling rather than by calling SelectPane().
        Mouse(Pane(index)->VideoPanel, QEvent::MouseButtonPress, QPoint(100, 100));
        Mouse(Pane(index)->VideoPanel, QEvent::MouseButtonRelease, QPoint(100, 100));
    }

    // findChild searches by object name through nested children too. It returns nullptr for an
    // unknown name, and callers use the result unchecked.
    QAction* MenuItem(const char* name) { return Live()->PaneMenu().Menu()->findChild<QAction*>(name); }

    // Opens the pane menu on the selected pane, as a right click does.
    void OpenPaneMenu() { emit Live()->PaneMenu().Menu()->aboutToShow(); }

    // A right click on node opens its tree's menu.
    void RightClick(QTreeWidgetItem* node) {
        QTreeWidget* tree = node->treeWidget();
        // Scrolling comes first so that the centre of the item's rectangle lies inside the visible
        // viewport. Item views take their mouse events on the viewport, not on the tree widget
        // itself.
        tree->scrollToItem(node);
        // The press alone opens the menu, and it stays open. Tests hide it before they trigger its
        // actions.
        Mouse(tree->viewport(), QEvent::MouseButtonPress, tree->visualItemRect(node).center(), Qt::RightButton);
    }

    // A group of the operator's: kind 0 a preview group touring every
    // interval seconds, kind 1 a custom group; its ID.
    std::string AddGroup(const std::string& name, int kind, int interval,
                         const std::vector<std::string>& channels = {}) {
        // The group is created first because each item sent afterwards must carry the ID the
        // service gives it.
        Zorvik::CPack group = Request("TPreviewGroup.Add", {{"Code", "admin"},
                                                            {"Kind", std::to_string(kind)},
                                                            {"PreviewGroupName", name},
                                                            {"Intervals", std::to_string(interval)},
                                                            {"Comment", ""}});
        // EXPECT rather than ASSERT, because GoogleTest's ASSERT macros return without a value and
        // can't be used in a function that returns a string.
        EXPECT_EQ(group.GetErrNo(), "1") << group.GetErrMsg();
        std::string id = group.GetFieldValue("PreviewGroupID", 1);
        std::vector<std::vector<std::pair<std::string, std::string>>> items;
        for (const std::string& channel : channels) items.push_back({{"PreviewGroupID", id}, {"ChannelID", channel}});
        // With no channels given the second request is left out and the group stays empty.
        if (!items.empty()) {
            EXPECT_EQ(Requests("TPreviewGroup.UpdateItems", items).GetErrNo(), "1");
        }
        return id;
    }

    // The channel IDs the service holds for a group, in its order.
    std::vector<std::string> GroupItems(const std::string& id) {
        // Records are numbered from 1, so the loop includes GetRecordCount() itself. An empty
        // group gives an empty vector.
        Zorvik::CPack items = Request("TPreviewGroup.RetrieveItems", {{"PreviewGroupID", id}});
        std::vector<std::string> channels;
        for (int rec = 1; rec <= items.GetRecordCount(); ++rec)
            channels.push_back(items.GetFieldValue("ChannelID", rec));
        return channels;
    }

    // The recorder's ID, used to ask for its channels and to filter the alarm log.
    std::string host_;
    // The IDs of the recorder's channels, with channel n at index n - 1.
    std::vector<std::string> channels_;
};

TEST_F(LiveViewEndToEnd, TheFirstShowingFollowsTheSettings) {
    // A key left out of settings takes its default. The second case has no RealPlay_IsShowTag and
    // expects the tag bar, and the third has no RealPlay_IsPlayLast and expects the last channel
    // to play. The third case's modes, 7 and 9, end in four panes and tab 11.
    struct Case {
        const char* settings;
        int panes;
        int treeTab;
        bool tags;
        bool playsLast;
    } cases[] = {
        {"RealPlay_FormMode=0\nRealPlay_TreeMode=1\nRealPlay_IsShowTag=0\nRealPlay_IsPlayLast=-1\n", 1, 12, false,
         true},
        {"RealPlay_FormMode=5\nRealPlay_TreeMode=2\nRealPlay_IsPlayLast=0\n", 13, 13, true, false},
        {"RealPlay_FormMode=7\nRealPlay_TreeMode=9\n", 4, 11, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        // RemoteChannelID0 names the channel last played in pane 0. It is channels_[1], hence the
        // check for channel 2 in pane 0 below.
        Settings(std::string("[RealPlay]\n") + c.settings + "[CurrentPlay]\nRemoteChannelID0=" + channels_[1] + "\n");
        // Empties the journal for this round. The first case plays a channel, and its RTV_Play
        // line would otherwise break the second case's expectation of none.
        std::ofstream(Home() + "/sim.log", std::ios::trunc).close();
        StartClient();
        EXPECT_EQ(Live()->Panes().LayoutMode, c.panes);
        EXPECT_TRUE(Find<QToolButton>(Live(), ("Image_Screen" + std::to_string(c.panes)).c_str())->isChecked());
        EXPECT_TRUE(Live()->TabActive(c.treeTab));
        // A hidden tag bar is one of height 0, so its height is compared instead of its
        // visibility.
        EXPECT_EQ(Pane(0)->TagBar->height() > 0, c.tags);
        // Tab 21 is expected in all three cases, whatever the settings say.
        EXPECT_TRUE(Live()->TabActive(21));
        if (c.playsLast)
            EXPECT_TRUE(PlaysIn(0, 2)) << SimLog();
        else
            EXPECT_EQ(Count("RTV_Play"), 0u);
        // The client has to end here so that the next round starts a new one that reads the new
        // settings.
        Exit();
    }
}

TEST_F(LiveViewEndToEnd, DoubleClicksFillConsecutivePanesAndADragSwapsTwo) {
    StartClient();
    // Waits for the last channel's node so that the double clicks below don't run ahead of the
    // tree.
    ASSERT_TRUE(WaitFor([&] { return ChannelNode(4) != nullptr; }));
    Live()->Panes().SelectPane(0);
    // There is no wait between the double clicks, so the selection must move on at once, without
    // waiting for the device to connect. Otherwise two channels would aim at the same pane.
    for (int n = 1; n <= 3; ++n) DoubleClick(ChannelNode(n));
    for (int n = 1; n <= 3; ++n) EXPECT_TRUE(PlaysIn(n - 1, n)) << SimLog();
    // Three channels fill panes 0 to 2, which leaves the selection on index 3, the fourth and
    // still empty pane.
    EXPECT_EQ(Live()->Panes().SelectedIndex, 3);
    Shoot(Main(), "live-view-4");

    // A channel shown already is refused and moves nothing.
    DoubleClick(ChannelNode(2));
    EXPECT_TRUE(PoppedUp(QString::fromUtf8("此通道已在播放")));
    EXPECT_EQ(Count("RTV_Play"), 3u);
    EXPECT_EQ(Live()->Panes().SelectedIndex, 3);

    // The device reports the bit rate; the tag bar shows it up to 6 panes.
    ASSERT_TRUE(WaitFor([&] { return QRegularExpression("^\\d+kbps$").match(Pane(0)->RateLabel->text()).hasMatch(); }))
        << Pane(0)->RateLabel->text().toStdString();
    Click(Live(), "Image_Screen9");
    EXPECT_TRUE(WaitFor([&] { return Pane(0)->RateLabel->text().isEmpty(); }));
    Shoot(Main(), "live-view-9");
    Click(Live(), "Image_Screen36");
    Shoot(Main(), "live-view-36");
    // Back to four panes before the places are noted, since the swap is checked against the
    // geometry of the layout then shown.
    Click(Live(), "Image_Screen4");

    // Pane 0 dragged onto pane 1: they change places, both keep playing.
    TRTVContext* first = Pane(0);
    // Both pointers are taken before the swap, because Pane(0) and Pane(1) give the other object
    // after it.
    TRTVContext* second = Pane(1);
    QRect firstPlace = first->Frame->geometry(), secondPlace = second->Frame->geometry();
    Mouse(first->VideoPanel, QEvent::MouseButtonPress, QPoint(100, 100));
    Mouse(first->VideoPanel, QEvent::MouseButtonRelease, QPoint(100, 100));
    ASSERT_EQ(Live()->Panes().SelectedIndex, 0);
    // The drag is built from hand-made events, since a real QDrag would run an event loop of its
    // own until the mouse let go. The data is the index of the dragged pane, here "0".
    QMimeData pane;
    pane.setData(TRTVContext::kPaneMime, "0");
    QDragEnterEvent enter(QPoint(50, 50), Qt::MoveAction, &pane, Qt::LeftButton, Qt::NoModifier);
    // Enter precedes drop, as in a real drag, where Qt offers the drop only to a widget that
    // accepted the drag.
    QApplication::sendEvent(second->VideoPanel, &enter);
    QDropEvent drop(QPointF(50, 50), Qt::MoveAction, &pane, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(second->VideoPanel, &drop);
    // The pane objects themselves change places: list position, WindowIndex and frame geometry
    // move together. Each keeps its own stream, so no RTV_StopPlay may appear in the journal.
    EXPECT_EQ(Pane(0), second);
    EXPECT_EQ(Pane(1), first);
    EXPECT_EQ(first->WindowIndex, 1);
    EXPECT_EQ(first->Frame->geometry(), secondPlace);
    EXPECT_EQ(second->Frame->geometry(), firstPlace);
    EXPECT_TRUE(first->Play->Playing && second->Play->Playing);
    EXPECT_EQ(Count("RTV_StopPlay"), 0u);
}

TEST_F(LiveViewEndToEnd, LayoutsOnAFixedAreaAndFullScreenAndBack) {
    StartClient();
    QWidget* area = Find(Live(), "RzPanel_RTV");
    // The normal place of pane 0, kept to show that full screen really enlarges it.
    const QRect before = Pane(0)->Frame->geometry();

    // Full screen: the bars go, the panes take the larger area; Escape brings
    // the bars back.
    Click(Live(), "Image_FullScreen");
    EXPECT_TRUE(Info().FullScreen);
    EXPECT_FALSE(Find(Live(), "RzPanel1")->isVisible());
    // Polled because the new size reaches the panes through the event loop. The layout has two
    // columns, so a pane is half the area wide, rounded down.
    EXPECT_TRUE(WaitFor([&] { return Pane(0)->Frame->width() == area->width() / 2; }));
    EXPECT_GT(Pane(0)->Frame->width(), before.width());
    Key(Main(), QEvent::KeyPress, Qt::Key_Escape);
    EXPECT_FALSE(Info().FullScreen);
    EXPECT_TRUE(Find(Live(), "RzPanel1")->isVisible());
    // The main window stays maximised; the panes fit the area it leaves them.
    EXPECT_TRUE(WaitFor([&] {
        // Half the area each way, with integer division as in the two-by-two layout. The area must
        // also be over 200 pixels narrower than the window, which shows that the bars have their
        // room back.
        return Pane(0)->Frame->geometry() == QRect(0, 0, area->width() / 2, area->height() / 2) &&
               area->width() < Main()->width() - 200;
    }));

    // The worked examples of the layouts, on an area of a fixed size.
    struct Case {
        // Layouts 16, 8 and 13 use a grid of quarters, 36 and 33 one of sixths, with cells rounded
        // down. For 1013 x 707 in quarters a cell is 253 x 176, so the large pane of layout 8,
        // three cells each way, is 759 x 528. For 1000 x 700 in sixths it is 166 x 116, and the
        // two-by-two pane of layout 33 is 332 x 232.
        int w, h, layout, pane;
        // The bottom row can be taller than a cell. Layout 16 has cells of 175 and a bottom pane
        // of 176, and layout 8 has 176 and 177. In layout 36 the last row starts at 5 * 116 = 580
        // and takes the remaining 120 of 700.
        QRect place;
    } cases[] = {
        {1000, 700, 16, 12, QRect(0, 525, 250, 176)},   {1000, 700, 16, 15, QRect(750, 525, 250, 176)},
        {1000, 700, 36, 35, QRect(830, 580, 166, 120)}, {1013, 707, 8, 0, QRect(0, 0, 759, 528)},
        {1013, 707, 8, 7, QRect(759, 528, 253, 177)},   {1000, 700, 13, 5, QRect(250, 175, 500, 350)},
        {1000, 700, 33, 14, QRect(332, 232, 332, 232)}, {1000, 700, 33, 19, QRect(664, 348, 166, 116)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.layout) + "/" + std::to_string(c.pane));
        // The size must have settled before the layout button is clicked, so that the panes are
        // placed for this area. Where two neighbouring cases share a layout and size, the second
        // click changes nothing and the places already set are checked.
        area->setFixedSize(c.w, c.h);
        ASSERT_TRUE(WaitFor([&] { return area->size() == QSize(c.w, c.h); }));
        Click(Live(), ("Image_Screen" + std::to_string(c.layout)).c_str());
        EXPECT_EQ(Live()->Panes().LayoutMode, c.layout);
        EXPECT_EQ(Pane(c.pane)->Frame->geometry(), c.place);
    }
    // The button of the layout shown changes nothing.
    Pane(0)->Frame->setGeometry(1, 2, 3, 4);
    // Layout 33 is still shown from the last case above. The odd geometry given to pane 0 survives
    // only if the click lays nothing out, and the button must stay checked although a click on a
    // checkable button would normally toggle it.
    Click(Live(), "Image_Screen33");
    EXPECT_EQ(Pane(0)->Frame->geometry(), QRect(1, 2, 3, 4));
    EXPECT_TRUE(Find<QToolButton>(Live(), "Image_Screen33")->isChecked());
}

TEST_F(LiveViewEndToEnd, ThePinyinSearchFindsLevelTwoCharactersInTheShownTree) {
    StartClient();
    auto* search = Find<QComboBox>(Live(), "RzComboBox_Search");
    ASSERT_TRUE(WaitFor([&] { return ChannelNode(1) != nullptr; }));
    // "xl" stands for the first two characters, 鑫 (xin) and 璐 (lu). The list must be ready as soon
    // as the text changes, since nothing waits here. The full initials of the name are XLLXJ.
    search->setEditText("xl");
    ASSERT_GE(search->count(), 1);
    int entry = search->findText(QString::fromUtf8("鑫璐录像机"));
    ASSERT_GE(entry, 0);
    // Stands in for the operator picking the entry; the handler must then select the recorder's
    // node in the tree.
    emit search->activated(entry);
    EXPECT_EQ(Tree("RzTreeView_Remote")->currentItem()->text(0), QString::fromUtf8("鑫璐录像机"));
    // Capitals find the same; the preview-group page searches its own tree.
    search->setEditText("XLLXJ");
    EXPECT_GE(search->findText(QString::fromUtf8("鑫璐录像机")), 0);
    // Switches to the preview-group page, whose tree doesn't hold the recorder. The same letters
    // must no longer find it, and findText then returns -1.
    Click(Live(), "Image_12");
    search->setEditText("xl");
    EXPECT_LT(search->findText(QString::fromUtf8("鑫璐录像机")), 0);
}

// One keystroke as the window system delivers it: to the open pop-up list
// when there is one, else to the widget with the keyboard (or fallback).
void Keystroke(QWidget* fallback, int key, const QString& text = QString()) {
    // The target is settled once, before the press. The release goes to the same widget even if
    // the press opened or closed a pop-up.
    QWidget* target = QApplication::activePopupWidget();
    if (target && target->focusWidget()) target = target->focusWidget();
    if (!target) target = QApplication::focusWidget() ? QApplication::focusWidget() : fallback;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

TEST_F(LiveViewEndToEnd, ASearchTypedKeyByKeyKeepsEveryLetterAndSelectsTheBranch) {
    // The branch is added before the client starts, so it is in the device tree the client loads.
    ASSERT_FALSE(AddBranch("杭州分站").empty());
    StartClient();
    const QString branch = QString::fromUtf8("杭州分站");
    ASSERT_TRUE(WaitFor([&] { return FindNode(Tree("RzTreeView_Remote"), branch) != nullptr; }));
    auto* search = Find<QComboBox>(Live(), "RzComboBox_Search");
    // Qt gives keyboard focus to a widget only within the active window, so the window is
    // activated first.
    Main()->activateWindow();
    search->setFocus();
    // On a real display the window takes the keyboard a moment later.
    ASSERT_TRUE(WaitFor([&] { return search->hasFocus(); }, 3000));
    // The list follows every letter while the box keeps the keyboard.
    for (char letter : std::string("hzfz")) {
        // The letter's distance from 'a' gives the key code: 'h' is 7 further on, which gives
        // Qt::Key_H. The text passed along is what a line edit inserts, so it stays lower case.
        Keystroke(search, Qt::Key_A + (letter - 'a'), QString(QChar(letter)));
        // The branch's initials are h, z, f, z, so it must be listed after each of the prefixes
        // "h", "hz", "hzf" and "hzfz".
        EXPECT_GE(search->findText(branch), 0) << letter;
    }
    // Fails if a refreshed list took a keystroke for itself or replaced the typed text.
    EXPECT_EQ(search->currentText(), "hzfz");
    EXPECT_EQ(search->count(), 1);
    Shoot(Main(), "live-view-search");
    // Down and Enter pick the entry: its node is selected in the tree.
    Keystroke(search, Qt::Key_Down);
    Keystroke(search, Qt::Key_Return);
    ASSERT_NE(Tree("RzTreeView_Remote")->currentItem(), nullptr);
    EXPECT_EQ(Tree("RzTreeView_Remote")->currentItem()->text(0), branch);
}

TEST_F(LiveViewEndToEnd, ThePaneMenuAndTheHotKeysReachTheDevice) {
    StartClient();
    PlayThroughTree(0, 1);
    // The handle belongs to the pane, not to the stream, so it still identifies pane 0 after the
    // channel is closed and played again below.
    const std::string window = "PlayWnd=" + std::to_string(Pane(0)->VideoWindow());

    // On an idle pane only the items that need no video are enabled.
    ClickPane(1);
    // The menu adapts to the selected pane when it opens. It must be reopened after each change of
    // selection or state, or the items would still describe the earlier pane.
    OpenPaneMenu();
    for (const char* name : {"Menu_CloseAll", "Menu_Tag", "Menu_TagAll", "Menu_AllFullScreen", "N11"})
        EXPECT_TRUE(MenuItem(name)->isEnabled()) << name;
    for (const char* name : {"Menu_Picture", "Menu_RecordToLocal", "Menu_Close", "Menu_SaveTo", "Menu_Scroll"})
        EXPECT_FALSE(MenuItem(name)->isEnabled()) << name;

    ClickPane(0);
    OpenPaneMenu();
    EXPECT_TRUE(MenuItem("Menu_Picture")->isEnabled());
    // The recorder records to no VOD server.
    EXPECT_FALSE(MenuItem("Menu_RecordToVOD")->isEnabled());
    // QAction::trigger() does nothing on a disabled action, so the journal entry also shows that
    // the item was enabled.
    MenuItem("Menu_Picture")->trigger();
    EXPECT_TRUE(SimSent("RTV_Picture", {window}));
    MenuItem("Menu_RecordToLocal")->trigger();
    EXPECT_TRUE(SimSent("RTV_Record", {"RecordType=1"}));
    OpenPaneMenu();
    EXPECT_EQ(MenuItem("Menu_RecordToLocal")->text(), QString::fromUtf8("停止录像到本地"));
    Shoot(Main(), "live-view-pane-menu");

    // Closing a recording pane asks; Cancel keeps it playing and recording.
    OnModal("TForm_CommonDialog", [](QWidget* box) { qobject_cast<QDialog*>(box)->reject(); });
    MenuItem("Menu_Close")->trigger();
    EXPECT_TRUE(Pane(0)->Play->Playing && Pane(0)->Play->Recording);
    OnModal("TForm_CommonDialog", [](QWidget* box) { qobject_cast<QDialog*>(box)->accept(); });
    MenuItem("Menu_Close")->trigger();
    EXPECT_FALSE(Pane(0)->Play->Playing);
    EXPECT_TRUE(SimSent("RTV_StopRecord", {"RecordType=1"}));
    EXPECT_TRUE(SimSent("RTV_StopPlay", {window}));

    // Hot keys go through the main window to the selected pane.
    PlayThroughTree(0, 1);
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* command;
        std::vector<std::string> fields;
    } cases[] = {
        {Qt::Key_P, Qt::AltModifier, "RTV_Picture", {window}},
        {Qt::Key_Q, Qt::AltModifier, "RTV_OpenSound", {}},
        {Qt::Key_V, Qt::AltModifier, "RTV_Record", {"RecordType=1"}},
        {Qt::Key_Left, Qt::NoModifier, "RTV_PTZTurn", {"PTZKind=2", "PTZState=0"}},
        {Qt::Key_Up, Qt::NoModifier, "RTV_PTZTurn", {"PTZKind=0", "PTZState=0"}},
    };
    for (const Case& c : cases) {
        // The menu has already sent RTV_Picture and RTV_Record, so a matching line alone could be
        // an old one. The count must grow to show that the key sent a new command.
        size_t before = Count(c.command);
        Key(Main(), QEvent::KeyPress, c.key, c.modifiers);
        EXPECT_TRUE(SimSent(c.command, c.fields, 1) && WaitFor([&] { return Count(c.command) > before; })) << c.command;
        // The release matters for the arrow keys: it sends the stop, PTZState=1, that is checked
        // for both directions after the loop.
        Key(Main(), QEvent::KeyRelease, c.key, c.modifiers);
    }
    EXPECT_TRUE(SimSent("RTV_PTZTurn", {"PTZKind=2", "PTZState=1"}));
    EXPECT_TRUE(SimSent("RTV_PTZTurn", {"PTZKind=0", "PTZState=1"}));
    Key(Main(), QEvent::KeyPress, Qt::Key_5, Qt::ControlModifier);
    EXPECT_EQ(Live()->Panes().LayoutMode, 9);
    Key(Main(), QEvent::KeyPress, Qt::Key_C, Qt::AltModifier);
    // The second stop of this pane's window. The first came from closing it through the menu.
    EXPECT_TRUE(SimSent("RTV_StopPlay", {window}, 2));
}

TEST_F(LiveViewEndToEnd, AResolutionChangeReachesTheDeviceAndIsTicked) {
    StartClient();
    PlayThroughTree(0, 1);
    // The device reports the resolution it plays; the menu ticks it.
    auto ticked = [&] {
        // The menu is reopened on each call so that the ticks are those of the moment, also while
        // WaitFor polls.
        OpenPaneMenu();
        QString names;
        // The texts of all ticked items are joined, so two ticks at once would give something like
        // "CIFD1" and fail the comparison. Equality thus also proves that a single item is ticked.
        for (QAction* action : MenuItem("Menu_Resolution")->menu()->actions())
            if (action->isChecked()) names += action->text();
        return names;
    };
    ASSERT_TRUE(WaitFor([&] { return ticked() == "CIF"; })) << Pane(0)->Play->Resolution;
    QAction* d1 = nullptr;
    for (QAction* action : MenuItem("Menu_Resolution")->menu()->actions())
        if (action->text() == "D1") d1 = action;
    ASSERT_NE(d1, nullptr);
    d1->trigger();
    EXPECT_TRUE(SimSent("RTV_SetResolution", {"Resolution=3"}));
    EXPECT_FALSE(PoppedUp(QString::fromUtf8("设置分辨率失败")));
    EXPECT_EQ(ticked(), "D1");
    // The pane's properties name it.
    QString shown;
    // The label is read inside the handler because the dialog is up only until accept() closes it.
    // That also lets the trigger() below return, after which shown holds the text.
    OnModal("TForm_RealPlay_Attribute", [&](QWidget* dialog) {
        shown = Find<QLabel>(dialog, "RzLabel_CodeModel")->text();
        qobject_cast<QDialog*>(dialog)->accept();
    });
    MenuItem("Menu_Attribute")->trigger();
    EXPECT_EQ(shown, "D1");
}

TEST_F(LiveViewEndToEnd, ThePTZPanelSteersTheSelectedPanesCamera) {
    StartClient();
    PlayThroughTree(0, 1);
    auto* pad = Find(Live(), "Image_Direction");
    // The place on the pad decides the command: top middle turns with PTZKind=0, lower right with
    // PTZKind=7, and the centre (60, 60) starts a scan. For turns PTZState=0 is the start, sent on
    // the press, and PTZState=1 the stop, sent on the release.
    Mouse(pad, QEvent::MouseButtonPress, QPoint(60, 20));
    EXPECT_TRUE(SimSent("RTV_PTZTurn", {"PTZKind=0", "PTZState=0", "PTZSpeed=5"}));
    Mouse(pad, QEvent::MouseButtonRelease, QPoint(60, 20));
    EXPECT_TRUE(SimSent("RTV_PTZTurn", {"PTZKind=0", "PTZState=1"}));
    Mouse(pad, QEvent::MouseButtonPress, QPoint(90, 90));
    Mouse(pad, QEvent::MouseButtonRelease, QPoint(90, 90));
    EXPECT_TRUE(SimSent("RTV_PTZTurn", {"PTZKind=7", "PTZState=1"}));
    Mouse(pad, QEvent::MouseButtonPress, QPoint(60, 60));
    EXPECT_TRUE(SimSent("RTV_PTZScan", {"PTZState=0"}));
    Mouse(pad, QEvent::MouseButtonRelease, QPoint(60, 60));

    auto* iris = Find<QToolButton>(Live(), "Image_Iris_Up");
    // The signals are emitted one by one because the press starts the movement and the release
    // ends it, each with a command of its own.
    emit iris->pressed();
    emit iris->released();
    EXPECT_TRUE(SimSent("RTV_PTZControl", {"PTZKind=5", "PTZState=0"}));
    EXPECT_TRUE(SimSent("RTV_PTZControl", {"PTZKind=5", "PTZState=1"}));

    auto* presets = Find<QComboBox>(Live(), "RzComboBox_PreviewNode");
    // The list counts from 0 and the device's presets from 1, so index 2 is sent as Preset=3. Both
    // buttons below use this choice and differ in the PTZKind they send.
    presets->setCurrentIndex(2);
    Click(Live(), "RzToolButton3");
    EXPECT_TRUE(SimSent("RTV_PTZPreset", {"PTZKind=2", "Preset=3"}));
    Click(Live(), "RzToolButton2");
    EXPECT_TRUE(SimSent("RTV_PTZPreset", {"PTZKind=1", "Preset=3"}));
    Shoot(Main(), "live-view-ptz");

    Click(Live(), "Image_23");
    auto* cruises = Find<QTableWidget>(Live(), "ctGrid_Cruise");
    ASSERT_EQ(cruises->rowCount(), 16);
    // Row 1 is the second route and goes out as CruiseRoute=2. The other button sends route 0,
    // although the row stays selected.
    cruises->setCurrentCell(1, 1);
    Click(Live(), "RzToolButton4");
    EXPECT_TRUE(SimSent("RTV_PTZCruise", {"PTZState=1", "CruiseRoute=2"}));
    Click(Live(), "RzToolButton5");
    EXPECT_TRUE(SimSent("RTV_PTZCruise", {"PTZState=0", "CruiseRoute=0"}));
    Shoot(Main(), "live-view-cruise");

    // The device's middle (128 of 0-255) sits in the sliders' middle.
    Click(Live(), "Image_22");
    auto* bright = Find<QSlider>(Live(), "RzTrackBar_Bright");
    auto* hue = Find<QSlider>(Live(), "RzTrackBar_Hue");
    // 128 * 100 / 255 is about 50.2, shown as 50. The wait is needed because the values come from
    // the device.
    ASSERT_TRUE(WaitFor([&] { return hue->value() == 50 && bright->value() == 50; })) << hue->value();
    // A click on the track sends at once; a drag when it ends; both scaled to 0-255.
    bright->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(bright->value(), 60);
    EXPECT_TRUE(SimSent("RTV_SetVideoEffect", {"BrightValue=153", "HueValue=128"}));
    // While the slider is held down, value changes must not be sent. 70 * 255 / 100 = 178.5 is
    // rounded to 179, so that value may appear in the journal only after the slider is let go.
    bright->setSliderDown(true);
    bright->setValue(70);
    for (const std::string& line : SimCalls("RTV_SetVideoEffect")) EXPECT_FALSE(Has(line, "BrightValue=179"));
    bright->setSliderDown(false);
    EXPECT_TRUE(SimSent("RTV_SetVideoEffect", {"BrightValue=179"}));
    // The default puts all four values at 153, which is 60 on the sliders.
    Click(Live(), "RzToolButton_SetDefault");
    EXPECT_TRUE(
        SimSent("RTV_SetVideoEffect", {"BrightValue=153", "ContrastValue=153", "SaturationValue=153", "HueValue=153"}));
}

TEST_F(LiveViewEndToEnd, TheTreeMenusChangeTheTreeArmAndFillTheGroups) {
    // Both groups exist before the client starts, so the submenus and trees already hold them.
    const std::string tour = AddGroup("门口轮循", 0, 1);
    const std::string favourite = AddGroup("常看", 1, 0);
    StartClient();
    QTreeWidget* devices = Tree("RzTreeView_Remote");
    ASSERT_TRUE(WaitFor([&] { return ChannelNode(2) != nullptr; }));
    QMenu* menu = Live()->TreeMenu(TForm_RealPlay::TreeRemote);
    auto item = [menu](const char* name) { return menu->findChild<QAction*>(name); };

    // A channel joins each group; the service holds it.
    RightClick(ChannelNode(2));
    ASSERT_TRUE(menu->isVisible());
    Shoot(Main(), "live-view-tree-menu");
    menu->hide();
    QMenu* previews = item("Menu_Tree_AddPreviewGroup")->menu();
    // One entry although there are two groups: the custom group isn't offered among the preview
    // groups. That is why actions()[0] is sure to be the tour.
    ASSERT_EQ(previews->actions().size(), 1);
    EXPECT_EQ(previews->actions()[0]->text(), QString::fromUtf8("门口轮循"));
    previews->actions()[0]->trigger();
    EXPECT_TRUE(PoppedUp(QString::fromUtf8("已将当前通道加到预览组中")));
    EXPECT_EQ(GroupItems(tour), std::vector<std::string>{channels_[1]});
    // The same channel a second time is refused with a message instead of being added twice.
    previews->actions()[0]->trigger();
    EXPECT_TRUE(PoppedUp(QString::fromUtf8("预览组已有这个通道")));
    // The whole recorder joins the custom group.
    RightClick(FindNode(devices, QString::fromUtf8("鑫璐录像机")));
    menu->hide();
    item("Menu_Tree_AddFavorite")->menu()->actions()[0]->trigger();
    EXPECT_TRUE(PoppedUp(QString::fromUtf8("已将当前主机的通道加到自定义组中")));
    // The whole list is compared, so all four channels must have been added, in the recorder's
    // order.
    EXPECT_EQ(GroupItems(favourite), channels_);
    QTreeWidgetItem* custom = FindNode(Tree("RzTreeView_SelfDefine"), QString::fromUtf8("常看"));
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(custom->childCount(), 4);

    // Disarming the recorder disarms its channels.
    RightClick(FindNode(devices, QString::fromUtf8("鑫璐录像机")));
    menu->hide();
    item("Menu_SetAlarmOff")->trigger();
    EXPECT_TRUE(PoppedUp(QString::fromUtf8("通道已撤防")));
    // Looks at the fourth channel in the client's own list, although the recorder was clicked, to
    // show that the change reaches the channels below it.
    EXPECT_FALSE(Info().RemoteChannelList.FindByID(channels_[3])->AlarmEnabled);
    item("Menu_SetAlarmOn")->trigger();
    EXPECT_TRUE(Info().RemoteChannelList.FindByID(channels_[3])->AlarmEnabled);

    // Node texts: the identify code alone, then the name again.
    RightClick(ChannelNode(1));
    menu->hide();
    // The menu was opened on a channel, yet the recorder's node changes its text too: the setting
    // covers the tree, not just the clicked node.
    item("Menu_Tree_ShowCodeName")->trigger();
    EXPECT_EQ(FindNode(devices, QString::fromUtf8("鑫璐录像机")), nullptr);
    item("Menu_Tree_ShowName")->trigger();
    EXPECT_NE(FindNode(devices, QString::fromUtf8("鑫璐录像机")), nullptr);

    // A preview group deleted from its tree's menu, once confirmed.
    Click(Live(), "Image_12");
    QTreeWidgetItem* group = FindNode(Tree("RzTreeView_Preview"), QString::fromUtf8("门口轮循"));
    ASSERT_NE(group, nullptr);
    RightClick(group);
    QMenu* groupMenu = Live()->TreeMenu(TForm_RealPlay::TreePreview);
    groupMenu->hide();
    // QAction::isVisible() tells whether the action is offered in the menu, so it can be true
    // after the menu itself was hidden.
    EXPECT_TRUE(groupMenu->findChild<QAction*>("Menu_PreviewGroup_Del")->isVisible());
    OnModal("TForm_CommonDialog", [](QWidget* box) { qobject_cast<QDialog*>(box)->accept(); });
    groupMenu->findChild<QAction*>("Menu_PreviewGroup_Del")->trigger();
    EXPECT_TRUE(PoppedUp(QString::fromUtf8("删除成功")));
    // The group must be gone from the service as well as from the tree.
    EXPECT_EQ(Request("TPreviewGroup.Retrieve", {{"PreviewGroupID", tour}, {"Kind", "0"}}).GetRecordCount(), 0);
    EXPECT_EQ(FindNode(Tree("RzTreeView_Preview"), QString::fromUtf8("门口轮循")), nullptr);
}

TEST_F(LiveViewEndToEnd, AScenePlaysItsChannelAndToursItsPreviewGroupUntilStopped) {
    const std::string tour = AddGroup("大堂轮循", 0, 1, {channels_[0], channels_[1], channels_[2]});
    Zorvik::CPack scene =
        Request("TScene.Add", {{"Code", "admin"}, {"SceneName", "值班"}, {"WindowsMode", "9"}, {"Comment", ""}});
    ASSERT_EQ(scene.GetErrNo(), "1") << scene.GetErrMsg();
    const std::string sceneId = scene.GetFieldValue("SceneID", 1);
    // ObjectKind "0" places a channel and "1" a preview group. Pane 0 gets channel 4 and pane 4
    // the tour, in a scene of nine panes.
    ASSERT_EQ(Requests("TScene.UpdateItems",
                       {{{"SceneID", sceneId}, {"ObjectID", channels_[3]}, {"ObjectKind", "0"}, {"WindowsIndex", "0"}},
                        {{"SceneID", sceneId}, {"ObjectID", tour}, {"ObjectKind", "1"}, {"WindowsIndex", "4"}}})
                  .GetErrNo(),
              "1");
    StartClient();
    Click(Live(), "Image_13");
    QTreeWidgetItem* node = nullptr;
    // The condition also stores the node it finds, so node is set once the assertion has passed.
    ASSERT_TRUE(WaitFor([&] { return (node = FindNode(Tree("RzTreeView_Scene"), QString::fromUtf8("值班"))); }));
    DoubleClick(node);
    EXPECT_EQ(Live()->Panes().LayoutMode, 9);
    EXPECT_TRUE(PlaysIn(0, 4));
    // The touring pane shows the group's channels in turn, a second apart.
    const std::string window = "PlayWnd=" + std::to_string(Pane(4)->VideoWindow());
    // Rebuilds the order of channels played in the touring pane from the journal. A channel that
    // comes round again is listed again.
    auto shown = [&] {
        std::vector<std::string> order;
        for (const std::string& line : SimCalls("RTV_Play"))
            if (Has(line, window))
                for (const std::string& id : channels_)
                    if (Has(line, "ChannelID=" + id)) order.push_back(id);
        return order;
    };
    // The clock starts only after the first channel is shown, so the time the client needs to open
    // the scene isn't counted.
    ASSERT_TRUE(WaitFor([&] { return shown().size() >= 1; }));
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(WaitFor([&] { return shown().size() >= 4; }, 10000)) << SimLog();
    // From the first to the fourth channel there are three intervals of one second. The limit of
    // 2500 ms leaves room for the first play being noticed late, yet fails if the tour skips
    // ahead.
    EXPECT_GE(clock.elapsed(), 2500);
    std::vector<std::string> order = shown();
    // Just the first four are compared, as a fifth may have arrived meanwhile. The fourth is
    // channel 1 again, which shows the wrap from the end of the group to its start.
    EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + 4),
              (std::vector<std::string>{channels_[0], channels_[1], channels_[2], channels_[0]}));
    Shoot(Main(), "live-view-tour");

    // The pane menu of a touring pane offers only to stop the tour.
    ClickPane(4);
    OpenPaneMenu();
    EXPECT_TRUE(MenuItem("Menu_StopScroll")->isVisible());
    EXPECT_FALSE(MenuItem("Menu_Close")->isVisible());
    MenuItem("Menu_StopScroll")->trigger();
    EXPECT_FALSE(Pane(4)->Play->InTour);
    size_t stopped = shown().size();
    // The condition can't come true, so this waits out the full 2200 ms. That is over two
    // intervals, in which a tour still running would have added plays.
    WaitFor([] { return false; }, 2200);
    EXPECT_EQ(shown().size(), stopped);
    // Stopping the tour leaves the channel last shown playing.
    EXPECT_TRUE(Pane(4)->Play->Playing);
}

TEST_F(LiveViewEndToEnd, TheAlarmStripListsTheDevicesAlarmsAndHandlesThem) {
    // Set before the client starts, so that the device raises the alarms this test waits for.
    UseSimSettings("[Alarm]\nInterval=1\n");
    StartClient();
    Click(Live(), "Image_Alarm");
    auto* grid = Find<QTableWidget>(Live(), "ctGrid_Alarm");
    // Two rows are needed: row 0 is marked as a false alarm and row 1 is dealt with through the
    // window.
    ASSERT_TRUE(WaitFor([&] { return grid->rowCount() >= 2; }, 15000)) << SimLog();
    EXPECT_EQ(grid->item(0, 4)->text(), QString::fromUtf8("未处理"));
    EXPECT_TRUE(grid->item(0, 3)->text().contains(QString::fromUtf8("鑫璐录像机")))
        << grid->item(0, 3)->text().toStdString();
    Shoot(Main(), "live-view-alarms");

    // The lock keeps the rows still; a false alarm reaches the service.
    Click(Live(), "Image_Alarm_Lock");
    grid->setCurrentCell(0, 0);
    // The item is kept, rather than its row number, so that the status is read from the same alarm
    // wherever its row stands afterwards.
    QTableWidgetItem* row = grid->item(0, 0);
    Click(Live(), "Image_Alarm_Distort");
    EXPECT_TRUE(PoppedUp(QString::fromUtf8("处理成功")));
    EXPECT_EQ(row->tableWidget()->item(row->row(), 4)->text(), QString::fromUtf8("误报"));
    // A false alarm is stored with status 1. The wide date range takes in the alarm whatever the
    // clock says, and exactly one record shows that no other alarm was changed.
    Zorvik::CPack alarms = Request("TLog.Retrieve_AlarmLog", {{"Begin_Datetime", "2000-01-01 00:00:00"},
                                                              {"End_Datetime", "2100-01-01 00:00:00"},
                                                              {"AlarmKind", "-1"},
                                                              {"RemoteHostID", host_},
                                                              {"ChannelIndex", "-1"},
                                                              {"DealMan", "-1"},
                                                              {"Status", "1"},
                                                              {"OffSet", "1"}});
    EXPECT_EQ(alarms.GetRecordCount(), 1) << alarms.GetErrMsg();

    // 处理 opens the deal window; its deal button stores status 2.
    grid->setCurrentCell(1, 0);
    // Prepared before the click that opens the window: it fills in the handler's name and presses
    // the deal button.
    OnModal("TForm_AlarmDeal", [](QWidget* deal) {
        Type(deal, "RzEdit_DelName", "值班员");
        Find<QAbstractButton>(deal, "RzButton_Deal")->click();
    });
    Click(Live(), "Image_Alarm_Deal");
    EXPECT_EQ(grid->item(1, 4)->text(), QString::fromUtf8("处理"));
    Zorvik::CPack dealt = Request("TLog.Retrieve_AlarmLog", {{"Begin_Datetime", "2000-01-01 00:00:00"},
                                                             {"End_Datetime", "2100-01-01 00:00:00"},
                                                             {"AlarmKind", "-1"},
                                                             {"RemoteHostID", host_},
                                                             {"ChannelIndex", "-1"},
                                                             {"DealMan", "-1"},
                                                             {"Status", "2"},
                                                             {"OffSet", "1"}});
    EXPECT_EQ(dealt.GetRecordCount(), 1) << dealt.GetErrMsg();
}

TEST_F(LiveViewEndToEnd, AUserWithoutAChannelsRightsIsRefusedWhatTheyCover) {
    // The service gets the MD5 hash of the password, while the login below uses the plain text.
    // With IsAdmin "1" the account is still bound by its channel rights, as the refusals below
    // show.
    Zorvik::CPack user = Request("TUser.Add", {{"Code", "guard"},
                                               {"EmployeeName", "门卫"},
                                               {"Pwd", Client::Lib::MD5String("1234")},
                                               {"IsAdmin", "1"},
                                               // "0" marks a locked account.
                                               {"IsLocked", "1"},
                                               {"CompetenceString", ""}});
    ASSERT_EQ(user.GetErrNo(), "1") << user.GetErrMsg();
    // Flag k is character 2k: channel 1 nothing, channel 2 live view only.
    const std::string none(20, '0');
    std::string liveOnly = none;
    liveOnly[0] = '1';
    // The rights are stored before the login, so they are in force from the start of the session.
    ASSERT_EQ(
        Requests("TCompetence.Update",
                 {{{"Code", "guard"}, {"ObjectKind", "2"}, {"ObjectID", channels_[0]}, {"CompetenceString", none}},
                  {{"Code", "guard"}, {"ObjectKind", "2"}, {"ObjectID", channels_[1]}, {"CompetenceString", liveOnly}}})
            .GetErrNo(),
        "1");
    StartClient("guard", "1234");
    ASSERT_TRUE(WaitFor([&] { return ChannelNode(2) != nullptr; }));
    DoubleClick(ChannelNode(1));
    EXPECT_TRUE(PoppedUp(QString::fromUtf8("此通道无播放权限")));
    // The refusal happens in the client: no play command reaches the device.
    EXPECT_EQ(Count("RTV_Play"), 0u);

    PlayThroughTree(0, 2);
    OpenPaneMenu();
    EXPECT_FALSE(MenuItem("Menu_Picture")->isEnabled());
    EXPECT_FALSE(MenuItem("Menu_RecordToLocal")->isEnabled());
    // Each forbidden action is tried by more than one way, through the pane's buttons, the hot
    // keys and the pad, since each way has to respect the rights.
    Pane(0)->PictureButton->click();
    Pane(0)->RecordButton->click();
    Key(Main(), QEvent::KeyPress, Qt::Key_P, Qt::AltModifier);
    Key(Main(), QEvent::KeyPress, Qt::Key_V, Qt::AltModifier);
    Key(Main(), QEvent::KeyPress, Qt::Key_Left);
    auto* pad = Find(Live(), "Image_Direction");
    Mouse(pad, QEvent::MouseButtonPress, QPoint(60, 20));
    Mouse(pad, QEvent::MouseButtonRelease, QPoint(60, 20));
    // The stop of the pad's release goes out; nothing the rights forbid does.
    EXPECT_TRUE(SimSent("RTV_PTZTurn", {"PTZKind=0", "PTZState=1"}));
    EXPECT_EQ(Count("RTV_Picture"), 0u);
    EXPECT_EQ(Count("RTV_Record"), 0u);
    // Stops are allowed, so the turn commands can't be expected to number zero. What must be
    // absent is a start, PTZState=0.
    for (const std::string& line : SimCalls("RTV_PTZTurn")) EXPECT_FALSE(Has(line, "PTZState=0")) << line;
}

// The playback window's tree shows what the live panes do with a channel,
// with the picture the live device tree shows.
TEST_F(LiveViewEndToEnd, ThePlaybackTreeShowsTheChannelsTheLivePanesPlay) {
    StartClient();
    PlayThroughTree(0, 1);
    Click(Main(), "Image_RePlay");
    // The live view has a tree of the same name, so the search starts from the playback module.
    auto* tree = Find<QTreeWidget>(Module(TMainLogic::RePlay), "RzTreeView_Remote");
    ASSERT_NE(tree, nullptr);
    auto picture = [](QTreeWidget* in, int n) {
        QTreeWidgetItem* node = FindNode(in, QString::fromUtf8("通道%1").arg(n));
        // A missing node gives -1, so polling can go on while the playback tree is still being
        // filled.
        return node ? TMyTree::ImageIndex(node) : -1;
    };
    // The pictures from PicPlaying to PicPTZ form one range, and any of them means that the
    // channel plays in a live pane.
    auto playing = [](int shown) { return shown >= TMyTree::PicPlaying && shown <= TMyTree::PicPTZ; };
    EXPECT_TRUE(WaitFor([&] { return playing(picture(tree, 1)); })) << picture(tree, 1);
    // Both pictures are read afresh on each try, because the live one may itself change while the
    // other catches up.
    EXPECT_TRUE(WaitFor([&] { return picture(tree, 1) == picture(Tree("RzTreeView_Remote"), 1); }))
        << picture(tree, 1) << " " << picture(Tree("RzTreeView_Remote"), 1);
    EXPECT_FALSE(playing(picture(tree, 2))) << picture(tree, 2);
    // Ends the play from the live view; the playback tree has to follow without being reloaded by
    // the test.
    Live()->Panes().StopAll();
    EXPECT_TRUE(WaitFor([&] { return !playing(picture(tree, 1)); })) << picture(tree, 1);
}

}  // namespace
