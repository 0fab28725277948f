#include "client/app/tests/EndToEndSupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace ClientEndToEnd {

using namespace Client;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void OnModal(const QString& name, std::function<void(QWidget*)> action, int waitMs) {
    QTimer::singleShot(0, [name, action, waitMs] {
        QWidget* modal = nullptr;
        bool open = WaitFor(
            [&] {
                modal = QApplication::activeModalWidget();
                return modal && modal->objectName() == name && modal->isVisible();
            },
            waitMs);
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

QTreeWidgetItem* FindNode(QTreeWidget* tree, const QString& text) {
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0) == text) return *it;
    return nullptr;
}

void Shoot(QWidget* widget, const std::string& name) {
    const char* folder = std::getenv("MARLUNE_SHOTS");
    if (!folder || !*folder || !widget) return;
    QWidget* window = widget->window();
    // Let pending paints and the device's next pictures reach the screen.
    WaitFor([] { return false; }, 600);
    QPixmap picture;
    QScreen* screen = window->screen();
    if (QGuiApplication::platformName() == "xcb" && screen)
        picture = screen->grabWindow(window->winId());
    else
        picture = window->grab();
    QDir().mkpath(QString::fromLocal8Bit(folder));
    QString path = QString::fromLocal8Bit(folder) + "/" + QString::fromStdString(name) + ".png";
    EXPECT_TRUE(picture.save(path)) << "saving " << path.toStdString();
}

void EndToEnd::SetUp() {
    ClientTest::EnsureApp();
    ASSERT_TRUE(service_.Start());
    bin_ = std::getenv("MARLUNE_BIN") ? std::string(std::getenv("MARLUNE_BIN")) + "/" : std::string();
    // The control registers itself and finds the client's login in the home folder.
    setenv("MARLUNE_HOME", home_.Path().c_str(), 1);
    setenv("KOVI_SIM_LOG", (home_.Path() + "/sim.log").c_str(), 1);
}

void EndToEnd::TearDown() {
    if (run_) Exit();
    unsetenv("KOVI_SIM_LOG");
    unsetenv("MARLUNE_HOME");
}

void EndToEnd::StartClient(const std::string& code, const std::string& password) {
    OnModal("TForm_Login", [this, code, password](QWidget* login) {
        Type(login, "RzEdit_UserName", code);
        Type(login, "RzEdit_UserPwd", password);
        Type(login, "RzEdit_IP", "127.0.0.1");
        Type(login, "RzEdit_Port", std::to_string(service_.Port()));
        Click(login, "RzToolButton_Login");
    });
    run_ = std::make_unique<TClientRun>(TClientOptions{home_.Path(), home_.Path(), bin_});
    ASSERT_TRUE(run_->Start());
    ASSERT_TRUE(WaitFor([this] { return Main()->CurrentModule() != TMainLogic::None; }, 20000));
}

void EndToEnd::Exit() {
    Main()->TrayMenu()->findChild<QAction*>("N_Exit")->trigger();
    WaitFor([this] { return !Main()->isVisible(); });
    run_->Finish();
    run_.reset();
}

std::string EndToEnd::SimLog() const { return ReadFile(home_.Path() + "/sim.log"); }

bool EndToEnd::IsForm(QWidget* window, const char* form) {
    return window->metaObject()->className() == std::string("Client::") + form || window->objectName() == form;
}

}  // namespace ClientEndToEnd
