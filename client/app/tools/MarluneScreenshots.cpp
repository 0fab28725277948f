// Renders a pop-up message of each kind, the common dialog, the login
// dialog, the main window and the small dialogs into PNG files of the
// folder given as the first argument.

#include "client/app/Unit_Form_ChangePwd.h"
#include "client/app/Unit_Form_CloseChoose.h"
#include "client/widgets/Unit_Form_CommonDialog.h"
#include "client/app/Unit_Form_Lock.h"
#include "client/app/Unit_Form_Login.h"
#include "client/app/Unit_Form_Main.h"
#include "client/widgets/Unit_Form_Wait.h"
#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/lib/ZorvikTCPServerSocket.h"
#include "client/lib/ZorvikFormUIWithMsnMsg.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

using namespace Client;
using namespace Client::Zorvik;

namespace {

// Shows the widget and runs the pending events before grabbing it, so that it has been laid out
// and painted by then. The image format follows from the suffix of the file name; the result is
// false when the PNG cannot be written.
bool Save(QWidget& widget, const QDir& out, const char* file) {
    widget.show();
    QCoreApplication::processEvents();
    return widget.grab().save(out.filePath(file));
}

// The windows of the client core over a throw-away home folder; the service
// address refuses at once (a port bound but not listening).
bool ShootCoreWindows(const QDir& out) {
    // Declared before info, so the folder is deleted only after info, which works inside it, has
    // been destroyed.
    QTemporaryDir home;
    Zorvik::TZorvikTCPServerSocket refusing;
    // Port 0 makes the system choose a free port, which LocalPort reports below. The socket lives
    // until the function returns and so keeps the port taken for all the windows.
    refusing.Bind(0);
    TPublicInfo info(home.path().toStdString());
    info.SetServer("127.0.0.1", refusing.LocalPort(), 5);
    info.CurrentUser->Code = "admin";
    info.CurrentUser->EmployeeName = "系统管理员";
    info.CurrentUser->SetPassword("admin");
    info.CurrentUser->CompetenceString = "1|1|1|1|1|1|1|1|1|1|1|1";
    info.LoggedIn = true;
    bool ok = true;
    {
        TForm_Login login(info);
        // The &= operator does not short-circuit: after a failed picture the later ones are still
        // taken, and ok stays false.
        ok &= Save(login, out, "login.png");
        // Fields are looked up by their Qt object names, here and in the wait box, so these
        // strings must match the names the forms give them.
        login.findChild<QLineEdit*>("RzEdit_UserName")->setText("admin");
        login.RzToolButton_NetSettingClick();
        ok &= Save(login, out, "login-network.png");
    }
    {
        TForm_Main main(info);
        main.TestMode = true;
        main.resize(1014, 704);
        ok &= Save(main, out, "main-window.png");
        main.Shutdown();
    }
    // While Closing is set, the actors' steps and the control callback return at once. It is
    // cleared so that the remaining windows are drawn for a client that is still running.
    info.Closing = false;
    {
        TForm_Lock lock(info);
        ok &= Save(lock, out, "lock.png");
    }
    {
        TForm_ChangePwd change(info);
        ok &= Save(change, out, "change-password.png");
    }
    {
        TForm_CloseChoose choose(info.IniFile);
        ok &= Save(choose, out, "close-choose.png");
    }
    {
        TForm_Wait wait;
        wait.findChild<QLabel*>("RzLabel1")->setText(QString::fromUtf8("获取参数中"));
        wait.findChild<QProgressBar*>("RzProgressBar1")->setValue(40);
        ok &= Save(wait, out, "wait-box.png");
    }
    info.Shutdown();
    return ok;
}

}  // namespace

int main(int argc, char* argv[]) {
    // Qt needs the application object before the first widget is built.
    QApplication app(argc, argv);
    QDir out(argc > 1 ? argv[1] : ".");
    // Creates the target folder itself, with its parents. The result is not looked at here: if the
    // folder is missing, the saves fail and the exit code becomes 1.
    out.mkpath(".");
    struct Shot {
        int type;
        const char* text;
        const char* file;
    } shots[] = {
        {0, "设备 \"大门口\" 添加成功!", "popup-information.png"},
        {1, "通道 3 没有录像计划, 请先配置录像计划。", "popup-warning.png"},
        {2, "连接服务器失败: 127.0.0.1:18000 <b>拒绝连接</b>", "popup-error.png"},
    };
    bool ok = true;
    for (const Shot& shot : shots) {
        // The type picks the look of the pop-up: 0 information, 1 warning, 2 error, as the file
        // names in the table say.
        auto* popup = ShowMsnMessage(shot.text, shot.type);
        QCoreApplication::processEvents();
        ok &= popup->grab().save(out.filePath(shot.file));
        popup->close();
    }
    TForm_CommonDialog dialog;
    dialog.SetTitle(QString::fromUtf8("删除确认"));
    dialog.SetText(QString::fromUtf8("确定要删除选中的设备吗?"));
    dialog.show();
    QCoreApplication::processEvents();
    ok &= dialog.grab().save(out.filePath("common-dialog.png"));
    ok &= ShootCoreWindows(out);
    std::printf("%s\n", ok ? "screenshots written" : "a screenshot could not be written");
    return ok ? 0 : 1;
}
