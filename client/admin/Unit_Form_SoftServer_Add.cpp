/*
 * Collects the description of a new server on one tab and its services and storage on the other,
 * then adds it through TSoftServerEdit. A connection test can fill in the port and the drive grid.
 * Checking drives writes their roots into the storage text, and that text, not the grid, is what
 * Fields reads. Apply passes the collected TSoftServer to Add and remembers the result in server_.
 */
#include "client/admin/Unit_Form_SoftServer_Add.h"

#include "client/admin/Unit_Handler_PageWidgets.h"
#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/widgets/Unit_Form_CheckGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace Client {

using namespace PageWidgets;

namespace {

void Row(QFormLayout* form, const char* label, QWidget* control) { form->addRow(QString::fromUtf8(label), control); }
}  // namespace

// Builds both tabs first and connects the signals afterwards, so filling the controls here
// triggers none of the handlers. The first tab is brought up last.
TForm_SoftServer_Add::TForm_SoftServer_Add(TPublicInfo& info, QWidget* owner)
    : TForm_AdminDialog(owner, 560, 470), info_(info) {
    setObjectName("TForm_SoftServer_Add");
    SetTitle(QString::fromUtf8("新增服务器"));
    QWidget* body = Body();
    RzBmpButton1 = Named(new QPushButton(QString::fromUtf8("基本信息"), body), "RzBmpButton1");
    RzBmpButton2 = Named(new QPushButton(QString::fromUtf8("服务配置"), body), "RzBmpButton2");
    Tabs = new QStackedWidget(body);
    auto* tab1 = Named(new QWidget(Tabs), "RzPanel_1");
    auto* tab2 = Named(new QWidget(Tabs), "RzPanel_2");
    Tabs->addWidget(tab1);
    Tabs->addWidget(tab2);

    RzEdit_Name = Named(new QLineEdit(tab1), "RzEdit_Name");
    RzComboBox_Kind = Named(new QComboBox(tab1), "RzComboBox_Kind");
    // The index plus one is stored as the server kind, so this sole entry gives kind 1, the kind
    // the recorder dialogs accept for their media and VOD boxes. Further entries belong after it.
    RzComboBox_Kind->addItem(QString::fromUtf8("综合服务器"));
    RzComboBox_Kind->setCurrentIndex(0);
    RzEdit_IP = Named(new QLineEdit(tab1), "RzEdit_IP");
    RzNumericEdit_Port = Named(new QSpinBox(tab1), "RzNumericEdit_Port");
    RzNumericEdit_Port->setRange(0, 65535);
    RzRichEdit_Commont = Named(new QTextEdit(tab1), "RzRichEdit_Commont");
    RzRichEdit_Commont->setAcceptRichText(false);
    auto* first = new QFormLayout(tab1);
    Row(first, "服务器名：", RzEdit_Name);
    Row(first, "服务器类型：", RzComboBox_Kind);
    Row(first, "IP(域名)：", RzEdit_IP);
    Row(first, "端    口：", RzNumericEdit_Port);
    Row(first, "备    注：", RzRichEdit_Commont);

    RzComboBox_Vender = Named(new QComboBox(tab2), "RzComboBox_Vender");
    // The device id travels as item data and becomes PluginsKind, which the recorder dialogs
    // compare with the id of their own chosen kind.
    info.DDKList.ForEach([&](TDDKObject& kind) {
        RzComboBox_Vender->addItem(QString::fromStdString(kind.DeviceName), QString::fromStdString(kind.DeviceID));
    });
    // An empty device list leaves the box at -1, for which Fields writes an empty PluginsKind.
    RzComboBox_Vender->setCurrentIndex(RzComboBox_Vender->count() > 0 ? 0 : -1);
    RzCheckBox_Media = Check(tab2, "RzCheckBox_Media", "流媒体");
    RzCheckBox_Vod = Check(tab2, "RzCheckBox_Vod", "点播");
    ctGrid_Record = new TCheckGrid(tab2, "ctGrid_Record", {"盘符名", "总空间", "剩余空间", "类型"}, true);
    RzEdit_Where = Named(new QLineEdit(tab2), "RzEdit_Where");
    RzEdit_Where->setPlaceholderText(QString::fromUtf8("手动输入(格式：C:\\|D:\\|E:\\)"));
    RzNumericEdit_AlarmSize = Named(new QSpinBox(tab2), "RzNumericEdit_AlarmSize");
    // The upper bound is 1073741824, well within int; without an explicit range a spin box would
    // stop at 99.
    RzNumericEdit_AlarmSize->setRange(0, 1 << 30);
    RzCheckBox_IsOverWrite = Check(tab2, "RzCheckBox_IsOverWrite", "循环覆盖（覆盖最早的文件）");
    RzCheckBox_IsAlarm = Check(tab2, "RzCheckBox_IsAlarm", "报警");
    RzComboBox_FileSize = Named(new QComboBox(tab2), "RzComboBox_FileSize");
    // The label is for display, such as 256M for a size of 256, while the plain number is kept as
    // item data for Fields.
    for (int size : TSoftServerEdit::FileSizes()) RzComboBox_FileSize->addItem(QString("%1M").arg(size), size);
    // Preselects the second size, so FileSizes has to offer at least two for a default to exist.
    RzComboBox_FileSize->setCurrentIndex(1);
    RzBitBtn_ConnectTest = Named(new QPushButton(QString::fromUtf8("测试服务器"), tab2), "RzBitBtn_ConnectTest");

    auto* second = new QVBoxLayout(tab2);
    auto* model = new QHBoxLayout;
    model->addWidget(new QLabel(QString::fromUtf8("设备型号："), tab2));
    model->addWidget(RzComboBox_Vender, 1);
    model->addWidget(RzBitBtn_ConnectTest);
    second->addLayout(model);
    auto* services = new QHBoxLayout;
    services->addWidget(new QLabel(QString::fromUtf8("选择服务类型："), tab2));
    services->addWidget(RzCheckBox_Media);
    services->addWidget(RzCheckBox_Vod);
    services->addStretch();
    second->addLayout(services);
    second->addWidget(new QLabel(QString::fromUtf8("点播盘符配置："), tab2));
    second->addWidget(ctGrid_Record, 1);
    second->addWidget(RzEdit_Where);
    auto* rule = new QHBoxLayout;
    rule->addWidget(new QLabel(QString::fromUtf8("当磁盘剩余"), tab2));
    rule->addWidget(RzNumericEdit_AlarmSize);
    rule->addWidget(new QLabel(QString::fromUtf8("M时："), tab2));
    rule->addWidget(RzCheckBox_IsOverWrite);
    rule->addWidget(RzCheckBox_IsAlarm);
    rule->addStretch();
    second->addLayout(rule);
    auto* size = new QHBoxLayout;
    size->addWidget(new QLabel(QString::fromUtf8("单个录像文件大小为："), tab2));
    size->addWidget(RzComboBox_FileSize);
    size->addStretch();
    second->addLayout(size);

    auto* tabButtons = new QHBoxLayout;
    tabButtons->addWidget(RzBmpButton1);
    tabButtons->addWidget(RzBmpButton2);
    tabButtons->addStretch();
    auto* holder = new QWidget(body);
    auto* holderLayout = new QVBoxLayout(holder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    holderLayout->addLayout(tabButtons);
    holderLayout->addWidget(Tabs);
    AddRow("", holder);

    connect(RzBmpButton1, &QPushButton::clicked, this, &TForm_SoftServer_Add::RzBmpButton1Click);
    connect(RzBmpButton2, &QPushButton::clicked, this, &TForm_SoftServer_Add::RzBmpButton2Click);
    connect(RzBitBtn_ConnectTest, &QPushButton::clicked, this, &TForm_SoftServer_Add::RzBitBtn_ConnectTestClick);
    // The grid reports a toggled check mark, whereupon the storage text is rebuilt from the whole
    // grid.
    connect(ctGrid_Record, &TCheckGrid::CheckToggled, this, &TForm_SoftServer_Add::ctGrid_RecordCellClick);
    RzBmpButton1Click();
}

void TForm_SoftServer_Add::RzBmpButton1Click() { Tabs->setCurrentIndex(0); }

void TForm_SoftServer_Add::RzBmpButton2Click() { Tabs->setCurrentIndex(1); }

// Replaces the grid with the drives parsed from driverInfo and checks those whose root occurs in
// storageWhere. Old rows go first, so repeated calls do not pile up.
void TForm_SoftServer_Add::FillDrives(const std::string& driverInfo, const std::string& storageWhere) {
    ctGrid_Record->Clear();
    QString where = QString::fromStdString(storageWhere);
    for (const TSoftServerEdit::Drive& drive : TSoftServerEdit::ParseDrives(driverInfo)) {
        int row = ctGrid_Record->AddRow({drive.Root, TSoftServerEdit::SizeText(drive.TotalMB),
                                         TSoftServerEdit::SizeText(drive.FreeMB), drive.Type});
        ctGrid_Record->SetChecked(row, where.contains(QString::fromStdString(drive.Root), Qt::CaseInsensitive));
    }
}

void TForm_SoftServer_Add::ctGrid_RecordCellClick() {
    // The grid has toggled the row's check cell already.
    QStringList roots;
    // Scans all rows instead of just the toggled one, which keeps the roots in grid order whatever
    // the order of clicks. The root is in column 1, after the check cell.
    for (int r = 0; r < ctGrid_Record->rowCount(); ++r)
        if (ctGrid_Record->Checked(r)) roots << QString::fromStdString(ctGrid_Record->Cell(r, 1));
    RzEdit_Where->setText(roots.join('|'));
}

void TForm_SoftServer_Add::RzBitBtn_ConnectTestClick() {
    int port = 0;
    std::string drives;
    // port and drives are filled by the call. Any result other than Found leaves the controls as
    // they were, so a failed test costs the operator no input.
    if (TSoftServerEdit(info_).RetrieveTmp(RzEdit_IP->text().toStdString(), port, drives) !=
        TSoftServerEdit::Test::Found)
        return;
    RzNumericEdit_Port->setValue(port);
    // A server that reports no drives leaves the present grid standing.
    if (!drives.empty()) FillDrives(drives, "");
}

// Reads the controls into a fresh value without changing the dialog. Members that no control
// covers keep the defaults of TSoftServer.
TSoftServer TForm_SoftServer_Add::Fields() const {
    TSoftServer s;
    s.SoftServerName = RzEdit_Name->text().toStdString();
    s.SoftServerKind = RzComboBox_Kind->currentIndex() + 1;
    s.IPAddress = RzEdit_IP->text().toStdString();
    s.TCP_Port = RzNumericEdit_Port->value();
    s.Comments = RzRichEdit_Commont->toPlainText().toStdString();
    s.PluginsKind = RzComboBox_Vender->currentIndex() >= 0 ? RzComboBox_Vender->currentData().toString().toStdString()
                                                           : std::string();
    // The flags are stored as 1 and 0, and the recorder dialogs test them for exactly 1.
    s.WhetherUseMediaService = RzCheckBox_Media->isChecked() ? 1 : 0;
    s.WhetherUseVodService = RzCheckBox_Vod->isChecked() ? 1 : 0;
    s.StorageWhere = RzEdit_Where->text().toStdString();
    // The free space limit and the two check boxes go into one StorageHow value, so the three have
    // to be read together.
    s.StorageHow = TSoftServerEdit::StorageHow(
        {RzNumericEdit_AlarmSize->value(), RzCheckBox_IsOverWrite->isChecked(), RzCheckBox_IsAlarm->isChecked()});
    s.FileSize = RzComboBox_FileSize->currentData().toInt();
    return s;
}

bool TForm_SoftServer_Add::Apply() {
    // server_ is null after a failed attempt, and that alone decides the return value.
    server_ = TSoftServerEdit(info_).Add(Fields());
    return server_ != nullptr;
}

}  // namespace Client
