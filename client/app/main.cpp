// Marlune: the operator's client. One client per user; the global object,
// the settings, the login (automatic or the dialog), the control, the main
// window, and the take-down after it has closed.

#include "client/app/Unit_Form_Login.h"
#include "client/app/Unit_Form_Main.h"
#include "client/app/Unit_Handler_Modules.h"
#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/app/Unit_Handler_Startup.h"
#include "client/lib/ZorvikFormUIWithMsnMsg.h"
#include "client/lib/ZorvikTCPClient.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QMessageBox>

using namespace Client;

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Marlune");
    TStartup startup;
    if (!startup.AcquireSingleInstance()) {
        QMessageBox::information(nullptr, QString::fromUtf8(TStartup::kTitle),
                                 QString::fromUtf8("已有一个客户端在运行"));
        return 0;
    }
    // Requests sent from the window thread keep the windows alive while they wait.
    Zorvik::TZorvikTCPClient::SetMessagePump([] { QCoreApplication::processEvents(); });
    auto info = std::make_unique<TPublicInfo>();
    TPublicInfo::SetInstance(info.get());
    QString icon = QString::fromStdString(info->HomeFolder + "Image/logo.ico");
    if (QFile::exists(icon)) QApplication::setWindowIcon(QIcon(icon));
    info->LoadSettings();
    QApplication::setApplicationDisplayName(QString::fromUtf8(TStartup::kTitle));
    info->WriteLog("Exe", "程序启动");

    bool loggedIn = TStartup::TryAutoLogin(*info);
    if (!loggedIn) {
        TForm_Login login(*info);
        loggedIn = login.exec() == QDialog::Accepted;
    }
    if (loggedIn) {
        info->StartControl();
        if (info->ControlFailed) {
            QMessageBox::critical(nullptr, QString::fromUtf8(TStartup::kTitle),
                                  QString::fromUtf8("没有找到设备OCX或设备OCX初始化失败"));
        } else {
            RegisterModules(*info);
            {
                TForm_Main mainForm(*info);
                mainForm.show();
                app.exec();
            }
            UnregisterModules();
        }
    }
    info->Shutdown();
    TPublicInfo::SetInstance(nullptr);
    info.reset();
    Zorvik::TZorvikFormUIWithMsnMsg::FreeAll();
    Zorvik::TZorvikTCPClient::SetMessagePump({});
    return 0;
}
