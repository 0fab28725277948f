/*
 * The dialog fills its read-only boxes from fields the caller sets, then asks the service for the
 * files linked to the alarm and lists them. Each list row carries its link type and file path in
 * hidden columns. A double click reads those two back, checks them and hands them to OpenFile,
 * which by default leads to Open and its modal windows. The caller must set AlarmInfoID and the
 * other fields before the dialog is shown, as showEvent starts the whole sequence.
 */
#include "client/alarm/Unit_Form_AlarmDelEx.h"

#include "client/alarm/Unit_Form_AlarmDel_Picture.h"
#include "client/alarm/Unit_Form_AlarmDel_Record.h"
#include "client/core/Unit_Handler_PublicInfo.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTreeWidget>

namespace Client {

namespace {

// Builds a caption and its read-only box as one row and returns only the box; the label needs no
// pointer because the parent owns it.
QLineEdit* Row(QWidget* parent, const char* caption, const char* name, int y) {
    auto* label = new QLabel(QString::fromUtf8(caption), parent);
    label->setGeometry(14, y + 3, 80, 16);
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(94, y, 190, 21);
    edit->setReadOnly(true);
    return edit;
}

}  // namespace

TForm_AlarmDelEx::TForm_AlarmDelEx(TPublicInfo& info, QWidget* owner) : TForm_BaseDialog(owner), info_(info) {
    setObjectName("TForm_AlarmDelEx");
    RzBmpButton_OK->hide();
    RzBmpButton_Channel->hide();
    QWidget* body = RzPanel_Main;
    RzEdit_AlarmKind = Row(body, "报警类型：", "RzEdit_AlarmKind", 12);
    RzEdit_AlarmDate = Row(body, "报警时间：", "RzEdit_AlarmDate", 40);
    RzEdit_AlarmResource = Row(body, "报 警 源：", "RzEdit_AlarmResource", 68);
    RzEdit_AlarmContext = Row(body, "报警内容：", "RzEdit_AlarmContext", 96);
    auto* remark = new QLabel(QString::fromUtf8("备    注："), body);
    remark->setGeometry(14, 127, 80, 16);
    RzRichEdit_Commont = new QTextEdit(body);
    RzRichEdit_Commont->setObjectName("RzRichEdit_Commont");
    RzRichEdit_Commont->setReadOnly(true);
    RzRichEdit_Commont->setGeometry(94, 124, 190, 70);
    RzEdit_DelName = Row(body, "报警处理人：", "RzEdit_DelName", 202);
    auto* details = new QLabel(QString::fromUtf8("详细信息：(双击下面列表可查看具体图片或录像)"), body);
    details->setGeometry(14, 232, 280, 16);
    RzListView1 = new QTreeWidget(body);
    RzListView1->setObjectName("RzListView1");
    RzListView1->setGeometry(10, 252, 278, 160);
    RzListView1->setRootIsDecorated(false);
    RzListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    RzListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The captions follow the order of the Column enum. The first and last are empty because those
    // columns are hidden below and serve only as storage for the double click.
    RzListView1->setHeaderLabels({QString(), QString::fromUtf8("时间"), QString::fromUtf8("内容"), QString()});
    RzListView1->setColumnWidth(ColTime, 130);
    RzListView1->setColumnWidth(ColContent, 123);
    RzListView1->setColumnHidden(ColType, true);
    RzListView1->setColumnHidden(ColPath, true);
    RzButton1 = new QPushButton(QString::fromUtf8("详细信息"), body);
    RzButton1->setObjectName("RzButton1");
    // The button is never shown by this class; FormShow calls its slot directly to load the links.
    RzButton1->hide();
    connect(RzButton1, &QPushButton::clicked, this, &TForm_AlarmDelEx::RzButton1Click);
    connect(RzListView1, &QTreeWidget::itemDoubleClicked, this, &TForm_AlarmDelEx::RzListView1DblClick);
    // Set in the constructor, so a caller can replace it before running the dialog. The lambda
    // keeps this, so a copy of it must not outlive the dialog.
    OpenFile = [this](int linkType, const std::string& path) { Open(linkType, path); };
    resize(298, 428 + kTitleHeight);
}

void TForm_AlarmDelEx::showEvent(QShowEvent* event) {
    TForm_BaseDialog::showEvent(event);
    FormShow();
}

void TForm_AlarmDelEx::FormShow() {
    SetTitle(QString::fromUtf8("报警信息"));
    RzEdit_AlarmKind->setText(QString::fromStdString(KindName));
    RzEdit_AlarmDate->setText(QString::fromStdString(AlarmDateTime));
    RzEdit_AlarmResource->setText(QString::fromStdString(SourceText));
    RzEdit_AlarmContext->setText(QString::fromStdString(AlarmContext));
    RzRichEdit_Commont->setPlainText(QString::fromStdString(Comment));
    RzEdit_DelName->setText(QString::fromStdString(DealMan));
    // Comes last, after the boxes are filled, so the alarm's own texts are in place even when the
    // request for links fails.
    RzButton1Click();
}

void TForm_AlarmDelEx::RzButton1Click() {
    Lib::TZorvikPack pack;
    pack.SetFunNo("TAlarm.RetrieveAlarmInfo");
    pack.SetFieldValue(1, "AlarmInfoID", AlarmInfoID);
    // The return stands before clear, which is what keeps the earlier rows when the request is not
    // sent or the service refuses it.
    if (!info_.SendRequest(pack) || !pack.Succeeded()) return;
    RzListView1->clear();
    // Records are numbered from 1, so the last one is RecordCount itself.
    for (int rec = 1; rec <= pack.RecordCount(); ++rec) {
        std::string type = pack.FieldByName(rec, "LinkType").AsString();
        // Link type 1 is captioned as a recording and 2 as a snapshot. Another type, such as 3,
        // still gets a row with its time, but an empty content cell, and the double click ignores
        // it.
        std::string content = type == "1" ? "录像" : type == "2" ? "抓图" : "";
        auto* row = new QTreeWidgetItem(RzListView1);
        row->setText(ColType, QString::fromStdString(type));
        row->setText(ColTime, QString::fromStdString(pack.FieldByName(rec, "LinkDateTime").AsString()));
        row->setText(ColContent, QString::fromStdString(content));
        row->setText(ColPath, QString::fromStdString(pack.FieldByName(rec, "FilePath").AsString()));
        row->setTextAlignment(ColTime, Qt::AlignCenter);
        row->setTextAlignment(ColContent, Qt::AlignCenter);
    }
}

void TForm_AlarmDelEx::RzListView1DblClick() {
    QTreeWidgetItem* row = RzListView1->currentItem();
    if (!row) return;
    std::string type = row->text(ColType).toStdString();
    std::string path = row->text(ColPath).toStdString();
    // Nothing happens unless the type is one of the two known ones and the path names an existing
    // file; a folder or a path valid only on another machine fails isFile.
    if ((type != "1" && type != "2") || path.empty() || !QFileInfo(QString::fromStdString(path)).isFile()) return;
    // Calling an empty std::function throws, so a caller that has cleared OpenFile simply gets no
    // window.
    if (OpenFile) OpenFile(type == "1" ? 1 : 2, path);
}

void TForm_AlarmDelEx::Open(int linkType, const std::string& path) {
    if (linkType == 1) {
        // The window reads its fields when it is first shown, so they are set before exec.
        TForm_AlarmDel_Record record(info_, this);
        record.HostID = HostID;
        record.ChannelID = ChannelID;
        record.FilePath = path;
        record.exec();
    } else {
        TForm_AlarmDel_Picture picture(this);
        picture.Load(path);
        picture.exec();
    }
}

}  // namespace Client
