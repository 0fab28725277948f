/*
 * Brings the client up in a fixed order and takes it down in nearly the reverse one. Start takes
 * the single-instance lock, builds the global object and its settings and gets a login, then
 * StartMain starts the control, registers the modules and shows the main window. Each step may end
 * the start early, so Finish looks at what was really set up before it undoes it.
 */
#include "client/app/Unit_Handler_ClientRun.h"

#include "client/app/Unit_Form_Login.h"
#include "client/app/Unit_Form_Main.h"
#include "client/app/Unit_Handler_Modules.h"
#include "client/app/Unit_Handler_Startup.h"
#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/lib/ZorvikFormUIWithMsnMsg.h"
#include "client/lib/ZorvikTCPClient.h"
#include "client/widgets/Unit_Handler_AccessibleNames.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>

namespace Client {

TClientRun::TClientRun(TClientOptions options) : options_(std::move(options)) {}

TClientRun::~TClientRun() { Finish(); }

bool TClientRun::Start() {
    startup_ = std::make_unique<TStartup>(options_.LockFolder);
    if (!startup_->AcquireSingleInstance()) {
        QMessageBox::information(nullptr, QString::fromUtf8(TStartup::kTitle),
                                 QString::fromUtf8("已有一个客户端在运行"));
        return false;
    }
    LoadQtTranslations();
    TAccessibleNames::Install();
    // Requests sent from the window thread keep the windows alive while they wait.
    Lib::TZorvikTCPClient::SetMessagePump([] { QCoreApplication::processEvents(); });
    info_ = std::make_unique<TPublicInfo>(options_.Home);
    // Has to be in place before StartMain calls StartControl.
    if (!options_.ControlFolder.empty()) info_->ControlFolder = options_.ControlFolder;
    TPublicInfo::SetInstance(info_.get());
    QString icon = QString::fromStdString(info_->HomeFolder + "Image/logo.ico");
    if (QFile::exists(icon)) QApplication::setWindowIcon(QIcon(icon));
    info_->LoadSettings();
    QApplication::setApplicationDisplayName(QString::fromUtf8(TStartup::kTitle));
    info_->WriteLog("Exe", "程序启动");
    bool loggedIn = TStartup::TryAutoLogin(*info_);
    if (!loggedIn) {
        // The dialog lives only in this block, so it is gone before the main window is built.
        TForm_Login login(*info_);
        loggedIn = login.exec() == QDialog::Accepted;
    }
    return loggedIn && StartMain();
}

bool TClientRun::StartMain() {
    info_->StartControl();
    if (info_->ControlFailed) {
        QMessageBox::critical(nullptr, QString::fromUtf8(TStartup::kTitle),
                              QString::fromUtf8("没有找到设备OCX或设备OCX初始化失败"));
        return false;
    }
    RegisterModules(*info_);
    // Tells Finish that there are modules to unregister; a start that ended earlier leaves it
    // false.
    modules_ = true;
    mainForm_ = std::make_unique<TForm_Main>(*info_);
    mainForm_->show();
    return true;
}

void TClientRun::LoadQtTranslations() {
    auto texts = std::make_unique<QTranslator>();
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!texts->load(QLocale(QLocale::Chinese, QLocale::China), "qtbase", "_", folder)) return;
    // Installing a translator does not hand over its ownership, so qtTexts_ keeps it alive until
    // Finish removes it. When loading fails, the early return leaves qtTexts_ null.
    QCoreApplication::installTranslator(texts.get());
    qtTexts_ = std::move(texts);
}

void TClientRun::Finish() {
    if (finished_) return;
    finished_ = true;
    // The main window holds a reference to *info_ and uses the registered modules, so it goes
    // before both.
    mainForm_.reset();
    if (qtTexts_) QCoreApplication::removeTranslator(qtTexts_.get());
    qtTexts_.reset();
    if (modules_) UnregisterModules();
    // Null when the single-instance check failed; the message pump and the global instance were
    // then never set.
    if (info_) {
        info_->Shutdown();
        TPublicInfo::SetInstance(nullptr);
        info_.reset();
        Lib::TZorvikFormUIWithMsnMsg::FreeAll();
        Lib::TZorvikTCPClient::SetMessagePump({});
    }
    // The object that took the single-instance lock goes last, after the rest of the take-down.
    startup_.reset();
}

}  // namespace Client
