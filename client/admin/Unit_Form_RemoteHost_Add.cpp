/*
 * Collects the data of a new recorder on two tabs and adds it through TOrgEdit. The chosen device
 * kind drives the rest: it supplies the default port, user and password and decides which servers
 * the media and VOD boxes offer. Fields turns the controls into a TRemoteHost, and Apply passes
 * that to AddHost and keeps the result for NewHost. The edit dialog derives from this form and
 * reuses its controls, FillServers and Fields, so a change here reaches both.
 */
#include "client/admin/Unit_Form_RemoteHost_Add.h"

#include "client/core/Unit_Handler_PublicInfo.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace Client {

namespace {
QLineEdit* Edit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

// The range goes in before the value because QSpinBox clamps a value to the range in force at that
// moment.
QSpinBox* Spin(QWidget* parent, const char* name, int max, int value) {
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(name);
    spin->setRange(0, max);
    spin->setValue(value);
    return spin;
}

void Row(QFormLayout* form, const char* label, QWidget* control) { form->addRow(QString::fromUtf8(label), control); }
}  // namespace

// Builds the controls, connects them and only then selects the first device kind, so its defaults
// find finished controls. A derived dialog therefore starts with those defaults filled in and has
// to overwrite them.
TForm_RemoteHost_Add::TForm_RemoteHost_Add(TPublicInfo& info, std::string branchId, QWidget* owner)
    : TForm_AdminDialog(owner, 620, 470), info_(info), branchId_(std::move(branchId)) {
    setObjectName("TForm_RemoteHost_Add");
    SetTitle(QString::fromUtf8("新增主机"));
    QWidget* body = Body();
    RzBmpButton1 = new QPushButton(QString::fromUtf8("基本信息"), body);
    RzBmpButton1->setObjectName("RzBmpButton1");
    RzBmpButton2 = new QPushButton(QString::fromUtf8("附加信息"), body);
    RzBmpButton2->setObjectName("RzBmpButton2");
    Tabs = new QStackedWidget(body);
    auto* tab1 = new QWidget(Tabs);
    tab1->setObjectName("RzPanel_1");
    auto* tab2 = new QWidget(Tabs);
    tab2->setObjectName("RzPanel_2");
    Tabs->addWidget(tab1);
    Tabs->addWidget(tab2);

    RzEdit_Name = Edit(tab1, "RzEdit_Name");
    RzEdit_IdentifyCode = Edit(tab1, "RzEdit_IdentifyCode");
    RzEdit_Branch = Edit(tab1, "RzEdit_Branch");
    RzEdit_Branch->setReadOnly(true);
    // The lookup uses the member, as the parameter has been moved from. If the branch is not found
    // the box stays empty, but Fields still writes branchId_.
    if (TBranch* branch = info.BranchList.FindByID(branchId_))
        RzEdit_Branch->setText(QString::fromStdString(branch->BranchName));
    RzComboBox_EnableState = new QComboBox(tab1);
    RzComboBox_EnableState->setObjectName("RzComboBox_EnableState");
    // The order matters: Fields stores the index of the entry as IsLocked, so the first is 0 and
    // the last 3. Inserting an entry in between would shift the meaning of stored values.
    for (const char* state : {"启用", "禁用", "报修", "报废"})
        RzComboBox_EnableState->addItem(QString::fromUtf8(state));
    RzComboBox_Vender = new QComboBox(tab1);
    RzComboBox_Vender->setObjectName("RzComboBox_Vender");
    // The box shows the device name and carries the device id as item data. Lookups and Fields go
    // by the id, so two kinds with the same name stay distinct.
    info.DDKList.ForEach([&](TDDKObject& kind) {
        RzComboBox_Vender->addItem(QString::fromStdString(kind.DeviceName), QString::fromStdString(kind.DeviceID));
    });
    RzEdit_IP = Edit(tab1, "RzEdit_IP");
    RzNumericEdit_Port = Spin(tab1, "RzNumericEdit_Port", 65535, 0);
    RzEdit_LoginName = Edit(tab1, "RzEdit_LoginName");
    RzEdit_LoginPwd = Edit(tab1, "RzEdit_LoginPwd");
    RzEdit_LoginPwd->setEchoMode(QLineEdit::Password);
    RzSpinEdit_ChannelCount = Spin(tab1, "RzSpinEdit_ChannelCount", 100, 4);
    auto* serial = new QWidget(tab1);
    RzEdit_SerialNumber = Edit(serial, "RzEdit_SerialNumber");
    // Starts locked, in step with the button caption below; RzBitBtn_AutoGetSNoClick changes the
    // two together.
    RzEdit_SerialNumber->setEnabled(false);
    RzBitBtn_AutoGetSNo = new QPushButton(QString::fromUtf8("手动填写"), serial);
    RzBitBtn_AutoGetSNo->setObjectName("RzBitBtn_AutoGetSNo");
    auto* serialLayout = new QHBoxLayout(serial);
    serialLayout->setContentsMargins(0, 0, 0, 0);
    serialLayout->addWidget(RzEdit_SerialNumber);
    serialLayout->addWidget(RzBitBtn_AutoGetSNo);
    RzNumericEdit_WebPort = Spin(tab1, "RzNumericEdit_WebPort", 65535, 80);
    RzComboBox_Media = new QComboBox(tab1);
    RzComboBox_Media->setObjectName("RzComboBox_Media");
    RzComboBox_VOD = new QComboBox(tab1);
    RzComboBox_VOD->setObjectName("RzComboBox_VOD");
    RzSpinEdit_AlarmChannelCount = Spin(tab1, "RzSpinEdit_AlarmChannelCount", 100, 4);
    RzRichEdit_Commont = new QTextEdit(tab1);
    RzRichEdit_Commont->setObjectName("RzRichEdit_Commont");
    RzRichEdit_Commont->setAcceptRichText(false);
    RzRichEdit_Commont->setFixedHeight(44);

    auto* left = new QFormLayout;
    Row(left, "主 机 名：", RzEdit_Name);
    Row(left, "主机编码：", RzEdit_IdentifyCode);
    Row(left, "所在分支：", RzEdit_Branch);
    Row(left, "状    态：", RzComboBox_EnableState);
    Row(left, "设备型号：", RzComboBox_Vender);
    Row(left, "IP(域名)：", RzEdit_IP);
    Row(left, "端    口：", RzNumericEdit_Port);
    Row(left, "登录用户：", RzEdit_LoginName);
    auto* right = new QFormLayout;
    Row(right, "登录密码：", RzEdit_LoginPwd);
    Row(right, "通道个数：", RzSpinEdit_ChannelCount);
    Row(right, "序 列 号：", serial);
    Row(right, "Web 端口：", RzNumericEdit_WebPort);
    Row(right, "流 媒 体：", RzComboBox_Media);
    Row(right, "点    播：", RzComboBox_VOD);
    Row(right, "报警输出口个数：", RzSpinEdit_AlarmChannelCount);
    auto* tab1Layout = new QVBoxLayout(tab1);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);
    tab1Layout->addLayout(columns);
    auto* comment = new QFormLayout;
    Row(comment, "备    注：", RzRichEdit_Commont);
    tab1Layout->addLayout(comment);

    RzEdit_Agency = Edit(tab2, "RzEdit_Agency");
    RzEdit_ContactName = Edit(tab2, "RzEdit_ContactName");
    RzEdit_ContactTEL = Edit(tab2, "RzEdit_ContactTEL");
    RzEdit_ContactAddress = Edit(tab2, "RzEdit_ContactAddress");
    RzEdit_PurchaseDate = Edit(tab2, "RzEdit_PurchaseDate");
    RzEdit_Warranty = Edit(tab2, "RzEdit_Warranty");
    auto* affix = new QFormLayout(tab2);
    Row(affix, "经 销 商：", RzEdit_Agency);
    Row(affix, "联 系 人：", RzEdit_ContactName);
    Row(affix, "联系电话：", RzEdit_ContactTEL);
    Row(affix, "联系地址：", RzEdit_ContactAddress);
    Row(affix, "购置时间：", RzEdit_PurchaseDate);
    Row(affix, "保 修 期：", RzEdit_Warranty);

    auto* tabButtons = new QHBoxLayout;
    tabButtons->addWidget(RzBmpButton1);
    tabButtons->addWidget(RzBmpButton2);
    tabButtons->addStretch();
    auto* bodyLayout = new QVBoxLayout;
    bodyLayout->addLayout(tabButtons);
    bodyLayout->addWidget(Tabs);
    auto* holder = new QWidget(body);
    holder->setLayout(bodyLayout);
    AddRow("", holder);

    connect(RzBmpButton1, &QPushButton::clicked, this, &TForm_RemoteHost_Add::RzBmpButton1Click);
    connect(RzBmpButton2, &QPushButton::clicked, this, &TForm_RemoteHost_Add::RzBmpButton2Click);
    connect(RzBitBtn_AutoGetSNo, &QPushButton::clicked, this, &TForm_RemoteHost_Add::RzBitBtn_AutoGetSNoClick);
    // activated fires on a choice by the operator and not on setCurrentIndex. That lets the edit
    // dialog select a recorder's kind without its own port and login being replaced by the
    // defaults.
    connect(RzComboBox_Vender, &QComboBox::activated, this, &TForm_RemoteHost_Add::RzComboBox_VenderCloseUp);
    connect(RzRichEdit_Commont, &QTextEdit::textChanged, this, [this] {
        // The add dialog keeps at most 100 characters of comment.
        QString text = RzRichEdit_Commont->toPlainText();
        // The object name tells the two dialogs apart, so renaming this form would lift the limit.
        // Setting the text fires textChanged again, but the second pass finds 100 characters and
        // stops.
        if (objectName() == "TForm_RemoteHost_Add" && text.size() > 100)
            RzRichEdit_Commont->setPlainText(text.left(100));
    });
    // Selecting an entry in code does not fire activated, so the handler is called directly. With
    // no kinds at all the server boxes still need their first entry, which FillServers adds.
    if (RzComboBox_Vender->count() > 0) {
        RzComboBox_Vender->setCurrentIndex(0);
        RzComboBox_VenderCloseUp();
    } else {
        FillServers();
    }
    RzBmpButton1Click();
}

void TForm_RemoteHost_Add::RzBmpButton1Click() { Tabs->setCurrentIndex(0); }

void TForm_RemoteHost_Add::RzBmpButton2Click() { Tabs->setCurrentIndex(1); }

// Overwrites whatever was typed in port, user and password when the kind is found; for an unknown
// kind those three keep their values. The server boxes are rebuilt in both cases, because they
// depend on the kind.
void TForm_RemoteHost_Add::RzComboBox_VenderCloseUp() {
    if (RzComboBox_Vender->currentIndex() < 0 && RzComboBox_Vender->count() > 0) RzComboBox_Vender->setCurrentIndex(0);
    if (TDDKObject* kind = info_.DDKList.FindByID(RzComboBox_Vender->currentData().toString().toStdString())) {
        RzNumericEdit_Port->setValue(kind->DefaultPort);
        RzEdit_LoginName->setText(QString::fromStdString(kind->DefaultUser));
        RzEdit_LoginPwd->setText(QString::fromStdString(kind->DefaultPwd));
    }
    FillServers();
}

void TForm_RemoteHost_Add::FillServers() {
    // "无", then the server programs of the chosen kind that offer the service.
    std::string kind = RzComboBox_Vender->currentIndex() >= 0
                           ? RzComboBox_Vender->currentData().toString().toStdString()
                           : std::string();
    for (QComboBox* box : {RzComboBox_Media, RzComboBox_VOD}) {
        box->clear();
        // This entry must stay at index 0: Fields takes index 0 for no binding, and the edit
        // dialog selects it for an empty or NULL id.
        box->addItem(QString::fromUtf8("无"), QString("NULL"));
    }
    info_.SoftServerList.ForEach([&](TSoftServer& server) {
        // A server qualifies if it is of kind 1 and serves the chosen device kind. The two service
        // flags are then tested separately, so one server can appear in both boxes, in one or in
        // neither.
        if (server.SoftServerKind != 1 || kind.empty() || server.PluginsKind != kind) return;
        QString name = QString::fromStdString(server.SoftServerName);
        QString id = QString::fromStdString(server.SoftServerID);
        if (server.WhetherUseMediaService == 1) RzComboBox_Media->addItem(name, id);
        if (server.WhetherUseVodService == 1) RzComboBox_VOD->addItem(name, id);
    });
    // Adding the first item to an empty combo box selects it, so the selection is removed again.
    // Index -1 means untouched, which Fields tells apart from a deliberate choice of the first
    // entry.
    for (QComboBox* box : {RzComboBox_Media, RzComboBox_VOD}) box->setCurrentIndex(-1);
    // Kept bindings belonged to the former kind. The edit dialog must set them after its call to
    // FillServers, or they would be lost here.
    keptMedia_.clear();
    keptVod_.clear();
}

void TForm_RemoteHost_Add::RzBitBtn_AutoGetSNoClick() {
    // The caption doubles as the state and names what the next click does. Switching back locks
    // the edit without clearing it, and Fields reads its text in either state.
    if (RzBitBtn_AutoGetSNo->text() != QString::fromUtf8("自动获取")) {
        RzBitBtn_AutoGetSNo->setText(QString::fromUtf8("自动获取"));
        RzEdit_SerialNumber->setEnabled(true);
    } else {
        RzBitBtn_AutoGetSNo->setText(QString::fromUtf8("手动填写"));
        RzEdit_SerialNumber->setEnabled(false);
    }
}

// Returns a fresh value and changes nothing in the dialog, so it can be called repeatedly. Members
// with no control behind them keep the defaults of TRemoteHost.
TRemoteHost TForm_RemoteHost_Add::Fields() const {
    auto text = [](const QLineEdit* e) { return e->text().toStdString(); };
    // A binding the box does not offer, and the operator did not touch, stays.
    auto server = [](const QComboBox* box, const std::string& kept) {
        // With a kept id of 7 and the box untouched at -1, the result is 7. Choosing the first
        // entry gives NULL, and choosing a listed server gives that server's id. With nothing
        // kept, -1 gives NULL too.
        if (box->currentIndex() < 0 && !kept.empty()) return kept;
        return box->currentIndex() <= 0 ? std::string("NULL") : box->currentData().toString().toStdString();
    };
    TRemoteHost h;
    h.RemoteHostName = text(RzEdit_Name);
    h.IdentifyCode = text(RzEdit_IdentifyCode);
    h.BranchID = branchId_;
    // A box without a selection reports -1, which becomes 0, the first state.
    h.IsLocked = std::max(RzComboBox_EnableState->currentIndex(), 0);
    h.ProductorID = RzComboBox_Vender->currentIndex() >= 0 ? RzComboBox_Vender->currentData().toString().toStdString()
                                                           : std::string();
    h.RemoteIP = text(RzEdit_IP);
    h.RemotePort = RzNumericEdit_Port->value();
    h.LoginName = text(RzEdit_LoginName);
    h.LoginPwd = text(RzEdit_LoginPwd);
    h.ChannelCount = RzSpinEdit_ChannelCount->value();
    h.SerialNumber = text(RzEdit_SerialNumber);
    // The web port is held as text, unlike RemotePort, and the edit dialog parses it back.
    h.WebPort = std::to_string(RzNumericEdit_WebPort->value());
    h.BindingMediaSvrID = server(RzComboBox_Media, keptMedia_);
    h.BindingVodSvrID = server(RzComboBox_VOD, keptVod_);
    h.AlarmChannelCount = RzSpinEdit_AlarmChannelCount->value();
    h.Comment = RzRichEdit_Commont->toPlainText().toStdString();
    h.Affix_Dealers = text(RzEdit_Agency);
    h.Affix_Contact = text(RzEdit_ContactName);
    h.Affix_Tel = text(RzEdit_ContactTEL);
    h.Affix_Address = text(RzEdit_ContactAddress);
    h.Affix_BuyDate = text(RzEdit_PurchaseDate);
    h.Affix_RepairDate = text(RzEdit_Warranty);
    return h;
}

bool TForm_RemoteHost_Add::Apply() {
    // Stored before the test, so NewHost returns null after a failed attempt and the added
    // recorder after a successful one.
    host_ = TOrgEdit(info_).AddHost(Fields());
    return host_ != nullptr;
}

}  // namespace Client
