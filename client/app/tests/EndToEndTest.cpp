// The main window as a user meets it: the login on a fresh home, every
// module's button and key, and the organisation edited in the configuration
// reaching the live view and the next start.

#include "client/app/tests/EndToEndSupport.h"
#include "client/liveview/Unit_Form_RealPlay.h"
#include "client/liveview/Unit_Handler_RTVContext.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QSpinBox>
#include <QTableWidget>
#include <QTreeWidget>

#include <fstream>

namespace {

using namespace Client;
using namespace ClientEndToEnd;

// Drives the complete client through its widgets in two cases. The first walks the module table
// twice, by button and then by key, and opens the local settings from the tray menu. The second
// follows one edit along its path: dialogs of the configuration page, the service's database, the
// live view's tree, the device journal, config.ini and a second start. StartClient has to come
// before Main() or Module() is used, and OnModal before the step that opens a dialog, since that
// step does not return until the dialog has been answered.
TEST_F(EndToEnd, AFreshHomeLogsInAndEveryModuleButtonAndKeyShowsItsWindow) {
    StartClient();
    EXPECT_NE(ReadFile(Home() + "/Marlune.reg").find("libPellix.so"), std::string::npos);
    EXPECT_FALSE(Info().ControlFailed);
    struct Case {
        int module;
        const char* button;
        Qt::Key key;
        const char* form;
    } cases[] = {{TMainLogic::RePlay, "Image_RePlay", Qt::Key_F6, "TForm_RePlay"},
                 {TMainLogic::Map, "Image_Map", Qt::Key_F7, "TForm_Map"},
                 {TMainLogic::Manage, "Image_Manage", Qt::Key_F8, "TForm_Manage"},
                 {TMainLogic::Config, "Image_Config", Qt::Key_F9, "TForm_Config"},
                 {TMainLogic::RealPlay, "Image_RealPlay", Qt::Key_F5, "TForm_RealPlay"}};
    // The map module, holding no map, first offers its help.
    auto answerMapHelp = [](const Case& c) {
        // Called before the button press and again before the key. The watcher is not required, so
        // the case goes on when the help stays closed.
        if (c.module == TMainLogic::Map) OnModal("TForm_MapHelp", [](QWidget* help) { Click(help, "RzBmpButton_OK"); });
    };
    // The live view stands last because the main window opens on it: each press in this round is
    // then a real change, and the key round can start with RePlay for the same reason.
    for (const Case& c : cases) {
        answerMapHelp(c);
        Click(Main(), c.button);
        ASSERT_EQ(Main()->CurrentModule(), c.module) << c.button;
        ASSERT_NE(Module(c.module), nullptr);
        EXPECT_TRUE(IsForm(Module(c.module), c.form)) << c.form;
        EXPECT_TRUE(Module(c.module)->isVisible()) << c.form;
        if (c.module == TMainLogic::RealPlay) Shoot(Main(), "main-window");
    }
    for (const Case& c : cases) {
        answerMapHelp(c);
        // sendEvent delivers the key straight to the main window, whatever has the focus, and
        // returns once it is handled, so the module can be checked without waiting.
        QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier);
        QApplication::sendEvent(Main(), &press);
        EXPECT_EQ(Main()->CurrentModule(), c.module) << c.form;
        EXPECT_TRUE(Module(c.module)->isVisible()) << c.form;
    }
    // Set inside the dialog's action, so it proves that the dialog really opened and not merely
    // that the action was triggered.
    bool localShown = false;
    OnModal("TForm_Config_Local", [&](QWidget* dialog) {
        localShown = true;
        qobject_cast<QDialog*>(dialog)->reject();
    });
    QAction* local = Find<QMenu>(Main(), "PopupMenu1")->findChild<QAction*>("N_LocalConfig");
    // The menu is not popped up here, so its signal is sent by hand; what the window does on
    // opening the menu then runs before the action's state is read.
    emit Find<QMenu>(Main(), "PopupMenu1")->aboutToShow();
    ASSERT_TRUE(local->isEnabled());
    local->trigger();
    EXPECT_TRUE(localShown);
}

TEST_F(EndToEnd, OrganisationEditedInTheConfigurationPlaysInTheLiveViewAndAgainAfterARestart) {
    StartClient();
    Click(Main(), "Image_Config");
    auto* page = Module(TMainLogic::Config)->findChild<QWidget*>("TForm_Config_Host");
    ASSERT_NE(page, nullptr);
    auto* branches = Find<QTreeWidget>(page, "RzTreeView_Branch");
    ASSERT_GT(branches->topLevelItemCount(), 0);
    // The organisation's first branch, below the tree's root.
    QTreeWidgetItem* root = branches->topLevelItem(0);
    // Checked before child(0) is used below; the new branch goes under this node, whose text is
    // compared again in the live view.
    ASSERT_GT(root->childCount(), 0);
    QTreeWidgetItem* head = root->child(0);
    branches->setCurrentItem(head);
    OnModal("TForm_Branch_Add", [](QWidget* dialog) {
        Type(dialog, "RzEdit_Name", "东区");
        Click(dialog, "RzBmpButton_OK");
    });
    page->findChild<QAction*>("Menu_Branch_Add")->trigger();
    QTreeWidgetItem* east = FindNode(branches, QString::fromUtf8("东区"));
    ASSERT_NE(east, nullptr);
    branches->setCurrentItem(east);
    // setCurrentItem alone does not emit itemClicked, so the click an operator would make is added
    // by hand.
    emit branches->itemClicked(east, 0);

    OnModal("TForm_RemoteHost_Add", [](QWidget* dialog) {
        Type(dialog, "RzEdit_Name", "仓库录像机");
        Type(dialog, "RzEdit_IP", "127.0.0.1");
        Find<QSpinBox>(dialog, "RzNumericEdit_Port")->setValue(8000);
        Type(dialog, "RzEdit_LoginName", "admin");
        Find<QSpinBox>(dialog, "RzSpinEdit_ChannelCount")->setValue(4);
        auto* kinds = Find<QComboBox>(dialog, "RzComboBox_Vender");
        // The kind is looked up by its item data, so neither its place in the list nor its caption
        // matters.
        kinds->setCurrentIndex(kinds->findData("100"));
        Click(dialog, "RzBmpButton_OK");
    });
    Click(page, "RzBmpButton_RemoteHost_Add");
    auto* hosts = Find<QTableWidget>(page, "ctGrid_RemoteHost");
    ASSERT_EQ(hosts->rowCount(), 1);
    hosts->selectRow(0);
    auto* channels = Find<QTableWidget>(page, "ctGrid_RemoteChannel");
    // The rows follow the selected recorder and may come later. Four are expected because the
    // dialog set the channel count to 4.
    ASSERT_TRUE(WaitFor([&] { return channels->rowCount() == 4; }));

    OnModal("TForm_RemoteChannel_Update", [](QWidget* dialog) {
        Type(dialog, "RzEdit_Name", "大门");
        Click(dialog, "RzBmpButton_OK");
    });
    // Row 0 is the first channel; the double click opens the update dialog, which the watcher
    // above renames to 大门.
    channels->setCurrentCell(0, 1);
    emit channels->cellDoubleClicked(0, 1);

    // The service's database holds what the dialogs sent.
    ::Zorvik::CPack request, answer;
    request.SetFunNo("TRemoteChannel.Retrieve");
    request.AddFieldValue("ChannelID", 1, "-1");
    // The test logs in over its own connection, so the answer comes from the service and not from
    // anything the client holds.
    ASSERT_EQ(service_.Login("admin", "809317"), "1");
    ASSERT_TRUE(service_.Exchange(request, answer));
    ASSERT_EQ(answer.GetRecordCount(), 4);
    std::string gate;
    // Records count from 1, so the last index is the count itself. The ID found here is looked for
    // in config.ini after the exit.
    for (int rec = 1; rec <= answer.GetRecordCount(); ++rec)
        if (answer.GetFieldValue("ChannelName", rec) == "大门") gate = answer.GetFieldValue("ChannelID", rec);
    ASSERT_FALSE(gate.empty());

    // The live view's tree shows the recorder under its branch, under the root.
    Click(Main(), "Image_RealPlay");
    auto* live = static_cast<TForm_RealPlay*>(Module(TMainLogic::RealPlay));
    auto* tree = Find<QTreeWidget>(live, "RzTreeView_Remote");
    QTreeWidgetItem* channel = nullptr;
    // The tree may be filled after the switch, so the search is repeated; the condition also
    // stores the node it finds.
    ASSERT_TRUE(WaitFor([&] { return (channel = FindNode(tree, QString::fromUtf8("大门"))) != nullptr; }));
    // Walks upwards from channel to recorder, new branch and head branch. Each parent is asserted
    // before its text is read, as a missing level would otherwise crash the case.
    ASSERT_NE(channel->parent(), nullptr);
    EXPECT_EQ(channel->parent()->text(0), QString::fromUtf8("仓库录像机"));
    ASSERT_NE(channel->parent()->parent(), nullptr);
    EXPECT_EQ(channel->parent()->parent()->text(0), QString::fromUtf8("东区"));
    ASSERT_NE(channel->parent()->parent()->parent(), nullptr);
    EXPECT_EQ(channel->parent()->parent()->parent()->text(0), head->text(0));

    // Taken before the double click, so that the window number belongs to the pane selected at
    // that moment.
    TRTVContext* pane = live->Panes().SelectedPane();
    ASSERT_NE(pane, nullptr);
    emit tree->itemDoubleClicked(channel, 0);
    std::string window = "PlayWnd=" + std::to_string(pane->VideoWindow());
    ASSERT_TRUE(WaitFor([&] {
        std::string log = SimLog();
        return log.find("CallFuction RTV_Play") != std::string::npos && log.find(window) != std::string::npos;
    })) << window
        << "\n"
        << SimLog();

    Exit();
    // Read only after the exit; index 0 in RemoteChannelID0 is the pane looked up with Items(0)
    // after the restart.
    std::string ini = ReadFile(Home() + "/config.ini");
    EXPECT_NE(ini.find("[CurrentPlay]"), std::string::npos);
    EXPECT_NE(ini.find("RemoteChannelID0=" + gate), std::string::npos) << ini;

    // Empties the journal, otherwise the RTV_Play line of the first run could satisfy the wait
    // below.
    std::ofstream(Home() + "/sim.log", std::ios::trunc).close();
    StartClient();
    // Fetched anew, as the pointers taken before Exit belong to the client that has ended.
    auto* again = static_cast<TForm_RealPlay*>(Module(TMainLogic::RealPlay));
    std::string first = "PlayWnd=" + std::to_string(again->Panes().Items(0)->VideoWindow());
    EXPECT_TRUE(WaitFor([&] {
        std::string log = SimLog();
        return log.find("CallFuction RTV_Play") != std::string::npos && log.find(first) != std::string::npos;
    }));
}

}  // namespace
