// The live-view window as a user meets it: the first showing from the
// settings, trees and their menus, several panes at once, pane drags,
// tours and full screen.

#include "client/liveview/tests/LiveViewSupport.h"

#include "client/core/tests/MirrorRows.h"
#include "client/core/Unit_Handler_WindowMessage.h"
#include "client/liveview/Unit_Form_RealPlay.h"
#include "client/liveview/Unit_Handler_RTVContext.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QSlider>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace Client;
using namespace ClientTest;

namespace {

// Runs the complete form against the fixture's model and checks what the user would see or what
// would be sent. f.Info supplies settings, rows and rights, and f.Sent collects the commands going
// out. A test prepares the settings first, then calls Open, because the form takes them over when
// it is first shown. After that it acts through widgets found by object name or through the form's
// panes, trees and tours. Time passes through SignalTickAt, and messages posted to the form take
// effect once sendPostedEvents delivers them.
class RealPlayWindowTest : public ::testing::Test {
protected:
    RealPlayWindowTest() {
        TakePopups();
        // Gives the recorder a branch above it; the device menu test walks from channel to host to
        // branch and needs all three levels.
        f.PlaceInBranch();
    }
    // The form goes first, so that messages raised while it closes are taken as well and do not
    // reach the next test.
    ~RealPlayWindowTest() override {
        form.reset();
        TakePopups();
    }
    // May be called again within a test: the new form is built before the old one is destroyed,
    // and it reads the settings as they are at that moment.
    void Open() {
        form = std::make_unique<TForm_RealPlay>(*f.Info);
        form->resize(1000, 700);
        form->show();
    }
    // Gives the pane now at position i. After a swap the same index yields another context, so a
    // test that follows one pane through a swap keeps a pointer to it.
    TRTVContext& Pane(int i) { return *form->Panes().Items(i); }
    QTreeWidget* View(const char* name) { return form->findChild<QTreeWidget*>(name); }
    // Walks the nodes of the device tree and returns the first channel with this ID, or null. The
    // kind is compared too, so a node of another kind with an equal ID is not taken.
    QTreeWidgetItem* ChannelNode(const char* tree, const std::string& id) {
        for (QTreeWidgetItem* node : form->Trees().Tree(TForm_RealPlay::TreeRemote).AllNodes())
            if (TMyTree::StateIndex(node) == TMyTree::ChannelNode && TMyTree::NodeID(node) == id) return node;
        (void)tree;
        return nullptr;
    }
    // Group and members are separate lists joined by PreviewGroupID, and the members keep the
    // order given, which is the order of the tour. An empty channels list gives a group without
    // members. Only the model changes, so on an open form new nodes need a refresh.
    void AddPreviewGroup(const std::string& id, int seconds, std::vector<std::string> channels) {
        auto group = std::make_unique<TPreviewGroup>();
        group->PreviewGroupID = id;
        group->PreviewGroupName = "组" + id;
        group->Intervals = seconds;
        f.Info->PreviewGroupList.Append(std::move(group));
        for (auto& channel : channels) {
            auto item = std::make_unique<TPreviewGroupItem>();
            item->PreviewGroupID = id;
            item->ChannelID = channel;
            f.Info->PreviewGroupItemList.Append(std::move(item));
        }
    }
    // Continues the numbering of the channels H1 has already: with 5 and 6 it adds C5 and C6.
    // ChannelCount becomes to, which is right only if the numbers run on from 1 without a gap.
    void AddChannels(int from, int to) {
        TRemoteHost& host = *f.Info->RemoteHostList.FindByID("H1");
        for (int i = from; i <= to; ++i)
            MirrorChannel(*f.Info, "C" + std::to_string(i), "通道" + std::to_string(i), host, i);
        host.ChannelCount = to;
    }

    // Declared before form, since the form keeps working on *f.Info and must be destroyed before
    // it.
    LiveFixture f;
    std::unique_ptr<TForm_RealPlay> form;
};

TEST_F(RealPlayWindowTest, FirstShowingFollowsTheSettings) {
    // The setting is an index into the layouts and not a number of panes: 0 gives one pane, 3
    // gives eight, 6 gives sixteen. 7 and -1 lie outside the range and fall back to four.
    struct Case {
        int formMode;
        int layout;
    } cases[] = {{0, 1}, {1, 4}, {3, 8}, {6, 16}, {7, 4}, {-1, 4}};
    for (auto& c : cases) {
        f.Info->IniFile.RealPlay_FormMode = c.formMode;
        Open();
        EXPECT_EQ(form->Panes().LayoutMode, c.layout) << c.formMode;
        // The button's name carries the number of panes, so it is looked up by the layout and not
        // by the setting.
        EXPECT_TRUE(form->findChild<QToolButton*>(QString("Image_Screen%1").arg(c.layout))->isChecked());
    }
    f.Info->IniFile.RealPlay_IsShowTag = false;
    f.Info->IniFile.RealPlay_TreeMode = 1;
    Open();
    EXPECT_FALSE(Pane(0).ShowTag);
    EXPECT_EQ(form->Trees().Current(), View("RzTreeView_Preview"));
    EXPECT_TRUE(form->TabActive(12) && form->TabActive(21) && form->TabActive(32));
    EXPECT_EQ(form->findChild<QComboBox*>("RzComboBox_PreviewNode")->count(), 128);
    // A second showing changes nothing.
    form->SetLayout(9);
    form->hide();
    form->show();
    EXPECT_EQ(form->Panes().LayoutMode, 9);
}

TEST_F(RealPlayWindowTest, LastChannelsPlayAgainWhenAsked) {
    f.Info->IniFile.RealPlay_IsPlayLast = true;
    // The position in the list is the pane. The blank entry keeps its place, so C3 goes to pane 2
    // and does not move up to pane 1.
    f.Info->IniFile.CurrentPlay_Channels = {"C2", "", "C3"};
    Open();
    EXPECT_EQ(Pane(0).Play->ChannelID, "C2");
    EXPECT_FALSE(Pane(1).Play->Playing);
    EXPECT_EQ(Pane(2).Play->ChannelID, "C3");
}

TEST_F(RealPlayWindowTest, CurrentLayoutButtonDoesNothing) {
    Open();
    Pane(0).PlayChannel("H1", "C1");
    Pane(0).ZoomOn();
    QRect before = Pane(0).Frame->geometry();
    form->findChild<QToolButton*>("Image_Screen4")->click();
    EXPECT_EQ(Pane(0).Frame->geometry(), before);
    // A click on a checkable button normally toggles it, so the button of the layout in use has to
    // be kept checked.
    EXPECT_TRUE(form->findChild<QToolButton*>("Image_Screen4")->isChecked());
}

TEST_F(RealPlayWindowTest, DoubleClicksFillConsecutivePanes) {
    Open();
    form->Panes().SelectPane(0);
    // Each double-click plays in the selected pane and moves the selection on by one, so C1 to C4
    // land in panes 0 to 3.
    for (const char* id : {"C1", "C2", "C3", "C4"}) form->Trees().DoubleClick(ChannelNode("", id));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Pane(i).Play->ChannelID, "C" + std::to_string(i + 1));
    // After the last pane of the layout the selection wraps to the first.
    EXPECT_EQ(form->Panes().SelectedIndex, 0);
    form->Trees().DoubleClick(ChannelNode("", "C2"));
    EXPECT_TRUE(PopupShown("此通道已在播放"));
    EXPECT_EQ(Pane(0).Play->ChannelID, "C1");
    // Without the live-view right the channel is refused with a message.
    f.Grant("C1", "0|1|1|1|1|1|1|1|1");
    // C1 is stopped first; otherwise the refusal could come from its playing already and not from
    // the missing right.
    Pane(0).StopPlay();
    form->Trees().DoubleClick(ChannelNode("", "C1"));
    EXPECT_TRUE(PopupShown("此通道无播放权限"));
    EXPECT_FALSE(Pane(0).Play->Playing);
}

TEST_F(RealPlayWindowTest, HostDoubleClickGrowsTheLayoutForItsChannels) {
    AddChannels(5, 6);
    Open();
    // Without the delay between the channels of a group they all start at once and can be counted
    // straight after the double-click.
    form->Panes().GroupDelayMs = 0;
    Pane(3).PlayChannel("H1", "C1");
    // Six channels, one of them shown and no other busy pane: k = 6.
    QTreeWidgetItem* host = ChannelNode("", "C1")->parent();
    form->Trees().DoubleClick(host);
    EXPECT_EQ(form->Panes().LayoutMode, 6);
    int playing = 0;
    // Counts across all 36 panes and not only the six shown, so a channel started twice or in a
    // hidden pane would spoil the sum.
    for (int i = 0; i < 36; ++i) playing += Pane(i).Play->Playing;
    EXPECT_EQ(playing, 6);
    // Everything on screen: nothing changes.
    form->Trees().DoubleClick(host);
    EXPECT_EQ(form->Panes().LayoutMode, 6);
}

TEST_F(RealPlayWindowTest, SceneStopsEverythingAndOpensItsPanes) {
    AddPreviewGroup("G1", 10, {"C3", "C4"});
    auto scene = std::make_unique<TScene>();
    scene->SceneID = "S1";
    scene->SceneName = "前门";
    scene->WindowsMode = 9;
    f.Info->SceneList.Append(std::move(scene));
    // Kind 0 names a channel and kind 1 a preview group. C9 does not exist, so pane 4 must stay
    // idle, and index 40 lies beyond the nine panes of the scene, which opening it has to survive.
    struct Item {
        int index;
        const char* object;
        int kind;
    } items[] = {{0, "C2", 0}, {4, "C9", 0}, {5, "G1", 1}, {40, "C1", 0}};
    for (auto& i : items) {
        auto item = std::make_unique<TSceneItem>();
        item->SceneID = "S1";
        item->WindowsIndex = i.index;
        item->ObjectID = i.object;
        item->ObjectKind = i.kind;
        f.Info->SceneItemList.Append(std::move(item));
    }
    Open();
    // The scene has nothing for pane 1, so this channel can only end because opening a scene stops
    // what was playing.
    Pane(1).PlayChannel("H1", "C1");
    QTreeWidget* scenes = View("RzTreeView_Scene");
    ASSERT_EQ(scenes->topLevelItemCount(), 1);
    form->Trees().DoubleClick(scenes->topLevelItem(0));
    EXPECT_EQ(form->Panes().LayoutMode, 9);
    EXPECT_FALSE(Pane(1).Play->Playing);
    EXPECT_EQ(Pane(0).Play->ChannelID, "C2");
    EXPECT_FALSE(Pane(4).Play->Playing);
    // The group takes its pane at once, but its first channel, C3, comes only with the tick below.
    EXPECT_TRUE(Pane(5).Play->InTour);
    ASSERT_NE(form->Tours().Find("G1"), nullptr);
    EXPECT_TRUE(form->Tours().Find("G1")->Touring);
    form->SignalTickAt(TRTVPlay::TickCount() + 500);
    EXPECT_EQ(Pane(5).Play->ChannelID, "C3");
}

TEST_F(RealPlayWindowTest, DraggedPaneSwapsWithTheTarget) {
    Open();
    Pane(0).PlayChannel("H1", "C1");
    Pane(2).PlayChannel("H1", "C3");
    QRect first = Pane(0).Frame->geometry(), third = Pane(2).Frame->geometry();
    // Pointers follow the two contexts through the swap, whereas Pane(0) and Pane(2) name the
    // positions.
    TRTVContext* a = &Pane(0);
    TRTVContext* b = &Pane(2);
    form->Panes().SelectPane(0);
    // The selected pane is the one dragged, and the pane that receives DropPane is the target.
    // Here pane 0 is dragged onto b.
    b->DropPane();
    EXPECT_EQ(&Pane(0), b);
    EXPECT_EQ(&Pane(2), a);
    // The swap must also update the index each context stores, or it would disagree with its place
    // in the list.
    EXPECT_EQ(a->WindowIndex, 2);
    EXPECT_EQ(a->Frame->geometry(), third);
    EXPECT_EQ(b->Frame->geometry(), first);
    EXPECT_TRUE(a->Play->Playing && b->Play->Playing);
    // Dropped on itself: the pan-tilt movement ends, nothing swaps.
    form->Panes().SelectPane(0);
    // Puts b into the state of a running upward turn. After the swap b is the selected pane 0, so
    // this drop has the same source and target.
    b->Play->Connected = true;
    b->MousePTZState = TRTVContext::ZoneUp;
    f.Sent.clear();
    b->DropPane();
    EXPECT_EQ(&Pane(0), b);
    ASSERT_EQ(f.Names(), std::vector<std::string>{"RTV_PTZTurn"});
    // PTZState 1 ends a turn; the press in the pan-tilt test sends 0 to start one.
    EXPECT_EQ(f.Sent[0].Value("PTZState"), "1");
}

TEST_F(RealPlayWindowTest, PressAfterADoubleClickStartsPanTilt) {
    Open();
    form->SetLayout(1);
    TRTVContext& pane = Pane(0);
    pane.PlayChannel("H1", "C1");
    // No stream arrives in the test, so connection and pan-tilt ability are set by hand; a turn is
    // sent to the recorder only for such a pane.
    pane.Play->Connected = true;
    pane.Play->HasPTZ = 1;
    QWidget* video = pane.VideoPanel;
    // The buttons argument is the state after the event, so a release reports none held.
    auto send = [&](QEvent::Type type, QPoint at) {
        QMouseEvent mouse(type, at, video->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(video, &mouse);
    };
    // This is Qt's order for a double-click: the second press arrives as MouseButtonDblClick, with
    // no MouseButtonPress of its own. A handler that waits for that press would get out of step,
    // which the later press would show.
    send(QEvent::MouseButtonPress, QPoint(100, 100));
    send(QEvent::MouseButtonRelease, QPoint(100, 100));
    send(QEvent::MouseButtonDblClick, QPoint(100, 100));
    send(QEvent::MouseButtonRelease, QPoint(100, 100));
    EXPECT_EQ(form->Panes().PaneFullState, 1);
    f.Sent.clear();
    // Taken after the double-click, as the pane may have a new size by then. Five pixels below the
    // middle of the upper edge lies in the zone for turning up.
    QPoint top(video->width() / 2, 5);
    QMouseEvent move(QEvent::MouseMove, top, video->mapToGlobal(top), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // The move without a button comes first, as it lets the pane find the zone under the mouse
    // before the press starts the turn.
    QCoreApplication::sendEvent(video, &move);
    send(QEvent::MouseButtonPress, top);
    ASSERT_EQ(f.Names(), std::vector<std::string>{"RTV_PTZTurn"});
    EXPECT_EQ(f.Sent[0].Value("PTZState"), "0");
}

TEST_F(RealPlayWindowTest, ZoomedPictureStaysInsideTheFrame) {
    Open();
    form->SetLayout(1);
    TRTVContext& pane = Pane(0);
    pane.PlayChannel("H1", "C1");
    pane.ZoomOn();
    pane.ApplyZoomLevel(2);
    int w = pane.VideoPanel->width(), h = pane.VideoPanel->height();
    // Level 2 doubles the picture, with the halving done in whole numbers first: a frame 801 wide
    // gives 400 * 4 = 1600, not 1602.
    EXPECT_EQ(w, pane.Frame->width() / 2 * 4);
    // Moving right and down would bare the frame's left and upper edges, so the position stops at
    // 0.
    pane.Pan(50, 50);
    EXPECT_EQ(pane.VideoPanel->pos(), QPoint(0, 0));
    // In the other direction the picture's far edge stops at the frame's. A frame 800 wide with a
    // picture 1600 wide gives x = -800; the height also leaves room for the tag bar.
    pane.Pan(-100000, -100000);
    EXPECT_EQ(pane.VideoPanel->pos(),
              QPoint(pane.Frame->width() - w, pane.Frame->height() - pane.TagBar->height() - h));
}

TEST_F(RealPlayWindowTest, PreviewGroupTourFromTheTreeMenu) {
    AddPreviewGroup("G1", 10, {"C1", "C2", "C3"});
    Open();
    std::vector<int> chosen = {0, 1};
    // Stands in for the dialog that asks for the panes: it fills in the choice, and true accepts
    // it.
    form->Dialogs.PreviewGroupPlay = [&](TPreviewGroup& group, std::vector<int>& panes) {
        EXPECT_EQ(group.PreviewGroupID, "G1");
        panes = chosen;
        return true;
    };
    QTreeWidget* preview = View("RzTreeView_Preview");
    ASSERT_EQ(preview->topLevelItemCount(), 1);
    // The action gets no node of its own, so the group is made current, while PrepareMenu sets
    // texts and visibility for the state the group is in.
    preview->setCurrentItem(preview->topLevelItem(0));
    QMenu* menu = form->TreeMenu(TForm_RealPlay::TreePreview);
    form->Trees().PrepareMenu(TForm_RealPlay::TreePreview, preview->topLevelItem(0));
    auto item = [&](const char* name) { return menu->findChild<QAction*>(name); };
    EXPECT_EQ(item("Menu_PreviewGroup_Scroll")->text(), QString::fromUtf8("开始轮循"));
    item("Menu_PreviewGroup_Scroll")->trigger();
    // The first switch comes at the next tick, the next one an interval later.
    uint32_t now = TRTVPlay::TickCount() + 500;
    form->SignalTickAt(now);
    EXPECT_EQ(Pane(0).Play->ChannelID, "C1");
    EXPECT_EQ(Pane(1).Play->ChannelID, "C2");
    // Nine seconds are less than the interval of ten, so the picture stays.
    form->SignalTickAt(now + 9000);
    EXPECT_EQ(Pane(0).Play->ChannelID, "C1");
    form->SignalTickAt(now + 10001);
    // Three channels share two panes, so the second round starts at C3 and wraps to C1 for the
    // other pane.
    EXPECT_EQ(Pane(0).Play->ChannelID, "C3");
    EXPECT_EQ(Pane(1).Play->ChannelID, "C1");
    form->Trees().PrepareMenu(TForm_RealPlay::TreePreview, preview->topLevelItem(0));
    EXPECT_EQ(item("Menu_PreviewGroup_Scroll")->text(), QString::fromUtf8("停止轮循"));
    EXPECT_FALSE(item("Menu_PreviewGroup_Update")->isVisible());
    // The same item now stops the tour. The panes leave the tour but go on playing the channel
    // they have.
    item("Menu_PreviewGroup_Scroll")->trigger();
    EXPECT_FALSE(Pane(0).Play->InTour);
    EXPECT_TRUE(Pane(0).Play->Playing);
    // From the pane menu, a touring group is refused.
    form->Panes().SelectPane(2);
    // The tour was stopped above, so the first call may start it in pane 2. The second call finds
    // it running and is refused.
    form->Trees().StartTourMenu("G1");
    form->Trees().StartTourMenu("G1");
    EXPECT_TRUE(PopupShown("此预览组已在别的窗口轮巡"));
}

TEST_F(RealPlayWindowTest, DeviceTreeMenuFollowsTheNode) {
    AddPreviewGroup("G1", 10, {"C1"});
    Open();
    QMenu* menu = form->TreeMenu(TForm_RealPlay::TreeRemote);
    auto item = [&](const char* name) { return menu->findChild<QAction*>(name); };
    QTreeWidgetItem* channel = ChannelNode("", "C1");
    QTreeWidgetItem* host = channel->parent();
    QTreeWidgetItem* branch = host->parent();
    // One row for each kind of node, with null for a menu opened beside the nodes. Arming works
    // for a whole branch, talk and data need a recorder, and adding to a group takes a recorder or
    // a channel.
    struct Case {
        QTreeWidgetItem* node;
        bool arm, talk, addGroup;
    } cases[] = {{nullptr, false, false, false},
                 {branch, true, false, false},
                 {host, true, true, true},
                 {channel, true, false, true}};
    for (auto& c : cases) {
        form->Trees().PrepareMenu(TForm_RealPlay::TreeRemote, c.node);
        EXPECT_EQ(item("Menu_SetAlarmOn")->isEnabled(), c.arm);
        EXPECT_EQ(item("Menu_RemoteHostTalk")->isEnabled(), c.talk);
        EXPECT_EQ(item("Menu_Data")->isEnabled(), c.talk);
        EXPECT_EQ(item("Menu_Tree_AddPreviewGroup")->isEnabled(), c.addGroup);
        EXPECT_FALSE(item("Menu_Tree_AddFavorite")->isEnabled());
    }
    // Disarming a branch disarms its recorders and their channels.
    View("RzTreeView_Remote")->setCurrentItem(branch);
    item("Menu_SetAlarmOff")->trigger();
    EXPECT_TRUE(PopupShown("通道已撤防"));
    // The action starts from the branch node, so host and channel are reached only by walking down
    // from it.
    EXPECT_FALSE(f.Info->RemoteHostList.FindByID("H1")->AlarmEnabled);
    EXPECT_FALSE(f.Info->RemoteChannelList.FindByID("C3")->AlarmEnabled);
    // A channel the group holds already is refused before anything is sent.
    View("RzTreeView_Remote")->setCurrentItem(channel);
    // Works on the current node of the device tree, hence the change from branch to channel just
    // before.
    form->Trees().AddToPreviewGroupMenu("G1");
    EXPECT_TRUE(PopupShown("预览组已有这个通道"));
    // The online-only switch rebuilds the tree.
    item("Menu_Tree_ShowOnline")->trigger();
    // The two filter items exclude each other. The rebuild may replace the nodes, so the node
    // pointers taken above must not be used from here on.
    EXPECT_TRUE(item("Menu_Tree_ShowOnline")->isChecked());
    EXPECT_FALSE(item("Menu_Tree_ShowAll")->isChecked());
    EXPECT_FALSE(form->Trees().Tree(TForm_RealPlay::TreeRemote).ShowAll);
}

TEST_F(RealPlayWindowTest, SelectedPaneShowsItsChannelInTheDeviceTree) {
    Open();
    Pane(1).PlayChannel("H1", "C3");
    Pane(1).Select();
    // Selecting a pane only posts a message to the form; the tree moves to the channel when it is
    // delivered.
    QCoreApplication::sendPostedEvents(form.get());
    QTreeWidget* tree = View("RzTreeView_Remote");
    ASSERT_NE(tree->currentItem(), nullptr);
    EXPECT_EQ(TMyTree::NodeID(tree->currentItem()), "C3");
    // With another page shown the trees are left alone.
    tree->setCurrentItem(nullptr);
    // Tab 12 brings up the preview groups. The current node was cleared before, so it stays null
    // only if the second selection really left the tree alone.
    form->ClickTab(12);
    Pane(1).Select();
    QCoreApplication::sendPostedEvents(form.get());
    EXPECT_EQ(tree->currentItem(), nullptr);
}

TEST_F(RealPlayWindowTest, ModelChangedMessageRebuildsTheTrees) {
    Open();
    Pane(0).PlayChannel("H1", "C1");
    EXPECT_EQ(Pane(0).Play->HasPTZ, 1);
    // The playing pane took its pan-tilt ability from the row when it started, so changing the row
    // alone leaves the pane with the old value until the refresh.
    f.Info->RemoteChannelList.FindByID("C1")->IsHaveCradleHead = 0;
    AddPreviewGroup("G2", 5, {"C2"});
    f.Info->RefreshForms();
    // RefreshForms posts its message, and one delivery must bring the pane, the preview tree and
    // the tours up to date.
    QCoreApplication::sendPostedEvents(form.get());
    EXPECT_EQ(Pane(0).Play->HasPTZ, 0);
    ASSERT_EQ(View("RzTreeView_Preview")->topLevelItemCount(), 1);
    EXPECT_EQ(View("RzTreeView_Preview")->topLevelItem(0)->childCount(), 1);
    ASSERT_NE(form->Tours().Find("G2"), nullptr);
}

TEST_F(RealPlayWindowTest, SearchLooksInTheTreeShown) {
    AddPreviewGroup("G1", 10, {"C1"});
    // The letters bz are the initials of Bo Zhou, the pinyin of 亳州. The name is set before Open so
    // that the tree is built with it.
    f.Info->PreviewGroupList.FindByID("G1")->PreviewGroupName = "亳州";
    Open();
    // The device tree is the one shown at first, and no node there matches. The same text finds
    // the group once its page is up.
    EXPECT_EQ(form->Trees().Search("bz"), 0);
    form->ClickTab(12);
    EXPECT_EQ(form->Trees().Search("bz"), 1);
    form->Trees().ChooseSearchItem(0);
    EXPECT_EQ(View("RzTreeView_Preview")->currentItem(), View("RzTreeView_Preview")->topLevelItem(0));
}

TEST_F(RealPlayWindowTest, FullScreenHidesThePanelsAndRestoresTheStrip) {
    Open();
    // Opens the alarm strip first, as full screen has to remember its height and bring the 144
    // back.
    form->findChild<QToolButton*>("Image_Alarm")->click();
    auto* strip = form->findChild<QWidget*>("RzPanel_Alarm");
    EXPECT_EQ(strip->height(), 144);
    form->findChild<QToolButton*>("Image_FullScreen")->click();
    EXPECT_TRUE(f.Info->FullScreen);
    EXPECT_EQ(strip->height(), 0);
    EXPECT_FALSE(form->findChild<QWidget*>("RzPanel1")->isVisible());
    auto* area = form->findChild<QWidget*>("RzPanel_RTV");
    // Lets pending resizes run before the pane is compared with the rectangles computed for the
    // enlarged area.
    QCoreApplication::processEvents();
    EXPECT_EQ(Pane(0).Frame->geometry(), TRTVContextList::LayoutRects(4, area->width(), area->height())[0]);
    QKeyEvent ctrl0(QEvent::KeyPress, Qt::Key_0, Qt::ControlModifier);
    // Sent to the form itself, so the test does not depend on which widget has the focus.
    QCoreApplication::sendEvent(form.get(), &ctrl0);
    EXPECT_FALSE(f.Info->FullScreen);
    EXPECT_EQ(strip->height(), 144);
    EXPECT_TRUE(form->findChild<QWidget*>("RzPanel1")->isVisible());
}

TEST_F(RealPlayWindowTest, ControlPanelCollapsesAndItsTabsShowTheirPages) {
    Open();
    auto* panel = form->findChild<QWidget*>("RzPanel8");
    // The same button collapses and expands: 8 pixels remain when closed, 264 is the full height.
    form->findChild<QToolButton*>("Image_Map_Up")->click();
    EXPECT_EQ(panel->height(), 8);
    form->findChild<QToolButton*>("Image_Map_Up")->click();
    EXPECT_EQ(panel->height(), 264);
    // The pages share one stacked widget, reached here as the parent of a page. The cast below
    // relies on that.
    auto* pages = form->findChild<QWidget*>("RzPanel_23")->parentWidget();
    for (int tab : {21, 22, 23}) {
        auto* button = form->findChild<QToolButton*>(QString("Image_%1").arg(tab));
        ASSERT_NE(button, nullptr);
        // Every tab lies inside the side panel.
        QRect inSide(button->mapTo(form->findChild<QWidget*>("RzPanel1"), QPoint()), button->size());
        EXPECT_TRUE(form->findChild<QWidget*>("RzPanel1")->rect().contains(inSide)) << tab;
        button->click();
        // Tab and page carry the same number, so Image_22 must bring up RzPanel_22.
        EXPECT_EQ(static_cast<QStackedWidget*>(pages)->currentWidget()->objectName(), QString("RzPanel_%1").arg(tab));
    }
}

}  // namespace

namespace {

TEST_F(RealPlayWindowTest, TagBarShowsStateAndRights) {
    Open();
    TRTVContext& pane = Pane(0);
    // Collects the picture numbers in the order snapshot, record, sound, full screen, close. Each
    // button has a run of numbers: its first is the idle picture, the next the usable one, and for
    // record and sound the one after that means switched on.
    auto pictures = [&] {
        std::vector<int> p;
        for (QToolButton* b :
             {pane.PictureButton, pane.RecordButton, pane.SoundButton, pane.FullScreenButton, pane.CloseButton})
            p.push_back(TRTVContext::PictureOf(b));
        return p;
    };
    pane.UpdateTag();
    EXPECT_EQ(pictures(), (std::vector<int>{0, 3, 6, 12, 15}));
    // An idle pane shows all its tag buttons alike, the snapshot one too.
    EXPECT_EQ(pane.PictureButton->styleSheet(), pane.RecordButton->styleSheet());
    pane.PlayChannel("H1", "C1");
    pane.UpdateTag();
    // Playing without a connection makes only full screen and close usable, 12 to 13 and 15 to 16.
    // The other three wait for the picture.
    EXPECT_EQ(pictures(), (std::vector<int>{0, 3, 6, 13, 16}));
    EXPECT_TRUE(pane.Caption->isVisibleTo(pane.VideoPanel));
    EXPECT_EQ(pane.Caption->text(), QString::fromUtf8("正在连接视频。。。"));
    pane.Play->Connected = true;
    pane.Play->RateBit = "512kbps";
    pane.Play->Record("");
    pane.Play->OpenSound();
    pane.UpdateTag();
    // Once connected, the snapshot goes from 0 to 1, while record and sound, both running, go two
    // up, from 3 to 5 and from 6 to 8.
    EXPECT_EQ(pictures(), (std::vector<int>{1, 5, 8, 13, 16}));
    EXPECT_FALSE(pane.Caption->isVisibleTo(pane.VideoPanel));
    EXPECT_EQ(pane.RateLabel->text(), QString("512kbps"));
    // Without the snapshot and record rights their buttons stay idle.
    f.Grant("C1", "1|1|0|0|1|1|1|1|1");
    // The recording is ended first, so that the record button shows the missing right and not a
    // recording still running.
    pane.Play->StopRecord();
    pane.UpdateTag();
    EXPECT_EQ(pictures()[0], 0);
    EXPECT_EQ(pictures()[1], 3);
    f.Sent.clear();
    // The clicks go to the buttons in spite of their idle look; the missing rights must keep
    // commands from being sent.
    pane.PictureButton->click();
    pane.RecordButton->click();
    EXPECT_TRUE(f.Sent.empty());
    // Eight panes or more: no bit rate.
    form->SetLayout(9);
    pane.UpdateTag();
    EXPECT_TRUE(pane.RateLabel->text().isEmpty());
}

TEST_F(RealPlayWindowTest, PressOnTheTagBarSelectsThePane) {
    Open();
    // Starts on another pane, so that index 2 can only come from the press.
    form->Panes().SelectPane(0);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), Pane(2).TagBar->mapToGlobal(QPointF(2, 2)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Pane(2).TagBar, &press);
    EXPECT_EQ(form->Panes().SelectedIndex, 2);
}

TEST_F(RealPlayWindowTest, EmptyGroupTreesShowTheirHints) {
    Open();
    // The hints are set by the tick, so one is needed before reading them, and another after the
    // model changes.
    form->SignalTickAt(TRTVPlay::TickCount());
    auto hint = [&](const char* tree) { return View(tree)->viewport()->property("hint").toString().toStdString(); };
    EXPECT_EQ(hint("RzTreeView_SelfDefine"), "右键可新建一个自定义组");
    EXPECT_EQ(hint("RzTreeView_Preview"), "右键可新建一个轮循组");
    EXPECT_EQ(hint("RzTreeView_Scene"), "请在\"常规\"或\"轮循\"状态下保存场景");
    // A group without channels is enough to clear the hint, which depends on the groups and not on
    // their members.
    AddPreviewGroup("G1", 10, {});
    form->SignalTickAt(TRTVPlay::TickCount());
    EXPECT_EQ(hint("RzTreeView_Preview"), "");
}

}  // namespace
