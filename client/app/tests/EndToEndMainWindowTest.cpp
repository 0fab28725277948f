// The main window as a user meets it: the login on a fresh home, every
// module's button and key, the organisation edited in the configuration
// reaching the live view and the next start, the second window, the menus,
// the idle lock, the exit questions, and logging out and in again.

#include "client/app/Unit_Form_MainEx.h"
#include "client/app/tests/EndToEndSupport.h"
#include "client/lib/ZorvikWithStringUtility.h"
#include "client/liveview/Unit_Form_RealPlay.h"
#include "client/liveview/Unit_Handler_RTVContext.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QCursor>
#include <QDateTime>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QMenu>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <fstream>

namespace {

using namespace Client;
using namespace ClientEndToEnd;

// Matches may overlap, since the search resumes one character after each hit: "aa" is found twice
// in "aaa". An empty what would match at every position, giving the text's length plus one, so
// callers pass a real phrase.
size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// A client over a recorder of the simulated kind with four channels.
class MainWindowEndToEnd : public EndToEnd {
protected:
    // The base set-up comes first because the recorder is added through what it prepares. No
    // client runs yet, so each test writes its settings and then starts one that finds the
    // recorder already there.
    void SetUp() override {
        EndToEnd::SetUp();
        host_ = AddRecorder("仓库录像机", 4);
    }

    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // client starts. Opening it truncates the file: each call replaces all settings, including
    // what an earlier run of the client saved. Call it before StartClient.
    void Settings(const std::string& text) { std::ofstream(Home() + "/config.ini") << text; }
    // The cast is unchecked, so this may be used only while a client is running and its live
    // module exists.
    TForm_RealPlay* Live() { return static_cast<TForm_RealPlay*>(Module(TMainLogic::RealPlay)); }

    // Plays the recorder's four channels by a double-click on it in the live tree.
    void PlayRecorder() {
        // A failed ASSERT in here leaves only this helper, not the test that called it. The helper
        // expects the four channels to land in panes 0 to 3, so call it on a freshly started
        // client.
        auto* tree = Find<QTreeWidget>(Live(), "RzTreeView_Remote");
        QTreeWidgetItem* host = nullptr;
        // The lambda keeps the node it finds in host, so the wait both detects the recorder and
        // fetches it for the lines below.
        ASSERT_TRUE(WaitFor([&] { return (host = FindNode(tree, QString::fromUtf8("仓库录像机"))) != nullptr; }));
        tree->setCurrentItem(host);
        // The signal is emitted directly instead of sending a mouse event, so the node need not be
        // scrolled into view. The item is made current first, as a real double-click would have
        // done.
        emit tree->itemDoubleClicked(host, 0);
        ASSERT_TRUE(WaitFor([&] {
            for (int i = 0; i < 4; ++i)
                if (!Live()->Panes().Items(i)->Play->Connected) return false;
            return true;
        })) << SimLog();
    }
    // The journal only grows while a client runs, so a single figure says little. Tests note the
    // count beforehand and compare: with 4 stops noted, four panes stopping must bring it to at
    // least 8.
    size_t Stops() const { return Count(SimLog(), "CallFuction RTV_StopPlay "); }

    // The client was closed by the test: it ends as the program does.
    void Finished() {
        // Takes the place of Exit when the client has already closed itself or its login was given
        // up. Main, Module and Info must not be used afterwards until another client is started.
        run_->Finish();
        run_.reset();
    }

    std::string host_;
};

TEST_F(EndToEnd, AFreshHomeLogsInAndEveryModuleButtonAndKeyShowsItsWindowAsTheHotKeyTableSays) {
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
        if (c.module == TMainLogic::Map) OnModal("TForm_MapHelp", [](QWidget* help) { Click(help, "RzBmpButton_OK"); });
    };
    // The live view comes last in the table and replay first, so in the second round even the
    // first key has to switch modules. No case follows itself, hence a button or key that does
    // nothing is noticed from the second case on.
    for (const Case& c : cases) {
        answerMapHelp(c);
        Click(Main(), c.button);
        ASSERT_EQ(Main()->CurrentModule(), c.module) << c.button;
        ASSERT_NE(Module(c.module), nullptr);
        EXPECT_TRUE(IsForm(Module(c.module), c.form)) << c.form;
        EXPECT_TRUE(Module(c.module)->isVisible()) << c.form;
    }
    for (const Case& c : cases) {
        answerMapHelp(c);
        // The event goes straight to the main window, whatever has the focus, and sendEvent
        // returns only after it is handled. The module can therefore be checked on the next line
        // without waiting.
        QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier);
        QApplication::sendEvent(Main(), &press);
        EXPECT_EQ(Main()->CurrentModule(), c.module) << c.form;
        EXPECT_TRUE(Module(c.module)->isVisible()) << c.form;
    }
    // The local settings' hot-key table: each module key it lists opens the
    // module whose button bears the name the table gives it.
    std::vector<std::pair<QString, QString>> moduleKeys;  // name, key
    bool localShown = false;
    // The watcher must be set before the action is triggered, because trigger returns only once
    // the dialog has closed. The names and keys are copied out here, as the table goes away with
    // its dialog.
    OnModal("TForm_Config_Local", [&](QWidget* dialog) {
        localShown = true;
        auto* table = Find<QTreeWidget>(dialog, "RzListView1");
        QString group;
        for (int i = 0; i < table->topLevelItemCount(); ++i) {
            QTreeWidgetItem* row = table->topLevelItem(i);
            // Only the first row of a group carries the group's name. The name is remembered, so
            // the rows below with an empty first column still count as part of that group.
            if (!row->text(0).isEmpty()) group = row->text(0);
            if (group != QString::fromUtf8("主界面切换")) continue;
            // A row holds up to two entries side by side: name and key in columns 1 and 2, and
            // again in columns 3 and 4. A row with an empty column 3 yields just one pair.
            for (int column : {1, 3})
                if (!row->text(column).isEmpty()) moduleKeys.push_back({row->text(column), row->text(column + 1)});
        }
        qobject_cast<QDialog*>(dialog)->reject();
    });
    QAction* local = Find<QMenu>(Main(), "PopupMenu1")->findChild<QAction*>("N_LocalConfig");
    // The menu is not really popped up, so the signal Qt sends before showing one is emitted by
    // hand. Whatever sets the items' state on that signal has then run before isEnabled is read.
    emit Find<QMenu>(Main(), "PopupMenu1")->aboutToShow();
    ASSERT_TRUE(local->isEnabled());
    local->trigger();
    EXPECT_TRUE(localShown);
    // Five keys are expected, one for each case. Without this check an empty or renamed group
    // would let the loop below pass without testing anything.
    ASSERT_EQ(moduleKeys.size(), std::size(cases));
    for (const auto& [name, key] : moduleKeys) {
        // The text is parsed as Qt writes key names, so "F6" becomes Key_F6 without modifiers. A
        // text that is empty or names several strokes gives a count other than 1 and stops the
        // test before sequence[0] is read.
        const QKeySequence sequence = QKeySequence::fromString(key);
        ASSERT_EQ(sequence.count(), 1) << key.toStdString();
        // Whichever key opens the map, its help is answered.
        OnModal("TForm_MapHelp", [](QWidget* help) { Click(help, "RzBmpButton_OK"); });
        QKeyEvent press(QEvent::KeyPress, sequence[0].key(), sequence[0].keyboardModifiers());
        QApplication::sendEvent(Main(), &press);
        // The lookup goes from the module now shown back to its case, so the test does not presume
        // which key belongs to which module. It only demands that the button's caption equals the
        // name in the table.
        const Case* shown = std::find_if(std::begin(cases), std::end(cases),
                                         [&](const Case& c) { return c.module == Main()->CurrentModule(); });
        ASSERT_NE(shown, std::end(cases)) << key.toStdString();
        EXPECT_EQ(Find<QToolButton>(Main(), shown->button)->text().toStdString(), name.toStdString())
            << key.toStdString();
        EXPECT_TRUE(Module(shown->module)->isVisible()) << key.toStdString();
    }
    // A help watcher was set for every key, although only the map asks for one. Those still
    // waiting are dropped here, before the test ends.
    EndModalWatchers();
}

// One channel is followed all the way: created and renamed in the configuration, read back from
// the service, played from the live tree, saved at exit and played again by the next client. Later
// steps rely on names and ids gathered in earlier ones, so their order matters.
TEST_F(EndToEnd, OrganisationEditedInTheConfigurationPlaysInTheLiveViewAndAgainAfterARestart) {
    StartClient();
    Click(Main(), "Image_Config");
    auto* page = Module(TMainLogic::Config)->findChild<QWidget*>("TForm_Config_Host");
    ASSERT_NE(page, nullptr);
    QTreeWidgetItem* east = AddBranchOnPage(page, "东区");
    ASSERT_NE(east, nullptr);
    // The organisation's first branch, below the tree's root.
    const QString head = east->parent()->text(0);

    OnModal("TForm_RemoteHost_Add", [](QWidget* dialog) {
        Type(dialog, "RzEdit_Name", "仓库录像机");
        Type(dialog, "RzEdit_IP", "127.0.0.1");
        Find<QSpinBox>(dialog, "RzNumericEdit_Port")->setValue(8000);
        Type(dialog, "RzEdit_LoginName", "admin");
        Find<QSpinBox>(dialog, "RzSpinEdit_ChannelCount")->setValue(4);
        auto* kinds = Find<QComboBox>(dialog, "RzComboBox_Vender");
        // The kind is chosen by its stored data rather than by position or caption. If no entry
        // had that data, findData would return -1 and the box would be left without a selection.
        kinds->setCurrentIndex(kinds->findData("100"));
        Click(dialog, "RzBmpButton_OK");
    });
    Click(page, "RzBmpButton_RemoteHost_Add");
    auto* hosts = Find<QTableWidget>(page, "ctGrid_RemoteHost");
    ASSERT_EQ(hosts->rowCount(), 1);
    // Selecting the recorder is what fills the channel grid. The grid is waited for until it has
    // the 4 rows asked for in the dialog, since the next steps edit its first row.
    hosts->selectRow(0);
    auto* channels = Find<QTableWidget>(page, "ctGrid_RemoteChannel");
    ASSERT_TRUE(WaitFor([&] { return channels->rowCount() == 4; }));

    OnModal("TForm_RemoteChannel_Update", [](QWidget* dialog) {
        Type(dialog, "RzEdit_Name", "大门");
        Click(dialog, "RzBmpButton_OK");
    });
    // Emitting cellDoubleClicked by hand does not move the current cell as a real double-click
    // would, so it is set first.
    channels->setCurrentCell(0, 1);
    emit channels->cellDoubleClicked(0, 1);

    // The service's database holds what the dialogs sent.
    Zorvik::CPack request, answer;
    request.SetFunNo("TRemoteChannel.Retrieve");
    request.AddFieldValue("ChannelID", 1, "-1");
    // The test logs in to the service on its own, apart from the client, so the answer shows what
    // was stored and not what the client remembers.
    ASSERT_EQ(service_.Login("admin", "809317"), "1");
    ASSERT_TRUE(service_.Exchange(request, answer));
    ASSERT_EQ(answer.GetRecordCount(), 4);
    std::string gate;
    // Records are numbered from 1. The id of the renamed channel is kept because the saved
    // settings are checked for it after the exit; it stays empty if the new name never reached the
    // service.
    for (int rec = 1; rec <= answer.GetRecordCount(); ++rec)
        if (answer.GetFieldValue("ChannelName", rec) == "大门") gate = answer.GetFieldValue("ChannelID", rec);
    ASSERT_FALSE(gate.empty());

    // The live view's tree shows the recorder under its branch, under the root.
    Click(Main(), "Image_RealPlay");
    auto* live = static_cast<TForm_RealPlay*>(Module(TMainLogic::RealPlay));
    auto* tree = Find<QTreeWidget>(live, "RzTreeView_Remote");
    QTreeWidgetItem* channel = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (channel = FindNode(tree, QString::fromUtf8("大门"))) != nullptr; }));
    // Each parent is checked for null before the next step up, so a channel hung at the wrong
    // level fails the test instead of crashing it.
    ASSERT_NE(channel->parent(), nullptr);
    EXPECT_EQ(channel->parent()->text(0), QString::fromUtf8("仓库录像机"));
    ASSERT_NE(channel->parent()->parent(), nullptr);
    EXPECT_EQ(channel->parent()->parent()->text(0), QString::fromUtf8("东区"));
    ASSERT_NE(channel->parent()->parent()->parent(), nullptr);
    EXPECT_EQ(channel->parent()->parent()->parent()->text(0), head);

    // The pane is noted before the double-click, because the channel is expected in the one
    // selected at that moment. Its window number then identifies it in the device's journal.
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
    std::string ini = ReadFile(Home() + "/config.ini");
    EXPECT_NE(ini.find("[CurrentPlay]"), std::string::npos);
    EXPECT_NE(ini.find("RemoteChannelID0=" + gate), std::string::npos) << ini;

    // The journal is emptied between the two clients, while neither is running. Otherwise the
    // first client's play entry could satisfy the wait below even if the second client played
    // nothing.
    std::ofstream(Home() + "/sim.log", std::ios::trunc).close();
    StartClient();
    auto* again = static_cast<TForm_RealPlay*>(Module(TMainLogic::RealPlay));
    std::string first = "PlayWnd=" + std::to_string(again->Panes().Items(0)->VideoWindow());
    EXPECT_TRUE(WaitFor([&] {
        std::string log = SimLog();
        return log.find("CallFuction RTV_Play") != std::string::npos && log.find(first) != std::string::npos;
    }));
}

TEST_F(MainWindowEndToEnd, AModuleDraggedOutLivesInTheSecondWindowUntilItCloses) {
    Settings("[Main]\nMain_IsFormMove=-1\n");
    // The loader runs in the wait box (looked for without holding up the login before it).
    QTimer poll;
    bool waited = false;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* wait = QApplication::activeModalWidget();
        // This runs every 20 ms while StartClient is busy, so it may meet the login dialog or no
        // dialog at all and must pass over both. Once the box has been seen, the flag keeps it
        // from being photographed again.
        if (waited || !wait || wait->objectName() != "TForm_Wait" || !wait->isVisible()) return;
        waited = true;
        Shoot(wait, "wait-box");
    });
    poll.start(20);
    StartClient();
    poll.stop();
    EXPECT_TRUE(waited);
    PlayRecorder();
    Shoot(Main(), "main-window");
    size_t stopsBefore = Stops();

    // The live button pressed, dragged outside the main window and let go.
    auto* button = Find<QToolButton>(Main(), "Image_RealPlay");
    // The drag is made of its two signals with the cursor moved in between, as the place of the
    // release decides whether the module is taken out. An offset of 200 pixels from the frame's
    // bottom right corner lies outside the window whatever its size.
    emit button->pressed();
    QCursor::setPos(Main()->frameGeometry().bottomRight() + QPoint(200, 200));
    emit button->released();
    TForm_MainEx* second = Main()->MainEx();
    ASSERT_TRUE(second->Shown());
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(second->ModuleKind(), TMainLogic::RealPlay);
    EXPECT_EQ(Find<QLabel>(second, "RzLabel_EXEName")->text(), QString::fromUtf8("实播"));
    EXPECT_EQ(Module(TMainLogic::RealPlay)->window(), second);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(Main()->CurrentModule(), TMainLogic::RePlay);
    // Taken out, the live panes stop.
    EXPECT_TRUE(WaitFor([&] { return Stops() >= stopsBefore + 4; })) << SimLog();
    // F5 does not take the module back while the second window holds it.
    QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    QApplication::sendEvent(Main(), &f5);
    EXPECT_EQ(Main()->CurrentModule(), TMainLogic::RePlay);

    Click(second, "Image_Close");
    // The second window is still asked after closing, so closing must hide it and not delete it.
    EXPECT_FALSE(second->Shown());
    EXPECT_TRUE(button->isEnabled());
    // Clicked where the button is: a release outside the window would take the module out again.
    QCursor::setPos(Main()->frameGeometry().center());
    Click(Main(), "Image_RealPlay");
    EXPECT_EQ(Main()->CurrentModule(), TMainLogic::RealPlay);
    EXPECT_EQ(Module(TMainLogic::RealPlay)->window(), Main());
    EXPECT_TRUE(Module(TMainLogic::RealPlay)->isVisible());
}

TEST_F(MainWindowEndToEnd, TitleAndTrayMenusOpenTheirDialogsAsTheRightsAllow) {
    // An operator without the local-settings and tool rights (flags 10 and 11).
    ASSERT_EQ(Request("TUser.Add", {{"Code", "op"},
                                    {"EmployeeName", "值班员"},
                                    {"Pwd", Client::Lib::MD5String("op1")},
                                    {"IsAdmin", "0"},
                                    {"IsLocked", "1"},
                                    {"CompetenceString", "1,1,1,1,1,1,1,1,1,1,0,0"}})
                  .GetErrNo(),
              "1");
    struct Case {
        const char* menu;
        const char* item;
        const char* dialog;  // null: nothing opens
        const char* shot;
    };
    struct User {
        const char* code;
        const char* password;
        std::vector<Case> cases;
    } users[] = {
        {"admin",
         "809317",
         {{"PopupMenu1", "N_Tool", "TForm_Tool", "tool"},
          {"PopupMenu1", "N_About", "TForm_About", "about"},
          {"PopupMenu1", "N_ChangePwd", "TForm_ChangePwd", "change-password"},
          {"PopupMenu1", "N_LocalConfig", "TForm_Config_Local", nullptr},
          {"PopupMenu2", "N_LocalConfig", "TForm_Config_Local", nullptr},
          {"PopupMenu2", "N_Tool", "TForm_Tool", nullptr},
          {"PopupMenu2", "N_About", "TForm_About", nullptr}}},
        {"op",
         "op1",
         {{"PopupMenu1", "N_Tool", nullptr, nullptr},
          {"PopupMenu1", "N_LocalConfig", nullptr, nullptr},
          {"PopupMenu2", "N_Tool", nullptr, nullptr},
          {"PopupMenu2", "N_About", "TForm_About", nullptr}}},
    };
    // Every user gets a client of their own, so the menus are judged by the rights of the account
    // that logged in.
    for (const User& user : users) {
        StartClient(user.code, user.password);
        for (const Case& c : user.cases) {
            auto* menu = Find<QMenu>(Main(), c.menu);
            ASSERT_NE(menu, nullptr) << c.menu;
            emit menu->aboutToShow();
            QAction* action = menu->findChild<QAction*>(c.item);
            ASSERT_NE(action, nullptr) << c.item;
            // The dialog column also states whether the item must be enabled: the operator's
            // N_Tool has null there and has to be greyed. Such a case ends here, since triggering
            // a disabled action does nothing.
            EXPECT_EQ(action->isEnabled(), c.dialog != nullptr) << user.code << " " << c.menu << " " << c.item;
            if (!c.dialog) continue;
            bool shown = false;
            OnModal(c.dialog, [&](QWidget* dialog) {
                shown = true;
                if (std::string(c.dialog) == "TForm_About") {
                    EXPECT_EQ(Find<QLabel>(dialog, "RzLabel_Version")->text(), QString(TForm_Main::kVersion));
                    EXPECT_EQ(Find<QLabel>(dialog, "RzLabel_Name")->text().toStdString(),
                              Info().IniFile.Face_TitleString);
                }
                if (c.shot) Shoot(dialog, c.shot);
                qobject_cast<QDialog*>(dialog)->reject();
            });
            action->trigger();
            EXPECT_TRUE(shown) << c.menu << " " << c.item;
        }
        // 显示主窗口 brings the minimised window back.
        Main()->showMinimized();
        Main()->TrayMenu()->findChild<QAction*>("N_ShowMain")->trigger();
        EXPECT_FALSE(Main()->isMinimized());
        Exit();
    }
}

TEST_F(MainWindowEndToEnd, TheIdleLockStopsThePanesAsSetAndOnlyThePasswordUnlocks) {
    struct Case {
        const char* stopWhenLock;
        bool stops;
    } cases[] = {{"-1", true}, {"0", false}};
    for (const Case& c : cases) {
        Settings(std::string("[RealPlay]\nRealPlay_AutoLockTime=1\nRealPlay_StopWhenLock=") + c.stopWhenLock +
                 "\nRealPlay_IsPlayLast=0\n");
        StartClient();
        PlayRecorder();
        size_t stopsBefore = Stops();
        // A minute and a second without input.
        Main()->IdleTick(uint32_t(QDateTime::currentMSecsSinceEpoch()) + 61 * 1000);
        ASSERT_TRUE(Main()->LockPending()) << c.stopWhenLock;
        if (c.stops) {
            EXPECT_TRUE(WaitFor([&] { return Stops() >= stopsBefore + 4; })) << SimLog();
        } else {
            // The condition never holds, so this merely lets 300 ms go by. A stop that came late
            // would show in the count checked next.
            WaitFor([] { return false; }, 300);
            EXPECT_EQ(Stops(), stopsBefore);
            EXPECT_TRUE(Live()->Panes().Items(0)->Play->Playing);
        }
        // The next click opens the lock dialog; a wrong password keeps it.
        bool wrongKept = false;
        OnModal("TForm_Lock", [&](QWidget* lock) {
            Shoot(lock, "lock");
            EXPECT_TRUE(Info().LockShown);
            Type(lock, "RzMaskEdit_Pwd", "wrong");
            Click(lock, "RzButton1");
            // This must be recorded before the right password is typed, because afterwards the
            // dialog is gone and nothing would show that the wrong one had kept it open.
            wrongKept = lock->isVisible() && PoppedUp(QString::fromUtf8("密码错误，请重新输入密码"));
            Type(lock, "RzMaskEdit_Pwd", "809317");
            Click(lock, "RzButton1");
        });
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        // The call returns only after the dialog has been answered, so the flags below already
        // show the unlocked state.
        QApplication::sendEvent(Main(), &press);
        EXPECT_TRUE(wrongKept);
        EXPECT_FALSE(Main()->LockPending());
        EXPECT_FALSE(Info().LockShown);
        Exit();
    }
}

TEST_F(MainWindowEndToEnd, TheExitQuestionsFollowTheSavedChoicesAndTheClosePassword) {
    using Answer = std::function<void(QWidget*)>;
    // The saved choices select the question: with Main_IsCloseChoose=0 the user picks between exit
    // and tray, with -1 the confirmation comes instead, and Main_IsCloseUsePwd=-1 turns that into
    // the password dialog. A cancelled question leaves both closed and minimised false.
    struct Case {
        const char* what;
        const char* settings;
        const char* dialog;
        Answer answer;
        bool closed;
        bool minimised;
    } cases[] = {
        {"choose exit", "[Main]\nMain_IsCloseChoose=0\n", "TForm_CloseChoose",
         [](QWidget* choose) {
             Shoot(choose, "close-choose");
             Find<QRadioButton>(choose, "RzRadioButton2")->setChecked(true);
             Click(choose, "RzBmpButton_OK");
         },
         true, false},
        {"choose the tray", "[Main]\nMain_IsCloseChoose=0\n", "TForm_CloseChoose",
         [](QWidget* choose) {
             Find<QRadioButton>(choose, "RzRadioButton1")->setChecked(true);
             Click(choose, "RzBmpButton_OK");
         },
         false, true},
        {"confirm cancelled", "[Main]\nMain_IsCloseChoose=-1\nMain_IsClose=-1\n", "TForm_CommonDialog",
         [](QWidget* confirm) {
             Shoot(confirm, "common-dialog");
             Click(confirm, "RzBmpButton_Channel");
         },
         false, false},
        {"close password", "[Main]\nMain_IsCloseChoose=-1\nMain_IsClose=-1\nMain_IsCloseUsePwd=-1\n",
         "TForm_CloseUsePwd",
         [](QWidget* password) {
             EXPECT_EQ(Find<QLineEdit>(password, "RzEdit1")->text(), "admin");
             Type(password, "RzMaskEdit_Pwd", "wrong");
             Click(password, "RzBmpButton_OK");
             EXPECT_TRUE(password->isVisible());
             EXPECT_TRUE(PoppedUp(QString::fromUtf8("密码错误，请重新输入密码")));
             Type(password, "RzMaskEdit_Pwd", "809317");
             Click(password, "RzBmpButton_OK");
         },
         true, false},
    };
    for (const Case& c : cases) {
        Settings(c.settings);
        StartClient();
        bool asked = false;
        OnModal(c.dialog, [&](QWidget* dialog) {
            asked = true;
            c.answer(dialog);
        });
        Click(Main(), "Image_Close");
        EXPECT_TRUE(asked) << c.what;
        // The wait's result is itself the outcome, so a case that must stay open uses up the full
        // 2000 ms. Qt counts a minimised window as visible, which is why going to the tray does
        // not pass for closing.
        EXPECT_EQ(WaitFor([&] { return !Main()->isVisible(); }, 2000), c.closed) << c.what;
        EXPECT_EQ(Main()->isMinimized(), c.minimised) << c.what;
        if (c.closed) {
            Finished();
            continue;
        }
        // Still running: the tray's 退出 ends it, past the confirmation when it is asked.
        if (Info().IniFile.Main_IsCloseChoose)
            OnModal("TForm_CommonDialog", [](QWidget* confirm) { Click(confirm, "RzBmpButton_OK"); });
        Exit();
    }
    // Read after the last client has ended, this shows that the setting outlived the run. The
    // equals sign matters: Main_IsCloseChoose=-1 does not contain the text searched for.
    EXPECT_NE(ReadFile(Home() + "/config.ini").find("Main_IsClose=-1"), std::string::npos);
}

// After five wrong passwords the service checks none from this computer for
// a while: the login dialog says to wait instead of calling the password wrong.
TEST_F(EndToEnd, ALoginAfterRepeatedFailuresIsToldToWait) {
    bool toldToWait = false;
    OnModal("TForm_Login", [&](QWidget* login) {
        Click(login, "RzToolButton_NetSetting");
        Type(login, "RzEdit_IP", "127.0.0.1");
        Type(login, "RzEdit_Port", std::to_string(service_.Port()));
        Type(login, "RzEdit_UserName", "admin");
        for (int i = 0; i < 5; ++i) {
            Type(login, "RzEdit_UserPwd", "wrong");
            Click(login, "RzToolButton_Login");
            EXPECT_NE(PopUp(QString::fromUtf8("密码错误或连接超时")), nullptr) << i;
        }
        // The password is now the right one, so a refusal can only stem from the five failures
        // before it.
        Type(login, "RzEdit_UserPwd", "809317");
        Click(login, "RzToolButton_Login");
        QWidget* wait = PopUp(QString::fromUtf8("登录失败次数过多，请等待1秒后再试!"));
        toldToWait = login->isVisible() && wait != nullptr;
        Click(login, "RzToolButton_Exit");
    });
    // StartClient expects to get in, so the run is built by hand here. Start returns false because
    // the dialog is left through its exit button, and the run still has to be finished before it
    // is released.
    run_ = std::make_unique<TClientRun>(TClientOptions{Home(), Home(), bin_});
    EXPECT_FALSE(run_->Start());
    EXPECT_TRUE(toldToWait);
    run_->Finish();
    run_.reset();
}

TEST_F(MainWindowEndToEnd, AChangedPasswordHoldsForTheNextLoginAfterALogout) {
    StartClient();
    OnModal("TForm_ChangePwd", [](QWidget* dialog) {
        Type(dialog, "RzEdit_Pwd", "809317");
        Type(dialog, "RzEdit_Pwd2", "Neu-2026");
        Click(dialog, "RzBmpButton_OK");
    });
    Main()->RunMenu("N_ChangePwd");
    // The message is checked for null here because the next line takes a picture of it.
    ASSERT_NE(PopUp(QString::fromUtf8("修改成功")), nullptr);
    Shoot(PopUp(QString::fromUtf8("修改成功")), "popup-information");
    // The service holds the new password at once.
    EXPECT_EQ(service_.Login("admin", "809317"), "001002");
    Exit();
    bool refused = false;
    OnModal("TForm_Login", [&](QWidget* login) {
        Shoot(login, "login");
        Type(login, "RzEdit_UserName", "admin");
        Type(login, "RzEdit_UserPwd", "");
        Click(login, "RzToolButton_Login");
        QWidget* warning = PopUp(QString::fromUtf8("请检查用户名，密码是否为空"));
        EXPECT_NE(warning, nullptr);
        Shoot(warning, "popup-warning");
        Click(login, "RzToolButton_NetSetting");
        Type(login, "RzEdit_IP", "127.0.0.1");
        Type(login, "RzEdit_Port", std::to_string(service_.Port()));
        // Ticked for the picture; the refused login below saves nothing.
        Click(login, "RzCheckBox1");
        Shoot(login, "login-network");
        Type(login, "RzEdit_UserPwd", "809317");
        Click(login, "RzToolButton_Login");
        QWidget* error = PopUp(QString::fromUtf8("密码错误或连接超时"));
        // The old password must leave the dialog open and bring up the error. The exit button then
        // ends this attempt, so the login with the new password below starts from a fresh client.
        refused = login->isVisible() && error;
        Shoot(error, "popup-error");
        Click(login, "RzToolButton_Exit");
    });
    run_ = std::make_unique<TClientRun>(TClientOptions{Home(), Home(), bin_});
    EXPECT_FALSE(run_->Start());
    EXPECT_TRUE(refused);
    Finished();
    StartClient("admin", "Neu-2026");
    EXPECT_EQ(Info().CurrentUser->Code, "admin");
}

}  // namespace
