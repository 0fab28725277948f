// The client as a user meets it: the real service on a free port with a
// temporary home, the real control with the simulated device plug-in, and
// the client started through the same start function as the program,
// offscreen. The windows are driven by object names.

#include "client/app/Unit_Form_Main.h"
#include "client/app/Unit_Handler_ClientRun.h"
#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/core/tests/CoreTestSupport.h"
#include "client/liveview/Unit_Form_RealPlay.h"
#include "client/liveview/Unit_Handler_RTVContext.h"
#include "service/tests/ServiceProcess.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

using namespace Client;
using ClientTest::WaitFor;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

template <class T = QWidget>
T* Find(QWidget* root, const char* name) {
    return root ? root->findChild<T*>(QString::fromUtf8(name)) : nullptr;
}

// Runs action on the next modal dialog named name, once it is open.
void OnModal(const QString& name, std::function<void(QWidget*)> action) {
    QTimer::singleShot(0, [name, action] {
        QWidget* modal = nullptr;
        bool open = WaitFor([&] {
            modal = QApplication::activeModalWidget();
            return modal && modal->objectName() == name && modal->isVisible();
        });
        if (open) action(modal);
    });
}

void Type(QWidget* root, const char* name, const std::string& text) {
    auto* edit = Find<QLineEdit>(root, name);
    ASSERT_NE(edit, nullptr) << name;
    edit->setText(QString::fromStdString(text));
}

void Click(QWidget* root, const char* name) {
    auto* button = Find<QAbstractButton>(root, name);
    ASSERT_NE(button, nullptr) << name;
    button->click();
}

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        ClientTest::EnsureApp();
        ASSERT_TRUE(service_.Start());
        bin_ = std::getenv("MARLUNE_BIN") ? std::string(std::getenv("MARLUNE_BIN")) + "/" : std::string();
        // The control registers itself and finds the client's login in the home folder.
        setenv("MARLUNE_HOME", home_.Path().c_str(), 1);
        setenv("KOVI_SIM_LOG", (home_.Path() + "/sim.log").c_str(), 1);
    }

    void TearDown() override {
        if (run_) Exit();
        unsetenv("KOVI_SIM_LOG");
        unsetenv("MARLUNE_HOME");
    }

    // Starts the client and logs in through the dialog, as on a fresh home.
    void StartClient() {
        OnModal("TForm_Login", [this](QWidget* login) {
            Type(login, "RzEdit_UserName", "admin");
            Type(login, "RzEdit_UserPwd", "809317");
            Type(login, "RzEdit_IP", "127.0.0.1");
            Type(login, "RzEdit_Port", std::to_string(service_.Port()));
            Click(login, "RzToolButton_Login");
        });
        run_ = std::make_unique<TClientRun>(TClientOptions{home_.Path(), home_.Path(), bin_});
        ASSERT_TRUE(run_->Start());
        ASSERT_TRUE(WaitFor([this] { return Main()->CurrentModule() == TMainLogic::RealPlay; }, 20000));
    }

    // Exits through the tray menu's 退出, as the operator would.
    void Exit() {
        Main()->TrayMenu()->findChild<QAction*>("N_Exit")->trigger();
        WaitFor([this] { return !Main()->isVisible(); });
        run_->Finish();
        run_.reset();
    }

    TForm_Main* Main() const { return run_->MainForm(); }
    TPublicInfo& Info() const { return *run_->Info(); }
    QWidget* Module(int module) const { return Main()->ModuleForm(module); }
    std::string SimLog() const { return ReadFile(home_.Path() + "/sim.log"); }

    // The module's window is of class form (or, for a page without a class, so named).
    static bool IsForm(QWidget* window, const char* form) {
        return window->metaObject()->className() == std::string("Client::") + form || window->objectName() == form;
    }

    QTreeWidgetItem* FindNode(QTreeWidget* tree, const QString& text) {
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if ((*it)->text(0) == text) return *it;
        return nullptr;
    }

    CServiceProcess service_;
    ClientTest::TempHome home_;
    std::string bin_;
    std::unique_ptr<TClientRun> run_;
};

TEST_F(EndToEnd, AFreshHomeLogsInAndEveryModuleButtonAndKeyShowsItsWindow) {
    StartClient();
    EXPECT_NE(ReadFile(home_.Path() + "/Marlune.reg").find("libPellix.so"), std::string::npos);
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
        QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier);
        QApplication::sendEvent(Main(), &press);
        EXPECT_EQ(Main()->CurrentModule(), c.module) << c.form;
        EXPECT_TRUE(Module(c.module)->isVisible()) << c.form;
    }
    bool localShown = false;
    OnModal("TForm_Config_Local", [&](QWidget* dialog) {
        localShown = true;
        qobject_cast<QDialog*>(dialog)->reject();
    });
    QAction* local = Find<QMenu>(Main(), "PopupMenu1")->findChild<QAction*>("N_LocalConfig");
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
    emit branches->itemClicked(east, 0);

    OnModal("TForm_RemoteHost_Add", [](QWidget* dialog) {
        Type(dialog, "RzEdit_Name", "仓库录像机");
        Type(dialog, "RzEdit_IP", "127.0.0.1");
        Find<QSpinBox>(dialog, "RzNumericEdit_Port")->setValue(8000);
        Type(dialog, "RzEdit_LoginName", "admin");
        Find<QSpinBox>(dialog, "RzSpinEdit_ChannelCount")->setValue(4);
        auto* kinds = Find<QComboBox>(dialog, "RzComboBox_Vender");
        kinds->setCurrentIndex(kinds->findData("100"));
        Click(dialog, "RzBmpButton_OK");
    });
    Click(page, "RzBmpButton_RemoteHost_Add");
    auto* hosts = Find<QTableWidget>(page, "ctGrid_RemoteHost");
    ASSERT_EQ(hosts->rowCount(), 1);
    hosts->selectRow(0);
    auto* channels = Find<QTableWidget>(page, "ctGrid_RemoteChannel");
    ASSERT_TRUE(WaitFor([&] { return channels->rowCount() == 4; }));

    OnModal("TForm_RemoteChannel_Update", [](QWidget* dialog) {
        Type(dialog, "RzEdit_Name", "大门");
        Click(dialog, "RzBmpButton_OK");
    });
    channels->setCurrentCell(0, 1);
    emit channels->cellDoubleClicked(0, 1);

    // The service's database holds what the dialogs sent.
    ::Zorvik::CPack request, answer;
    request.SetFunNo("TRemoteChannel.Retrieve");
    request.AddFieldValue("ChannelID", 1, "-1");
    ASSERT_EQ(service_.Login("admin", "809317"), "1");
    ASSERT_TRUE(service_.Exchange(request, answer));
    ASSERT_EQ(answer.GetRecordCount(), 4);
    std::string gate;
    for (int rec = 1; rec <= answer.GetRecordCount(); ++rec)
        if (answer.GetFieldValue("ChannelName", rec) == "大门") gate = answer.GetFieldValue("ChannelID", rec);
    ASSERT_FALSE(gate.empty());

    // The live view's tree shows the recorder under its branch, under the root.
    Click(Main(), "Image_RealPlay");
    auto* live = static_cast<TForm_RealPlay*>(Module(TMainLogic::RealPlay));
    auto* tree = Find<QTreeWidget>(live, "RzTreeView_Remote");
    QTreeWidgetItem* channel = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (channel = FindNode(tree, QString::fromUtf8("大门"))) != nullptr; }));
    ASSERT_NE(channel->parent(), nullptr);
    EXPECT_EQ(channel->parent()->text(0), QString::fromUtf8("仓库录像机"));
    ASSERT_NE(channel->parent()->parent(), nullptr);
    EXPECT_EQ(channel->parent()->parent()->text(0), QString::fromUtf8("东区"));
    ASSERT_NE(channel->parent()->parent()->parent(), nullptr);
    EXPECT_EQ(channel->parent()->parent()->parent()->text(0), head->text(0));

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
    std::string ini = ReadFile(home_.Path() + "/config.ini");
    EXPECT_NE(ini.find("[CurrentPlay]"), std::string::npos);
    EXPECT_NE(ini.find("RemoteChannelID0=" + gate), std::string::npos) << ini;

    std::ofstream(home_.Path() + "/sim.log", std::ios::trunc).close();
    StartClient();
    auto* again = static_cast<TForm_RealPlay*>(Module(TMainLogic::RealPlay));
    std::string first = "PlayWnd=" + std::to_string(again->Panes().Items(0)->VideoWindow());
    EXPECT_TRUE(WaitFor([&] {
        std::string log = SimLog();
        return log.find("CallFuction RTV_Play") != std::string::npos && log.find(first) != std::string::npos;
    }));
}

}  // namespace
