// What keeps the client working while it runs and when it ends: coming back
// after the service restarts, the trees' state pictures, the snapshot
// pop-up's link, server programs added by another client, the remembered
// password, the processor gauges, bounded chat lines and the process killer
// at exit.

#include "client/core/Unit_Handler_ActorPool.h"
#include "client/core/Unit_Handler_ChatServer.h"
#include "client/core/Unit_Handler_RemoteState.h"
#include "client/app/tests/EndToEndSupport.h"
#include "client/lib/ZorvikFormUIWithMsnMsg.h"
#include "client/lib/ZorvikWithStringUtility.h"
#include "client/liveview/Unit_Form_RealPlay.h"
#include "client/liveview/Unit_Handler_RTVContext.h"
#include "client/widgets/Unit_Form_CheckGrid.h"
#include "client/widgets/Unit_Handler_MyTree.h"
#include "client/widgets/Unit_Handler_TreePictures.h"
#include "platform/HomeFolder.h"
#include "platform/TextCodec.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QStringList>
#include <QMenu>
#include <QTreeWidget>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using namespace Client;
using namespace ClientEndToEnd;

// Whether node shows state picture picture of the trees' picture set.
bool Shows(QTreeWidgetItem* node, int picture) {
    // A null node counts as not showing the picture, so a failed lookup can be passed straight in
    // and polled again until the tree is filled.
    if (!node) return false;
    auto icon = node->data(0, Qt::DecorationRole).value<QIcon>();
    // The rendered pixels are compared because QIcon has no equality test. Two state pictures that
    // look the same at 16 by 16 would therefore not be told apart.
    return !icon.isNull() &&
           icon.pixmap(16, 16).toImage() == TreeStatePictures()[size_t(picture)].pixmap(16, 16).toImage();
}

// Every case begins with the service running and one recorder of two channels already stored, but
// with no client. The case itself starts one, by StartClient or StartRemembering, and the base's
// TearDown ends it if the case has not.
class SessionEndToEnd : public EndToEnd {
protected:
    void SetUp() override {
        // The base goes first because it starts the service that AddRecorder sends its request to.
        EndToEnd::SetUp();
        host_ = AddRecorder("值班录像机", 2);
    }

    TForm_RealPlay* Live() { return static_cast<TForm_RealPlay*>(Module(TMainLogic::RealPlay)); }
    QTreeWidgetItem* HostNode(QWidget* window) {
        return FindNode(Find<QTreeWidget>(window, "RzTreeView_Remote"), QString::fromUtf8("值班录像机"));
    }
    // Finds the channel by its caption, so 2 means the child reading 通道2 and not the child at
    // index 2. The tree is searched anew at each call and gives null while the recorder is not in
    // it, which lets callers poll with it.
    QTreeWidgetItem* ChannelNode(int n) {
        QTreeWidgetItem* host = HostNode(Live());
        if (!host) return nullptr;
        for (int i = 0; i < host->childCount(); ++i)
            if (host->child(i)->text(0) == QString::fromUtf8("通道%1").arg(n)) return host->child(i);
        return nullptr;
    }
    // Plays channel 1 in the first pane by a double-click in the live tree.
    void PlayFirstChannel() {
        // A failed ASSERT leaves only this helper; the calling case runs on with the failure
        // recorded.
        ASSERT_TRUE(WaitFor([&] { return ChannelNode(1) != nullptr; }));
        // The pane is selected before the double-click because the wait below watches pane 0 and
        // no other.
        Live()->Panes().SelectPane(0);
        QTreeWidgetItem* node = ChannelNode(1);
        node->treeWidget()->setCurrentItem(node);
        // The signal is emitted by hand, since no mouse event reaches the tree that would raise
        // it.
        emit node->treeWidget()->itemDoubleClicked(node, 0);
        ASSERT_TRUE(WaitFor([&] { return bool(Live()->Panes().Items(0)->Play->Connected); })) << SimLog();
    }
    // The login through the dialog with 记住密码 ticked; a remembered password
    // is left as the dialog shows it.
    void StartRemembering(bool typePassword) {
        // The watcher must be in place before Start, because it answers the login dialog from the
        // event loop while Start is still under way.
        OnModal(
            "TForm_Login",
            [this, typePassword](QWidget* login) {
                Type(login, "RzEdit_UserName", "admin");
                if (typePassword) Type(login, "RzEdit_UserPwd", "809317");
                Type(login, "RzEdit_IP", "127.0.0.1");
                Type(login, "RzEdit_Port", std::to_string(service_.Port()));
                // The box is set, not clicked: a click would untick it when the dialog already
                // opens with it ticked.
                Find<QCheckBox>(login, "RzCheckBox1")->setChecked(true);
                Click(login, "RzToolButton_Login");
            },
            60000, true);
        run_ = std::make_unique<TClientRun>(TClientOptions{home_.Path(), home_.Path(), bin_});
        ASSERT_TRUE(run_->Start());
        ASSERT_TRUE(WaitFor([this] { return Main()->CurrentModule() != TMainLogic::None; }, 20000));
    }

    std::string host_;
};

TEST_F(SessionEndToEnd, AfterTheServiceRestartsTheClientLogsInAgainAndAddsABranch) {
    StartClient();
    TActorPool& receiver = *Info().ActorPool;
    // The receiver has to be online before the service stops, or being online later would not show
    // a return.
    ASSERT_TRUE(WaitFor([&] { return receiver.Online(); }, 20000));
    Click(Main(), "Image_Config");
    QWidget* page = Module(TMainLogic::Config)->findChild<QWidget*>("TForm_Config_Host");
    ASSERT_NE(page, nullptr);

    // Same home and port; the new service knows no session. This test sends
    // nothing meanwhile: its own login would open the session for the
    // client's address too.
    ASSERT_GE(service_.Stop(), 0);
    // Request logs in only while this flag is false. The session it stood for ended with the old
    // service, so clearing it makes the next Request log in again.
    loggedIn_ = false;
    ASSERT_TRUE(service_.Start());
    // Online alone could still hold from before the stop, so a counted relogin is asked for along
    // with it.
    ASSERT_TRUE(WaitFor([&] { return receiver.Relogins() >= 1 && receiver.Online(); }, 30000));
    EXPECT_EQ(receiver.ReloginsRefused(), 0);

    ASSERT_NE(AddBranchOnPage(page, "重启后分支"), nullptr);
    EXPECT_FALSE(PopUp(QString::fromUtf8("新增分支失败")));
    // The tree has shown the branch; this asks the service itself whether it was stored. It is the
    // test's first request since the restart, and comes only after the client has added the branch
    // on its own session.
    Zorvik::CPack branches = Request("TBranch.Retrieve", {{"BranchID", "-1"}});
    bool stored = false;
    for (int rec = 1; rec <= branches.GetRecordCount(); ++rec)
        stored = stored || branches.GetFieldValue("BranchName", rec) == "重启后分支";
    EXPECT_TRUE(stored);
    EXPECT_TRUE(WaitFor(
        [&] {
            Zorvik::CPack online = Request("TMonitor.Retrieve_OnlineUser", {});
            for (int rec = 1; rec <= online.GetRecordCount(); ++rec)
                if (online.GetFieldValue("Code", rec) == "admin") return true;
            return false;
        },
        15000));
}

TEST_F(SessionEndToEnd, TheTreesShowTheStatePicturesOfRecordersAndChannels) {
    StartClient();
    // A poll every 300 ms lets several rounds pass within the waits below.
    Info().RemoteState->SetPeriod(std::chrono::milliseconds(300));
    // Never reported: offline, in every window's tree.
    Click(Main(), "Image_RePlay");
    // Set up before the click on the map, since that click may not return until the help dialog is
    // answered.
    OnModal("TForm_MapHelp", [](QWidget* help) { Click(help, "RzBmpButton_OK"); });
    Click(Main(), "Image_Map");
    Click(Main(), "Image_RealPlay");
    for (int module : {TMainLogic::RealPlay, TMainLogic::RePlay, TMainLogic::Map})
        EXPECT_TRUE(WaitFor([&] { return Shows(HostNode(Module(module)), TMyTree::PicHostOffline); }, 10000))
            << "module " << module;
    EXPECT_TRUE(Shows(ChannelNode(1), TMyTree::PicChannelOffline));

    // The recorder reports itself; the poller and the windows' state passes follow.
    Zorvik::CPack state =
        Request("TRemoteHost.SetDeviceState", {{"RemoteHostID", host_}, {"Status", "1"}, {"DiskInfo", ""}});
    ASSERT_EQ(state.GetErrNo(), "1") << state.GetErrMsg();
    for (int module : {TMainLogic::RealPlay, TMainLogic::RePlay, TMainLogic::Map})
        EXPECT_TRUE(WaitFor([&] { return Shows(HostNode(Module(module)), TMyTree::PicHostOnline); }, 10000))
            << "module " << module;
    // Only the recorder was reported, so its channels must follow the recorder's state. Channel 2
    // is the one looked at because channel 1 is about to be played.
    EXPECT_TRUE(WaitFor([&] { return Shows(ChannelNode(2), TMyTree::PicChannelOnline); }, 5000));

    PlayFirstChannel();
    // A pane whose camera turns shows the pan-tilt picture for its channel.
    const int playing = Live()->Panes().Items(0)->Play->HasPTZ ? TMyTree::PicPTZ : TMyTree::PicPlaying;
    EXPECT_TRUE(WaitFor([&] { return Shows(ChannelNode(1), playing); }, 5000));
    // Playing channel 1 must leave its neighbour's picture as it was.
    EXPECT_TRUE(Shows(ChannelNode(2), TMyTree::PicChannelOnline));

    // The organisation page's branches carry the branch picture.
    Click(Main(), "Image_Config");
    auto* branches = Find<QTreeWidget>(Module(TMainLogic::Config), "RzTreeView_Branch");
    ASSERT_NE(branches, nullptr);
    ASSERT_GT(branches->topLevelItemCount(), 0);
    ASSERT_GT(branches->topLevelItem(0)->childCount(), 0);
    EXPECT_TRUE(Shows(branches->topLevelItem(0)->child(0), TMyTree::PicBranch));
    Click(Main(), "Image_RealPlay");
    Shoot(Main(), "live-view-tree-state-pictures");
}

TEST_F(SessionEndToEnd, TheSnapshotPopUpsLinkOpensThePicture) {
    StartClient();
    PlayFirstChannel();
    Mouse(Live()->Panes().Items(0)->VideoPanel, QEvent::MouseButtonPress, QPoint(50, 50));
    Mouse(Live()->Panes().Items(0)->VideoPanel, QEvent::MouseButtonRelease, QPoint(50, 50));
    // The menu is not really popped up, so the signal is emitted by hand to run whatever prepares
    // the menu before the action is triggered.
    emit Live()->PaneMenu().Menu()->aboutToShow();
    Live()->PaneMenu().Menu()->findChild<QAction*>("Menu_Picture")->trigger();
    QWidget* popUp = nullptr;
    // Only the start of the message is compared, and the predicate keeps the window it found for
    // the checks that follow.
    ASSERT_TRUE(WaitFor([&] { return (popUp = PopUp(QString::fromUtf8("抓图成功"), true)) != nullptr; }, 10000))
        << SimLog();
    auto* link = popUp->findChild<QLabel*>("lblMsg1");
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->text(), QString::fromUtf8("点击查看图片"));

    bool shown = false;
    // The watcher rejects the dialog once it has looked at it, so that the mouse press that opened
    // it can return.
    OnModal(
        "TForm_AlarmDel_Picture",
        [&](QWidget* dialog) {
            auto* image = Find<QLabel>(dialog, "Image1");
            shown = image && !image->pixmap().isNull();
            Shoot(dialog, "snapshot-picture");
            qobject_cast<QDialog*>(dialog)->reject();
        },
        10000, true);
    Mouse(link, QEvent::MouseButtonPress, QPoint(5, 5));
    EXPECT_TRUE(WaitFor([&] { return shown; }, 10000));
}

TEST_F(SessionEndToEnd, AServerProgramAddedByAnotherClientAppearsWithoutARestart) {
    StartClient();
    Info().RemoteState->SetPeriod(std::chrono::milliseconds(300));
    // The server program is added by the test's own request and not through the client's pages, so
    // the client can learn of it only from the service.
    const std::string id = AddRecordingServer("新录像服务器", "127.0.0.9");
    ASSERT_FALSE(id.empty());
    // The client's list is waited for before the page is opened, so the page is built when the
    // entry is already there.
    ASSERT_TRUE(WaitFor([&] { return Info().SoftServerList.FindByID(id) != nullptr; }, 10000));
    QWidget* page = OpenPage(TMainLogic::Config, "Image_Config", "Image_SoftServer");
    ASSERT_NE(page, nullptr);
    auto* grid = Find<TCheckGrid>(page, "ctGrid_SoftServer");
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->ItemID(0), id);
    EXPECT_EQ(grid->Cell(0, 1), "新录像服务器");
}

TEST_F(SessionEndToEnd, TheRememberedPasswordIsKeptSealedAndStillLogsIn) {
    StartRemembering(true);
    Exit();
    const std::string digest = Client::Lib::MD5String("809317");
    // Read after Exit, when no client is left that could still change the file.
    std::string reg = ReadFile(Home() + "/Marlune.reg");
    EXPECT_EQ(reg.find(digest), std::string::npos) << reg;
    EXPECT_EQ(reg.find("MD5:"), std::string::npos) << reg;
    // The two checks above would also pass on an empty file; this one proves that a password was
    // stored at all.
    EXPECT_NE(reg.find("UserPwd=\"SEALED:"), std::string::npos) << reg;
    struct stat key {};
    ASSERT_EQ(stat(TRegistrySettings(Home() + "/Marlune.reg").Secrets().KeyPath().c_str(), &key), 0);
    // The mask drops the file type bits from st_mode. What remains, 0600, lets the owner read and
    // write and gives group and others nothing.
    EXPECT_EQ(key.st_mode & 0777, 0600u);

    // The next start logs in with what was remembered, the password untyped.
    StartRemembering(false);
    EXPECT_TRUE(Info().LoggedIn);
    Exit();

    // An earlier version's entry logs in once more and is moved.
    reg = ReadFile(Home() + "/Marlune.reg");
    const size_t sealed = reg.find("SEALED:");
    ASSERT_NE(sealed, std::string::npos);
    // Replaces from SEALED: up to, but not including, the closing quote, so UserPwd="SEALED:abc"
    // becomes UserPwd="MD5:" with the digest before the quote.
    reg.replace(sealed, reg.find('"', sealed) - sealed, "MD5:" + digest);
    // The unnamed stream closes at the end of this statement, so the whole text is on disk before
    // the next start reads it.
    std::ofstream(Home() + "/Marlune.reg", std::ios::trunc) << reg;
    StartRemembering(false);
    EXPECT_TRUE(Info().LoggedIn);
    // The client is still running here, so the entry must have been rewritten by the login itself
    // and not at exit.
    reg = ReadFile(Home() + "/Marlune.reg");
    EXPECT_EQ(reg.find(digest), std::string::npos) << reg;
}

TEST_F(SessionEndToEnd, TheTopBarAndTheStatePageShowTheSameProcessorFigure) {
    StartClient();
    QWidget* page = OpenPage(TMainLogic::Manage, "Image_Manage", "Image_State");
    ASSERT_NE(page, nullptr);
    // Both labels have the same object name, so each is looked up below its own parent.
    auto* top = Find<QLabel>(Main()->findChild<QWidget*>("RzPanel_TopBar"), "RzLabel_CPU");
    auto* shown = Find<QLabel>(page, "RzLabel_CPU");
    ASSERT_NE(top, nullptr);
    ASSERT_NE(shown, nullptr);
    // The client's own work: one busy thread of this process.
    std::atomic<bool> busy{true};
    // The thread ends only when busy turns false. No ASSERT may stand between here and the join,
    // because returning early would destroy a joinable thread and end the whole test program.
    std::thread burner([&] {
        while (busy) {
        }
    });
    // The page samples the kept figure on its own timer, so it may show the
    // top bar's previous figure; what matters is that it shows one the top
    // bar showed, and that the figure counts this process's work.
    QStringList topFigures;
    bool same = WaitFor(
        [&] {
            // A reading is kept only when it differs from the last, and at most three are kept:
            // after 3%, 12%, 15% and 20% the list holds 12%, 15% and 20%.
            if (topFigures.isEmpty() || topFigures.back() != top->text()) topFigures.append(top->text());
            if (topFigures.size() > 3) topFigures.removeFirst();
            // chopped(1) drops the last character, so 12% is read as 12. A text that is no number
            // gives 0 and the wait goes on.
            return topFigures.contains(shown->text()) && shown->text().chopped(1).toInt() >= 10;
        },
        15000);
    busy = false;
    burner.join();
    EXPECT_TRUE(same) << top->text().toStdString() << " / " << shown->text().toStdString();
}

TEST_F(SessionEndToEnd, AChatLineOfAnyLengthMakesABoundedPopUp) {
    StartClient();
    TChatServer listener(Info());
    // Port 0 lets the system pick a free port, so the case cannot clash with another listener;
    // LocalPort tells below which one it was.
    listener.SetPort(0);
    listener.SetLineWait(2000);
    ASSERT_TRUE(listener.Start());
    std::string text;
    for (int i = 0; i < 3000; ++i) text += "东";
    // Each of the 3000 characters takes two bytes in GB encoding, so with the line end 6002 bytes
    // are sent.
    const std::string line = Platform::Utf8ToGb(text) + "\r\n";
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(uint16_t(listener.LocalPort()));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // MSG_NOSIGNAL turns a connection closed by the listener into a failed send; otherwise SIGPIPE
    // would end the test program.
    ASSERT_EQ(send(fd, line.data(), line.size(), MSG_NOSIGNAL), ssize_t(line.size()));
    QWidget* popUp = nullptr;
    // EXPECT and not ASSERT, so that the socket is closed and the listener stopped even when no
    // pop-up came; the ASSERT after them ends the case.
    EXPECT_TRUE(WaitFor([&] { return (popUp = PopUp(QString::fromUtf8("东东东"), true)) != nullptr; }, 10000));
    close(fd);
    listener.Stop();
    ASSERT_NE(popUp, nullptr);
    EXPECT_LE(popUp->height(), Client::Lib::TZorvikFormUIWithMsnMsg::kMaxHeight);
    const QString shown = popUp->findChild<QLabel*>("lblMsg")->text();
    // The cut is counted in characters and not in bytes, so the text must end on a whole
    // character.
    EXPECT_EQ(shown, QString::fromUtf8("东").repeated(int(TChatServer::kMaxLineCharacters)));
}

TEST_F(SessionEndToEnd, AtExitTaskendIsStartedFromBesideTheProgramNotFromTheHome) {
    StartClient();
    // By default the folder of the running program, not the home folder.
    EXPECT_EQ(Main()->TaskendFolder, Platform::ExecutableFolder());
    EXPECT_NE(Main()->TaskendFolder, Home() + "/");
    const std::string program = Home() + "/program/";
    std::filesystem::create_directories(program);
    // Each script writes its first argument to a file of its own, so the file that appears tells
    // which of the two was run.
    auto killer = [](const std::string& path, const std::string& out) {
        std::ofstream(path) << "#!/bin/sh\necho \"$1\" > '" << out << "'\n";
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    };
    killer(program + "Taskend", Home() + "/beside.txt");
    killer(Home() + "/Taskend", Home() + "/home.txt");
    // Must be set before Exit, during which the program is started.
    Main()->TaskendFolder = program;
    Exit();
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(Home() + "/beside.txt"); }, 10000));
    // The shell creates the file before echo fills it, so the content is waited for separately. It
    // is the running program's name without its folder, plus the newline echo adds.
    EXPECT_TRUE(WaitFor([&] {
        return ReadFile(Home() + "/beside.txt") ==
               QCoreApplication::applicationFilePath().section('/', -1).toStdString() + "\n";
    }));
    // Looked at only after the other script has finished, so the absence is not just a matter of
    // being early.
    EXPECT_FALSE(std::filesystem::exists(Home() + "/home.txt"));
}

}  // namespace
