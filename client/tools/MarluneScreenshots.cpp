// Renders a pop-up message of each kind and the common dialog into PNG files
// of the folder given as the first argument.

#include "client/Unit_Form_CommonDialog.h"
#include "client/zorvik/ZorvikFormUIWithMsnMsg.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTimer>

#include <cstdio>

using namespace Client;
using namespace Client::Zorvik;

// Shows each pop-up and then the dialog, grabs the widget itself and saves the picture in the
// output folder, which is the current one without an argument. One failed save makes the exit code
// 1, but the remaining pictures are still written.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QDir out(argc > 1 ? argv[1] : ".");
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
        auto* popup = ShowMsnMessage(shot.text, shot.type);
        // Pending events are handled first, so the pop-up gets its layout and paint events before
        // it is grabbed.
        QCoreApplication::processEvents();
        // The &= operator does not short-circuit, so the picture is saved even after an earlier
        // failure.
        ok &= popup->grab().save(out.filePath(shot.file));
        popup->close();
    }
    TForm_CommonDialog dialog;
    dialog.SetTitle(QString::fromUtf8("删除确认"));
    dialog.SetText(QString::fromUtf8("确定要删除选中的设备吗?"));
    dialog.show();
    QCoreApplication::processEvents();
    ok &= dialog.grab().save(out.filePath("common-dialog.png"));
    std::printf("%s\n", ok ? "screenshots written" : "a screenshot could not be written");
    return ok ? 0 : 1;
}
