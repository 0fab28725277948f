// The live view's dialogs as an operator meets them: each opened from where
// the window offers it (tree menus, pane menu, PTZ panel), answered like a
// user would, and its effect checked where it lands: the service's tables,
// the simulated device's journal, a chat listener and the alarm strip.

#include "client/app/tests/EndToEndSupport.h"
#include "client/core/Unit_Handler_ChatServer.h"
#include "client/liveview/Unit_Form_RealPlay.h"
#include "client/liveview/Unit_Handler_RTVContext.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <set>

namespace {

using namespace Client;
using namespace ClientEndToEnd;

// The value of field in a journal line.
std::string Field(const std::string& line, const std::string& field) {
    // The search pattern begins with a space so that a short name does not match the tail of a
    // longer one: "Preset=" would also be found inside "XPreset=5", " Preset=" is not. A field
    // that directly starts the line, with no space before it, is therefore not found. A missing
    // field gives an empty string, the same as a field with an empty value.
    size_t at = line.find(" " + field + "=");
    if (at == std::string::npos) return {};
    // Steps over the leading space, the name and the equals sign, so 6 + 2 = 8 characters for
    // "Preset".
    at += field.size() + 2;
    // The value ends at the next space, so one that contains spaces is cut at the first. For the
    // last field find returns npos, and the huge count that results is clamped by substr to the
    // end of the line.
    return line.substr(at, line.find(' ', at) - at);
}

// Walks the whole tree, nested nodes included, and compares both kind and ID, so a group and a
// channel with the same ID are not confused. The item stays owned by the tree. Nullptr means no
// such node, which the tests also use to tell whether a new object has reached a tree.
QTreeWidgetItem* NodeOf(QTreeWidget* tree, int kind, const std::string& id) {
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (TMyTree::StateIndex(*it) == kind && TMyTree::NodeID(*it) == id) return *it;
    return nullptr;
}

void Ok(QWidget* dialog) { Click(dialog, "RzBmpButton_OK"); }

// The fixture gives each test one recorder with four channels, registered before the client runs.
// The tests call StartClient themselves, after adding the further recorders they need. Dialogs are
// answered by handlers that have to be registered before the action that opens them, and opened_
// records which of them really ran.
class LiveViewDialogsEndToEnd : public EndToEnd {
protected:
    void SetUp() override {
        EndToEnd::SetUp();
        host_ = AddRecorder("东门录像机", 4);
        channels_ = Channels(host_);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use
        // channels_[0] to channels_[3] without checking the size again.
        ASSERT_EQ(channels_.size(), 4u);
    }

    // The cast is unchecked and relies on the module registered under RealPlay being this form.
    // The tests reach it after StartClient.
    TForm_RealPlay* Live() { return static_cast<TForm_RealPlay*>(Module(TMainLogic::RealPlay)); }
    TRTVContext* Pane(int index) { return Live()->Panes().Items(index); }
    QTreeWidget* Tree(const char* name) { return Find<QTreeWidget>(Live(), name); }
    QAction* Action(const char* name) { return Live()->findChild<QAction*>(name); }

    // Right-click on a node of a live tree and choose the menu item.
    void TreeMenu(const char* tree, QTreeWidgetItem* node, const char* item) {
        // A fatal assertion in a helper leaves the helper and not the test that called it. The
        // test goes on, and its later Opened check then fails as well.
        ASSERT_NE(node, nullptr) << item;
        // The action carries no node, so the tree's current item has to be set before the trigger.
        // The trigger runs its slots directly: when a modal dialog opens, this call returns once
        // the dialog has closed, which is why the answer is registered beforehand.
        Tree(tree)->setCurrentItem(node);
        Action(item)->trigger();
    }

    // Plays channel n (from 1) in pane index and waits for the device's stream.
    void PlayIn(int index, int n) {
        // The pane is chosen before the double-click, because the play goes to the selected pane.
        // Channel numbers start at 1 and the vector at 0, so PlayIn(0, 2) plays channels_[1] in
        // the first pane.
        Live()->Panes().SelectPane(index);
        QTreeWidgetItem* node = NodeOf(Tree("RzTreeView_Remote"), TMyTree::ChannelNode, channels_[n - 1]);
        ASSERT_NE(node, nullptr);
        Tree("RzTreeView_Remote")->setCurrentItem(node);
        // Setting the current item does not count as a double-click, so the signal is emitted by
        // hand to start the play.
        emit Tree("RzTreeView_Remote")->itemDoubleClicked(node, 0);
        // Playing alone is not enough here: the wait also needs Connected, so that what follows
        // works on a pane whose stream has arrived. On a timeout the device's journal is printed.
        ASSERT_TRUE(WaitFor([&] { return Pane(index)->Play->Playing && bool(Pane(index)->Play->Connected); }))
            << SimLog();
        // A play moves the selection on to the next pane; the operator selects it again.
        Live()->Panes().SelectPane(index);
    }

    // Chooses an item of the selected pane's menu, prepared as when it opens.
    void PaneMenu(const char* item) {
        Live()->PaneMenu().Prepare();
        Live()->PaneMenu().Menu()->findChild<QAction*>(item)->trigger();
    }

    // Answers the dialog name once it opens (see OnModal) and notes that it did.
    void Answer(const char* name, std::function<void(QWidget*)> action) {
        // The handler runs later, inside the dialog's own event loop, so name and action are
        // captured by value. The name is a bare pointer and has to outlive the handler, which the
        // string literals passed here do.
        OnModal(name, [this, name, action](QWidget* dialog) {
            // Noted before the action runs, so a failed expectation inside the dialog is not
            // mistaken for a dialog that did not open.
            opened_.insert(name);
            action(dialog);
        });
    }
    // Tests check this after the trigger, because the expectations inside a handler are silently
    // skipped when its dialog does not appear. It covers the whole test so far, so a dialog opened
    // twice needs Openings instead.
    bool Opened(const char* name) { return opened_.count(name) > 0; }
    size_t Openings(const char* name) { return opened_.count(name); }

    std::string host_;
    std::vector<std::string> channels_;
    // A multiset keeps repeated openings apart. It starts empty in each test, since the framework
    // builds a new fixture object for each one.
    std::multiset<std::string> opened_;
};

// The steps build on one another: the group made first is edited, then toured in pane 1, and that
// tour is later stored as part of the scene. A failure early on can therefore show up again
// further down.
TEST_F(LiveViewDialogsEndToEnd, GroupsAndScenesMadeInTheDialogsReachTheServiceAndTheTrees) {
    StartClient();
    // A new cycling group of the recorder's channels, every five minutes.
    Answer("TForm_PreviewGroup_Add", [this](QWidget* dialog) {
        auto* devices = Find<QTreeWidget>(dialog, "RzTreeView1");
        // Adding the recorder's node brings in its channels, which is why four items are expected
        // in the stored group below.
        devices->setCurrentItem(NodeOf(devices, TMyTree::HostNode, host_));
        Click(dialog, "RzButton_Add");
        // Entry 4 of the interval box is five minutes. The service is expected to hold it as 300
        // seconds, and the update dialog to show it again as 5分钟.
        Find<QComboBox>(dialog, "RzComboBox1")->setCurrentIndex(4);
        Type(dialog, "RzEdit_Name", "东门轮循");
        Shoot(dialog, "live-view-dialog-preview-group-add");
        Ok(dialog);
    });
    Action("Menu_PreviewGroup_Add")->trigger();
    EXPECT_TRUE(Opened("TForm_PreviewGroup_Add"));
    // Kind "0" asks for cycling groups; the custom groups further down are read with "1".
    Zorvik::CPack groups = Request("TPreviewGroup.RetrieveByUser", {{"Code", "admin"}, {"Kind", "0"}});
    ASSERT_EQ(groups.GetRecordCount(), 1);
    EXPECT_EQ(groups.GetFieldValue("PreviewGroupName", 1), "东门轮循");
    EXPECT_EQ(groups.GetFieldValue("Intervals", 1), "300");
    const std::string group = groups.GetFieldValue("PreviewGroupID", 1);
    EXPECT_EQ(Request("TPreviewGroup.RetrieveItems", {{"PreviewGroupID", group}}).GetRecordCount(), 4);

    // Edited: one channel fewer, a new name.
    Answer("TForm_PreviewGroup_Update", [](QWidget* dialog) {
        EXPECT_EQ(Find<QComboBox>(dialog, "RzComboBox1")->currentText(), QString::fromUtf8("5分钟"));
        auto* chosen = Find<QTreeWidget>(dialog, "RzTreeView2");
        // Index 3 is the last of the four chosen channels, so removing it leaves the three items
        // checked afterwards.
        chosen->setCurrentItem(chosen->topLevelItem(3));
        Click(dialog, "RzButton_Del");
        Type(dialog, "RzEdit_Name", "东门白天");
        Ok(dialog);
    });
    // Looking the node up by the ID the service returned also proves that the new group has
    // reached the tree; otherwise TreeMenu stops at its null check.
    TreeMenu("RzTreeView_Preview", NodeOf(Tree("RzTreeView_Preview"), TMyTree::GroupNode, group),
             "Menu_PreviewGroup_Update");
    EXPECT_EQ(Request("TPreviewGroup.RetrieveByUser", {{"Code", "admin"}, {"Kind", "0"}})
                  .GetFieldValue("PreviewGroupName", 1),
              "东门白天");
    EXPECT_EQ(Request("TPreviewGroup.RetrieveItems", {{"PreviewGroupID", group}}).GetRecordCount(), 3);
    EXPECT_TRUE(Opened("TForm_PreviewGroup_Update"));

    // A custom group of one channel.
    Answer("TForm_Favorite_Add", [this](QWidget* dialog) {
        auto* devices = Find<QTreeWidget>(dialog, "RzTreeView1");
        devices->setCurrentItem(NodeOf(devices, TMyTree::ChannelNode, channels_[1]));
        Click(dialog, "RzButton_Add");
        Ok(dialog);
    });
    Action("Menu_Favorite_Add")->trigger();
    EXPECT_TRUE(Opened("TForm_Favorite_Add"));
    Zorvik::CPack favorites = Request("TPreviewGroup.RetrieveByUser", {{"Code", "admin"}, {"Kind", "1"}});
    ASSERT_EQ(favorites.GetRecordCount(), 1);
    // No name was typed in the dialog, so this is the name it proposes by itself.
    EXPECT_EQ(favorites.GetFieldValue("PreviewGroupName", 1), "新建自定义组1");
    EXPECT_NE(
        NodeOf(Tree("RzTreeView_SelfDefine"), TMyTree::FavoriteNode, favorites.GetFieldValue("PreviewGroupID", 1)),
        nullptr);

    // The group tours in an idle pane chosen on the miniature; a playing pane is taken.
    PlayIn(0, 1);
    Answer("TForm_PreviewGroup_Play", [](QWidget* dialog) {
        // Pane 0 is playing since PlayIn, so its miniature is refused with a message while the
        // dialog stays open, and pane 1 can still be chosen in the same handler.
        Click(dialog, "Panel_Window0");
        EXPECT_TRUE(PoppedUp(QString::fromUtf8("此窗口已被占用")));
        Click(dialog, "Panel_Window1");
        Shoot(dialog, "live-view-dialog-preview-group-play");
        Ok(dialog);
    });
    TreeMenu("RzTreeView_Preview", NodeOf(Tree("RzTreeView_Preview"), TMyTree::GroupNode, group),
             "Menu_PreviewGroup_Scroll");
    EXPECT_TRUE(Pane(1)->Play->InTour);
    EXPECT_TRUE(Opened("TForm_PreviewGroup_Play"));
    EXPECT_EQ(Pane(1)->Play->TourGroupID, group);

    // The panes saved as a scene: the playing pane and the touring one.
    Live()->Panes().SelectPane(0);
    Answer("TForm_Scene_Add", [](QWidget* dialog) {
        Type(dialog, "RzEdit_Name", "值班");
        Shoot(dialog, "live-view-dialog-scene-add");
        Ok(dialog);
    });
    PaneMenu("Menu_SaveTo");
    EXPECT_TRUE(Opened("TForm_Scene_Add"));
    Zorvik::CPack scenes = Request("TScene.RetrieveByUser", {{"Code", "admin"}});
    ASSERT_EQ(scenes.GetRecordCount(), 1);
    EXPECT_EQ(scenes.GetFieldValue("SceneName", 1), "值班");
    const std::string scene = scenes.GetFieldValue("SceneID", 1);
    Zorvik::CPack items = Request("TScene.RetrieveItems", {{"SceneID", scene}});
    // Two items for two busy panes: idle panes of the layout are not stored in the scene.
    ASSERT_EQ(items.GetRecordCount(), 2);
    // Keyed by pane index so that the checks do not depend on the order in which the service
    // returns the items. ObjectKind "0" goes with a channel's ID and "1" with a group's.
    std::map<std::string, std::pair<std::string, std::string>> byPane;
    for (int rec = 1; rec <= 2; ++rec)
        byPane[items.GetFieldValue("WindowsIndex", rec)] = {items.GetFieldValue("ObjectID", rec),
                                                            items.GetFieldValue("ObjectKind", rec)};
    EXPECT_EQ(byPane["0"], std::make_pair(channels_[0], std::string("0")));
    EXPECT_EQ(byPane["1"], std::make_pair(group, std::string("1")));

    // Renamed from the scene tree.
    Answer("TForm_Scene_Update", [](QWidget* dialog) {
        // The dialog has two name fields: RzEdit1 shows the present name, RzEdit_Name takes the
        // new one.
        EXPECT_EQ(Find<QLineEdit>(dialog, "RzEdit1")->text(), QString::fromUtf8("值班"));
        Type(dialog, "RzEdit_Name", "夜班");
        Shoot(dialog, "live-view-dialog-scene-update");
        Ok(dialog);
    });
    QTreeWidgetItem* sceneNode = NodeOf(Tree("RzTreeView_Scene"), TMyTree::SceneNode, scene);
    TreeMenu("RzTreeView_Scene", sceneNode, "Menu_Scene_Update");
    EXPECT_TRUE(Opened("TForm_Scene_Update"));
    EXPECT_EQ(Request("TScene.RetrieveByUser", {{"Code", "admin"}}).GetFieldValue("SceneName", 1), "夜班");
    // The node is looked up again instead of reusing sceneNode, so the check does not rely on the
    // old item surviving the rename.
    EXPECT_EQ(NodeOf(Tree("RzTreeView_Scene"), TMyTree::SceneNode, scene)->text(0), QString::fromUtf8("夜班"));
}

TEST_F(LiveViewDialogsEndToEnd, APresetACruiseRouteAndARecordingToTheServerReachTheServiceAndTheDevice) {
    const std::string vod = AddRecordingServer("录像服务器", "127.0.0.1");
    ASSERT_FALSE(vod.empty());
    // This recorder is tied to the recording server, while host_ from SetUp has none. The
    // recording menu is checked against both.
    const std::string recorded = AddRecorder("北门录像机", 1, vod);
    StartClient();
    PlayIn(0, 2);
    auto* presets = Find<QComboBox>(Live(), "RzComboBox_PreviewNode");
    // Presets count from 1 and the box from 0, so entry 2 is preset 3, the number expected in the
    // service and in the journal.
    presets->setCurrentIndex(2);
    Answer("TForm_Preset_Add", [](QWidget* dialog) {
        Type(dialog, "RzEdit_Name", "大门口");
        Shoot(dialog, "live-view-dialog-preset-add");
        Ok(dialog);
    });
    Click(Live(), "RzToolButton1");
    EXPECT_TRUE(Opened("TForm_Preset_Add"));
    // "-1" asks for the presets of all channels, so the loop looks for one record that matches
    // channel, number and name together and tolerates others.
    Zorvik::CPack stored = Request("TPreset.Retrieve", {{"ChannelID", "-1"}});
    bool named = false;
    for (int rec = 1; rec <= stored.GetRecordCount(); ++rec)
        named = named ||
                (stored.GetFieldValue("ChannelID", rec) == channels_[1] &&
                 stored.GetFieldValue("PresetID", rec) == "3" && stored.GetFieldValue("PresetName", rec) == "大门口");
    EXPECT_TRUE(named);
    auto presetCalls = SimCalls("RTV_PTZPreset");
    ASSERT_FALSE(presetCalls.empty());
    EXPECT_EQ(Field(presetCalls.back(), "PTZKind"), "0");
    EXPECT_EQ(Field(presetCalls.back(), "Preset"), "3");
    EXPECT_EQ(presets->itemText(2), QString::fromUtf8("大门口"));

    // Route 2: presets 3 and 5 with a gap between them.
    Find<QTableWidget>(Live(), "ctGrid_Cruise")->setCurrentCell(1, 0);
    Answer("TForm_CruiseConfig", [](QWidget* dialog) {
        auto* grid = Find<QTableWidget>(dialog, "ctGrid_Cruise");
        auto* box = Find<QComboBox>(dialog, "RzComboBox1");
        EXPECT_EQ(box->itemText(2), QString::fromUtf8("大门口"));
        // The 0 stands for the gap: its row is added and left blank. The result is row 0 with
        // preset 3, row 1 empty and row 2 with preset 5.
        for (int preset : {3, 0, 5}) {
            Click(dialog, "RzButton_Add");
            if (preset == 0) continue;
            int row = grid->rowCount() - 1;
            grid->setCurrentCell(row, 1);
            // Selecting a cell or an entry from code does not emit cellClicked or activated, which
            // Qt sends on user input. Both are emitted by hand so that the dialog reacts as it
            // would to an operator.
            emit grid->cellClicked(row, 1);
            box->setCurrentIndex(preset - 1);
            emit box->activated(preset - 1);
        }
        // Row 2 is the point with preset 5 and column 3 its speed. Row 0 is left untouched, so its
        // default speed of 5 is expected in the journal.
        grid->setCurrentCell(2, 3);
        emit grid->cellClicked(2, 3);
        auto* speed = Find<QSpinBox>(dialog, "RzNumericEdit2");
        speed->setValue(8);
        // setValue does not emit editingFinished, so the end of the edit is signalled separately.
        emit speed->editingFinished();
        Shoot(dialog, "live-view-dialog-cruise-config");
        Click(dialog, "RzButton_Save");
        Ok(dialog);
    });
    Click(Live(), "RzToolButton6");
    EXPECT_TRUE(Opened("TForm_CruiseConfig"));
    std::vector<std::string> sent;
    // Each call is packed into one string, state/route/point/preset/speed, so that one comparison
    // checks the calls, their number and their order.
    for (const std::string& line : SimCalls("RTV_PTZCruise"))
        sent.push_back(Field(line, "PTZState") + "/" + Field(line, "CruiseRoute") + "/" + Field(line, "CruisePoint") +
                       "/" + Field(line, "Preset") + "/" + Field(line, "PTZSpeed"));
    std::vector<std::string> expected;
    // Seventeen calls with state 3 come first, for points 0 to 16. The journal counts routes from
    // 0, so the second row of the grid appears as route 1.
    for (int k = 0; k < 17; ++k) expected.push_back("3/1/" + std::to_string(k) + "/0/0");
    expected.push_back("2/1/0/3/5");
    // The blank row sends no call of its own but keeps its place: preset 5 stays at point 2 and
    // does not move up to 1.
    expected.push_back("2/1/2/5/8");
    EXPECT_EQ(sent, expected);
    EXPECT_TRUE(WaitFor([] { return PoppedUp(QString::fromUtf8("保存成功")); }));

    // A recorder without a recording server offers no recording to it.
    Live()->PaneMenu().Prepare();
    EXPECT_FALSE(Live()->PaneMenu().Menu()->findChild<QAction*>("Menu_RecordToVOD")->isEnabled());

    // One with a recording server records there for the chosen minutes.
    Live()->Panes().SelectPane(1);
    // PlayIn looks channels up in channels_, which holds those of the first recorder, so the play
    // on this second recorder is written out here, including selecting the pane again afterwards.
    QTreeWidgetItem* north = NodeOf(Tree("RzTreeView_Remote"), TMyTree::ChannelNode, Channels(recorded)[0]);
    ASSERT_NE(north, nullptr);
    emit Tree("RzTreeView_Remote")->itemDoubleClicked(north, 0);
    ASSERT_TRUE(WaitFor([&] { return bool(Pane(1)->Play->Connected); }));
    Live()->Panes().SelectPane(1);
    Answer("TForm_RecordToVOD", [](QWidget* dialog) {
        Find<QComboBox>(dialog, "RzComboBox_RecordTime")->setCurrentText("30");
        Type(dialog, "RzEdit_KeyStr", "夜巡");
        Shoot(dialog, "live-view-dialog-record-to-vod");
        Ok(dialog);
    });
    PaneMenu("Menu_RecordToVOD");
    EXPECT_TRUE(Opened("TForm_RecordToVOD"));
    auto records = SimCalls("RTV_Record");
    // Fatal, because the lines below read records[0].
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(Field(records[0], "RecordType"), "2");
    EXPECT_EQ(Field(records[0], "KeyStr"), "夜巡");
    EXPECT_EQ(Field(records[0], "VODSvrID"), vod);
    EXPECT_TRUE(Pane(1)->Play->RecordingToVOD);
}

TEST_F(LiveViewDialogsEndToEnd, BroadcastTalkAndAChatMessageReachTheDeviceAndAListener) {
    const std::string second = AddRecorder("西门录像机", 2);
    StartClient();
    Answer("TForm_Broadcast", [this, second](QWidget* window) {
        auto* tree = Find<QTreeWidget>(window, "RzCheckTree_Remote");
        NodeOf(tree, TMyTree::HostNode, host_)->setCheckState(0, Qt::Checked);
        NodeOf(tree, TMyTree::HostNode, second)->setCheckState(0, Qt::Checked);
        // Entry 1 is the 8000 rate that the journal is checked for below; the talk dialog is set
        // the same way.
        Find<QComboBox>(window, "RzComboBox1")->setCurrentIndex(1);
        Click(window, "RzBitBtn_Broadcast");
        EXPECT_EQ(Find<QTreeWidget>(window, "RzListView1")->topLevelItemCount(), 2);
        EXPECT_EQ(window->windowTitle(), QString::fromUtf8("广播(正在广播)"));
        Shoot(window, "live-view-dialog-broadcast");
        // A second start while the broadcast runs is refused with a message. That no second start
        // reaches the device is checked by the single RTV_Broadcast call below.
        Click(window, "RzBitBtn_Broadcast");
        EXPECT_TRUE(PoppedUp(QString::fromUtf8("已在广播")));
        Ok(window);
    });
    Action("Menu_Broadcast")->trigger();
    EXPECT_TRUE(Opened("TForm_Broadcast"));
    auto starts = SimCalls("RTV_Broadcast");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(Field(starts[0], "SamplingRate"), "8000");
    auto added = SimCalls("RTV_BroadcastAddHost");
    // Two members are listed, yet the journal is expected to hold one add call, the one for host_.
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(Field(added[0], "HostID"), host_);

    // Opened again while it runs: members kept; stopped from there.
    Answer("TForm_Broadcast", [](QWidget* window) {
        // Closing the window with OK does not end the broadcast, so the reopened window has to
        // show the running state and the same two members.
        EXPECT_EQ(window->windowTitle(), QString::fromUtf8("广播(正在广播)"));
        EXPECT_EQ(Find<QTreeWidget>(window, "RzListView1")->topLevelItemCount(), 2);
        Click(window, "RzBitBtn_BroadcastStop");
        Ok(window);
    });
    Action("Menu_Broadcast")->trigger();
    EXPECT_EQ(Openings("TForm_Broadcast"), 2u);
    EXPECT_EQ(SimCalls("RTV_StopBroadcast").size(), 1u);

    // Talk with the second recorder at 8000.
    Answer("TForm_Talk", [](QWidget* dialog) {
        Find<QComboBox>(dialog, "RzComboBox1")->setCurrentIndex(1);
        Shoot(dialog, "live-view-dialog-talk");
        Ok(dialog);
    });
    TreeMenu("RzTreeView_Remote", NodeOf(Tree("RzTreeView_Remote"), TMyTree::HostNode, second), "Menu_RemoteHostTalk");
    EXPECT_TRUE(Opened("TForm_Talk"));
    auto talks = SimCalls("RTV_Talk");
    ASSERT_EQ(talks.size(), 1u);
    EXPECT_EQ(Field(talks[0], "HostID"), second);
    EXPECT_EQ(Field(talks[0], "SamplingRate"), "8000");

    // A chat line reaches a listener as the client core reads it (GB2312, CR LF).
    TChatServer listener(Info());
    // Port 0 lets the system pick a free port, which avoids clashes with other programs. The real
    // number exists after Start, so LocalPort is read then and handed to the pane menu before the
    // dialog sends its line.
    listener.SetPort(0);
    listener.SetLineWait(2000);
    ASSERT_TRUE(listener.Start());
    Live()->PaneMenu().ChatPort = listener.LocalPort();
    Answer("TForm_ChatMessage", [](QWidget* dialog) {
        Type(dialog, "RzEdit_Str", "请注意东门");
        Shoot(dialog, "live-view-dialog-chat-message");
        Ok(dialog);
    });
    PaneMenu("N11");
    EXPECT_TRUE(Opened("TForm_ChatMessage"));
    EXPECT_TRUE(WaitFor([&] { return listener.Lines() == 1; }));
    // The pop-up text still ends in CR LF: the listener passes the line on with its terminator.
    EXPECT_TRUE(WaitFor([] { return PoppedUp(QString::fromUtf8("请注意东门\r\n")); }));
    listener.Stop();
}

TEST_F(LiveViewDialogsEndToEnd, PropertiesAndAManualAlarmInTheStrip) {
    StartClient();
    Answer("TForm_RealPlay_RemoteHostAttribute", [](QWidget* dialog) {
        EXPECT_EQ(Find<QLabel>(dialog, "RzLabel_Host")->text(), QString::fromUtf8("东门录像机"));
        EXPECT_EQ(Find<QLabel>(dialog, "RzLabel_ChannelCount")->text(), "4");
        EXPECT_EQ(Find<QLabel>(dialog, "RzLabel_IP")->text(), "127.0.0.1");
        Shoot(dialog, "live-view-dialog-recorder-attribute");
        Ok(dialog);
    });
    TreeMenu("RzTreeView_Remote", NodeOf(Tree("RzTreeView_Remote"), TMyTree::HostNode, host_), "Menu_Data");
    EXPECT_TRUE(Opened("TForm_RealPlay_RemoteHostAttribute"));

    PlayIn(0, 3);
    Answer("TForm_RealPlay_Attribute", [](QWidget* dialog) {
        // Pane 0 plays the third channel, so both the name and the index have to say 3; the index
        // shown counts from 1.
        EXPECT_EQ(Find<QLabel>(dialog, "RzLabel_Channel")->text(), QString::fromUtf8("通道3"));
        EXPECT_EQ(Find<QLabel>(dialog, "RzLabel_RemoteHostIndex")->text(), "3");
        EXPECT_EQ(Find<QLabel>(dialog, "RzLabel_Record")->text(), QString::fromUtf8("否"));
        Shoot(dialog, "live-view-dialog-pane-attribute");
        Ok(dialog);
    });
    PaneMenu("Menu_Attribute");
    EXPECT_TRUE(Opened("TForm_RealPlay_Attribute"));

    Answer("TForm_AlarmKind", [](QWidget* dialog) {
        auto* kinds = Find<QComboBox>(dialog, "RzComboBox_AlarmKind");
        EXPECT_EQ(kinds->count(), 3);
        kinds->setCurrentIndex(1);
        auto* text = Find<QTextEdit>(dialog, "RzRichEdit_Commont");
        // 51 characters are refused although the message allows 100, because each of these counts
        // as two: 51 x 2 = 102. The second text has six characters, 12 by that count, and passes.
        text->setPlainText(QString::fromUtf8("门").repeated(51));
        // The refused OK leaves the dialog open, so the text can be corrected and sent from the
        // same handler.
        Ok(dialog);
        EXPECT_TRUE(PoppedUp(QString::fromUtf8("报警内容太长，最多为100个字符")));
        text->setPlainText(QString::fromUtf8("东门有人翻墙"));
        Shoot(dialog, "live-view-dialog-manual-alarm");
        Ok(dialog);
    });
    PaneMenu("Menu_Alarm");
    EXPECT_TRUE(Opened("TForm_AlarmKind"));
    auto* strip = Find<QTableWidget>(Live(), "ctGrid_Alarm");
    // Searches the whole table, since the test does not fix the row or column. Cells that were not
    // filled have no item, hence the null check before the text is read.
    auto holds = [strip](const QString& text) {
        for (int row = 0; row < strip->rowCount(); ++row)
            for (int column = 0; column < strip->columnCount(); ++column)
                if (strip->item(row, column) && strip->item(row, column)->text().contains(text)) return true;
        return false;
    };
    EXPECT_TRUE(WaitFor([&] { return holds(QString::fromUtf8("东门有人翻墙")); }, 8000));
    // Entry 1 of the kind box shows up in the strip under this name. It needs no wait of its own,
    // as the alarm's text has already been waited for.
    EXPECT_TRUE(holds(QString::fromUtf8("视频丢失")));
    // The strip's contents were read straight from the table; the click brings the panel into view
    // for the picture.
    Click(Live(), "Image_Alarm");
    Shoot(Live(), "live-view-manual-alarm");
}

}  // namespace
