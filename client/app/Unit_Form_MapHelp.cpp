/*
 * Lays out the prompt on the base dialog's panel and gives the OK button a handler of its own,
 * which stores the tick box before it accepts the dialog.
 */
#include "client/app/Unit_Form_MapHelp.h"

#include "client/core/Unit_Handler_IniFile.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace Client {

TForm_MapHelp::TForm_MapHelp(TMyIniFile& ini, QWidget* owner) : TForm_BaseDialog(owner), ini_(ini) {
    setObjectName("TForm_MapHelp");
    SetTitle(QString::fromUtf8("提示"));
    auto* before = new QLabel(QString::fromUtf8("当前没有地图信息，可点击"), RzPanel_Main);
    before->setGeometry(20, 24, 170, 22);
    // The map editor opens from the map window itself; this button has no action.
    auto* edit = new QPushButton(QString::fromUtf8("地图编辑"), RzPanel_Main);
    edit->setObjectName("RzButton_MapEdit");
    edit->setGeometry(190, 22, 70, 26);
    auto* after = new QLabel(QString::fromUtf8("进行编辑"), RzPanel_Main);
    after->setGeometry(266, 24, 70, 22);
    RzCheckBox1 = new QCheckBox(QString::fromUtf8("下次不再提示"), RzPanel_Main);
    RzCheckBox1->setObjectName("RzCheckBox1");
    RzCheckBox1->setGeometry(20, 60, 160, 22);
    // The null signal and slot match every connection from the OK button to this dialog. A handler
    // connected by the base would otherwise run next to OKClick on the same click.
    disconnect(RzBmpButton_OK, nullptr, this, nullptr);
    connect(RzBmpButton_OK, &QPushButton::clicked, this, &TForm_MapHelp::OKClick);
    RzBmpButton_OK->move(150, 96);
    RzBmpButton_Channel->move(240, 96);
    resize(340, 156);
}

void TForm_MapHelp::OKClick() {
    // Written in both states: confirming with the box clear stores false.
    ini_.SaveMapHelp(RzCheckBox1->isChecked());
    accept();
}

}  // namespace Client
