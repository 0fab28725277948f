/*
 * Offers three data actions as buttons, each following the same path: ask the operator through a
 * replaceable function member, stop without a request when the answer is empty or no, otherwise
 * call the update pool and pass its result code to Report. The constructor fills the members with
 * the real file and message dialogs, and the click handlers look them up at each click, so a
 * replacement set after construction takes effect.
 */
#include "client/app/Unit_Form_Tool.h"

#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/core/Unit_Handler_UpdatePool.h"
#include "client/lib/ZorvikFormUIWithMsnMsg.h"
#include "client/widgets/Unit_Form_CommonDialog.h"

#include <QFileDialog>
#include <QGroupBox>
#include <QPushButton>

namespace Client {

namespace {

// Only result 1 counts as success; every other value shows the same failure text.
void Report(int result, const char* success) {
    if (result == 1)
        Lib::ShowMsnMessage(success, 0);
    else
        Lib::ShowMsnMessage("发送请求失败", 2);
}

}  // namespace

TForm_Tool::TForm_Tool(TPublicInfo& info, QWidget* owner) : TForm_BaseDialog(owner), info_(info) {
    setObjectName("TForm_Tool");
    SetTitle(QString::fromUtf8("工具"));
    auto* group = new QGroupBox(QString::fromUtf8("数据管理"), RzPanel_Main);
    group->setObjectName("RzGroupBox1");
    group->setGeometry(16, 12, 318, 70);
    // One row per button, with the member function its click runs; a new action needs a row here
    // and a slot of that signature.
    struct Button {
        const char* name;
        const char* text;
        void (TForm_Tool::*click)();
    } buttons[] = {{"RzButton_Out", "数据导出", &TForm_Tool::RzButton_OutClick},
                   {"RzButton_In", "数据导入", &TForm_Tool::RzButton_InClick},
                   {"RzButton_Clear", "数据清理", &TForm_Tool::RzButton_ClearClick}};
    // The left edges come out as 16, 116 and 216, so the last button ends at 302, inside the
    // group's width of 318.
    int x = 16;
    for (const Button& b : buttons) {
        auto* button = new QPushButton(QString::fromUtf8(b.text), group);
        button->setObjectName(b.name);
        button->setGeometry(x, 28, 86, 28);
        connect(button, &QPushButton::clicked, this, b.click);
        x += 100;
    }
    // Each action runs from its own button, so there is nothing to confirm and only the closing
    // button remains.
    RzBmpButton_OK->hide();
    RzBmpButton_Channel->setText(QString::fromUtf8("关闭"));
    RzBmpButton_Channel->move(258, 94);
    resize(350, 160);
    ChooseFolder = [this] { return QFileDialog::getExistingDirectory(this, QString::fromUtf8("数据导出")); };
    ChooseFile = [this] { return QFileDialog::getOpenFileName(this, QString::fromUtf8("数据导入")); };
    ConfirmClear = [this] {
        // Any result other than kCancel counts as consent to the clearing.
        return ShowCommonDialog(this, QString::fromUtf8("清理数据"), QString::fromUtf8("确认清空数据吗？")) !=
               TForm_CommonDialog::kCancel;
    };
}

void TForm_Tool::RzButton_OutClick() {
    QString folder = ChooseFolder();
    if (folder.isEmpty()) return;
    Report(info_.UpdatePool->ExportData(folder.toStdString()), "导出成功");
}

void TForm_Tool::RzButton_InClick() {
    QString file = ChooseFile();
    if (file.isEmpty()) return;
    Report(info_.UpdatePool->ImportData(file.toStdString()), "导入成功");
}

void TForm_Tool::RzButton_ClearClick() {
    if (!ConfirmClear()) return;
    Report(info_.UpdatePool->InitializeData(), "数据已清理");
}

}  // namespace Client
