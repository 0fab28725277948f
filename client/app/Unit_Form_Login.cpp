/*
 * Collects the login data and leaves the login itself to TLoginLogic::Login. showEvent fills the
 * controls from info_, RzToolButton_LoginClick packs them into a TLoginInput, and the outcome
 * either accepts the dialog or keeps it open with a message. remembered_ links these steps: while
 * it is set, the password edit shows only kStandIn and the login is told to use the stored
 * password. The network part lies below the visible area until the window is expanded.
 */
#include "client/app/Unit_Form_Login.h"

#include "client/app/Unit_Handler_LoginLogic.h"
#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/app/Unit_Handler_Startup.h"
#include "client/lib/ZorvikFormUIWithMsnMsg.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QRadioButton>
#include <QToolButton>

namespace Client {

namespace {

// What the password edit shows for a remembered password.
const QString kStandIn = QStringLiteral("********");

// x is the left edge of the label, and width counts for the edit alone: with x = 30 the edit
// starts at 100 and, 200 wide, ends at 230 + 70 = 300.
QLineEdit* Edit(QWidget* parent, const char* name, const char* label, int x, int y, int width) {
    auto* caption = new QLabel(QString::fromUtf8(label), parent);
    caption->setGeometry(x, y, 70, 24);
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(x + 70, y, width, 24);
    return edit;
}

QToolButton* Button(QWidget* parent, const char* name, const char* text, int x, int y) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(QString::fromUtf8(text));
    button->setGeometry(x, y, 80, 28);
    return button;
}

// A style sheet colour is also the colour of the tick and the dot, which
// sit on a white box: only the caption goes light, through the palette.
void LightCaption(QAbstractButton* choice) {
    // palette() gives a const reference, so the change is made on a copy and set back.
    QPalette palette = choice->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    choice->setPalette(palette);
}

}  // namespace

TForm_Login::TForm_Login(TPublicInfo& info, QWidget* owner) : QDialog(owner), info_(info) {
    setObjectName("TForm_Login");
    setWindowTitle(QString::fromUtf8("登录"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(
        "QDialog#TForm_Login { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #2b5d8c, stop:1 #14334f); }"
        "QLabel, QGroupBox { color: white; }");
    auto* title = new QLabel(QString::fromUtf8("视频监控系统 - 登录"), this);
    title->setObjectName("Image_Title");
    title->setGeometry(16, 8, 300, 24);
    RzEdit_UserName = Edit(this, "RzEdit_UserName", "用户名：", 30, 44, 200);
    RzEdit_UserPwd = Edit(this, "RzEdit_UserPwd", "密  码：", 30, 76, 200);
    RzEdit_UserPwd->setEchoMode(QLineEdit::Password);
    RzCheckBox1 = new QCheckBox(QString::fromUtf8("记住密码"), this);
    RzCheckBox1->setObjectName("RzCheckBox1");
    RzCheckBox1->setGeometry(100, 108, 90, 22);
    RzCheckBox2 = new QCheckBox(QString::fromUtf8("自动登陆"), this);
    RzCheckBox2->setObjectName("RzCheckBox2");
    RzCheckBox2->setGeometry(200, 108, 90, 22);
    RzToolButton_Login = Button(this, "RzToolButton_Login", "登录", 30, 145);
    RzToolButton_NetSetting = Button(this, "RzToolButton_NetSetting", "网络设置", 130, 145);
    RzToolButton_Exit = Button(this, "RzToolButton_Exit", "退出", 230, 145);

    RzRadioButton1 = new QRadioButton(QString::fromUtf8("本地登录模式"), this);
    RzRadioButton1->setObjectName("RzRadioButton1");
    RzRadioButton1->setGeometry(30, 200, 120, 22);
    RzRadioButton2 = new QRadioButton(QString::fromUtf8("远程登录模式"), this);
    RzRadioButton2->setObjectName("RzRadioButton2");
    RzRadioButton2->setGeometry(170, 200, 120, 22);
    RzGroupBox3 = new QGroupBox(QString::fromUtf8("网络"), this);
    RzGroupBox3->setObjectName("RzGroupBox3");
    RzGroupBox3->setGeometry(20, 230, 300, 150);
    // Positions inside the group box count from its own corner: 14 + 70 + 190 = 274 fits its width
    // of 300.
    RzEdit_IP = Edit(RzGroupBox3, "RzEdit_IP", "服务器：", 14, 28, 190);
    RzEdit_Port = Edit(RzGroupBox3, "RzEdit_Port", "端口：", 14, 68, 190);
    RzEdit_TimeOut = Edit(RzGroupBox3, "RzEdit_TimeOut", "超时：", 14, 108, 190);
    for (QAbstractButton* choice :
         {static_cast<QAbstractButton*>(RzCheckBox1), static_cast<QAbstractButton*>(RzCheckBox2),
          static_cast<QAbstractButton*>(RzRadioButton1), static_cast<QAbstractButton*>(RzRadioButton2)})
        LightCaption(choice);
    // The mode buttons start at 200 and the group box at 230, so the collapsed window cuts them
    // off without hiding them.
    setFixedSize(340, kCollapsedHeight);

    connect(RzToolButton_Login, &QToolButton::clicked, this, &TForm_Login::RzToolButton_LoginClick);
    connect(RzToolButton_NetSetting, &QToolButton::clicked, this, &TForm_Login::RzToolButton_NetSettingClick);
    connect(RzToolButton_Exit, &QToolButton::clicked, this, &QDialog::reject);
    // clicked comes only from the operator, not from setChecked. With toggled, the setChecked in
    // showEvent could run the handler and overwrite the configured server.
    connect(RzRadioButton1, &QRadioButton::clicked, this, &TForm_Login::RzRadioButton1Click);
    connect(RzRadioButton2, &QRadioButton::clicked, this, &TForm_Login::RzRadioButton2Click);
    // setFocus has two overloads; qOverload<> picks the one without arguments.
    connect(RzEdit_UserName, &QLineEdit::returnPressed, RzEdit_UserPwd, qOverload<>(&QWidget::setFocus));
    connect(RzEdit_UserPwd, &QLineEdit::returnPressed, this, &TForm_Login::RzToolButton_LoginClick);
    connect(RzEdit_UserPwd, &QLineEdit::textEdited, this, [this] { remembered_ = false; });
}

void TForm_Login::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    TStartup::StartLocalService();
    RzEdit_UserName->setText(QString::fromStdString(info_.CurrentUser->Code));
    // The option alone isn't enough: without a stored digest there is nothing to log in with, and
    // the edit stays empty.
    remembered_ = info_.IniFile.Login_IsLoadUser && !info_.CurrentUser->PwdDigest().empty();
    RzEdit_UserPwd->setText(remembered_ ? kStandIn : QString());
    RzCheckBox1->setChecked(info_.IniFile.Login_IsLoadUser);
    RzCheckBox2->setChecked(info_.IniFile.Login_IsAutoLogin);
    setFixedHeight(kCollapsedHeight);
    RzEdit_UserName->setFocus();
    RzEdit_IP->setText(QString::fromStdString(info_.Host()));
    RzEdit_Port->setText(QString::number(info_.Port()));
    RzEdit_TimeOut->setText(QString::number(info_.TimeOut()));
    // An exact text comparison: a host written as "localhost" counts as remote.
    bool local = info_.Host() == "127.0.0.1";
    (local ? RzRadioButton1 : RzRadioButton2)->setChecked(true);
    // setChecked doesn't run the click handlers, so the box has to be switched here as well.
    RzGroupBox3->setEnabled(!local);
}

void TForm_Login::RzToolButton_LoginClick() {
    // Drops a second click or Return that arrives while Login is still running.
    if (loggingIn_) return;
    loggingIn_ = true;
    TLoginInput input;
    input.UserName = RzEdit_UserName->text().toStdString();
    input.Password = remembered_ ? std::string() : RzEdit_UserPwd->text().toStdString();
    input.RememberedPassword = remembered_;
    // Blanks around the three network fields are cut off, while name and password go through as
    // typed. Port and timeout stay text and are not checked here.
    input.Server = RzEdit_IP->text().trimmed().toStdString();
    input.Port = RzEdit_Port->text().trimmed().toStdString();
    input.TimeOut = RzEdit_TimeOut->text().trimmed().toStdString();
    input.IsLoadUser = RzCheckBox1->isChecked();
    input.IsAutoLogin = RzCheckBox2->isChecked();
    TLoginOutcome outcome = TLoginLogic::Login(info_, input);
    // Reset before the result is handled, so that a failed login can be tried again.
    loggingIn_ = false;
    if (outcome.LoggedIn) {
        accept();
        return;
    }
    if (!outcome.Message.empty()) Lib::ShowMsnMessage(outcome.Message, outcome.Kind);
    // Without Sent the focus stays where it was, for instance in the password edit.
    if (outcome.Sent) RzEdit_UserName->setFocus();
}

void TForm_Login::RzToolButton_NetSettingClick() {
    // The current height serves as the state, so kCollapsedHeight has to be below 200 and
    // kExpandedHeight at least 200.
    setFixedHeight(height() >= 200 ? kCollapsedHeight : kExpandedHeight);
}

void TForm_Login::RzRadioButton1Click() {
    // Disabling the box stops only the operator; the edits still take these values, and
    // RzToolButton_LoginClick reads them from there.
    RzGroupBox3->setEnabled(false);
    RzEdit_IP->setText("127.0.0.1");
    RzEdit_Port->setText("18000");
    RzEdit_TimeOut->setText("5");
}

void TForm_Login::RzRadioButton2Click() { RzGroupBox3->setEnabled(true); }

}  // namespace Client
