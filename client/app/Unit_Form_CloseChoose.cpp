/*
 * Offers two exclusive ways to close, tray or exit, plus a checkbox for not asking again. The
 * controls start from the current settings, and the choice goes back to the same settings object
 * only on OK, so cancelling changes nothing. The dialog keeps a reference to that object, which
 * must outlive it; acting on the choice is left to the caller.
 */
#include "client/app/Unit_Form_CloseChoose.h"

#include "client/core/Unit_Handler_IniFile.h"

#include <QCheckBox>
#include <QFrame>
#include <QPushButton>
#include <QRadioButton>

namespace Client {

TForm_CloseChoose::TForm_CloseChoose(TMyIniFile& ini, QWidget* owner) : TForm_BaseDialog(owner), ini_(ini) {
    setObjectName("TForm_CloseChoose");
    SetTitle(QString::fromUtf8("退出"));
    RzRadioButton1 = new QRadioButton(QString::fromUtf8("最小化到托盘，不退出程序"), RzPanel_Main);
    RzRadioButton1->setObjectName("RzRadioButton1");
    RzRadioButton1->setGeometry(24, 38, 240, 22);
    RzRadioButton2 = new QRadioButton(QString::fromUtf8("退出程序"), RzPanel_Main);
    RzRadioButton2->setObjectName("RzRadioButton2");
    RzRadioButton2->setGeometry(24, 64, 240, 22);
    RzCheckBox1 = new QCheckBox(QString::fromUtf8("下次不再提示"), RzPanel_Main);
    RzCheckBox1->setObjectName("RzCheckBox1");
    RzCheckBox1->setGeometry(24, 96, 160, 22);
    (ini_.Main_IsClose ? RzRadioButton2 : RzRadioButton1)->setChecked(true);
    RzCheckBox1->setChecked(ini_.Main_IsCloseChoose);
    // Without this, connections made earlier from OK to this dialog would still run beside
    // OKClick.
    disconnect(RzBmpButton_OK, nullptr, this, nullptr);
    connect(RzBmpButton_OK, &QPushButton::clicked, this, &TForm_CloseChoose::OKClick);
    RzBmpButton_OK->move(110, 128);
    RzBmpButton_Channel->move(200, 128);
    RzBmpButton_OK->setFocus();
    resize(300, 190);
}

void TForm_CloseChoose::OKClick() {
    // The first flag is true for exit and false for the tray. It is saved before accept(), so the
    // choice is stored by the time the caller sees the result.
    ini_.SaveCloseChoose(RzRadioButton2->isChecked(), RzCheckBox1->isChecked());
    accept();
}

}  // namespace Client
