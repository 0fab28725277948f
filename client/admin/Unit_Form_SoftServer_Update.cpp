/*
 * Fills the controls inherited from the add dialog with the values of an existing server program.
 * Applying hands that same object and the controls' Fields() to TSoftServerEdit::Update. The base
 * constructor has to run first because it sets up the controls filled here. The dialog keeps a
 * reference to the server, so that object must outlive it.
 */
#include "client/admin/Unit_Form_SoftServer_Update.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTextEdit>

namespace Client {

TForm_SoftServer_Update::TForm_SoftServer_Update(TPublicInfo& info, TSoftServer& server, QWidget* owner)
    : TForm_SoftServer_Add(info, owner), item_(server) {
    setObjectName("TForm_SoftServer_Update");
    SetTitle(QString::fromUtf8("修改服务器"));
    RzComboBox_Vender->setCurrentIndex(RzComboBox_Vender->findData(QString::fromStdString(server.PluginsKind)));
    RzComboBox_Vender->setEnabled(false);
    RzEdit_Name->setText(QString::fromStdString(server.SoftServerName));
    // Kind 1 maps to the first entry; any other value leaves the box without a choice.
    RzComboBox_Kind->setCurrentIndex(server.SoftServerKind == 1 ? 0 : -1);
    RzEdit_IP->setText(QString::fromStdString(server.IPAddress));
    RzRichEdit_Commont->setPlainText(QString::fromStdString(server.Comments));
    RzNumericEdit_Port->setValue(server.TCP_Port);
    RzCheckBox_Media->setChecked(server.WhetherUseMediaService == 1);
    RzCheckBox_Vod->setChecked(server.WhetherUseVodService == 1);
    RzEdit_Where->setText(QString::fromStdString(server.StorageWhere));
    FillDrives(server.DriverInfo, server.StorageWhere);
    TSoftServerEdit::StorageRule rule;
    // A rule text that does not parse leaves these three controls as the base dialog set them.
    if (TSoftServerEdit::ParseStorageHow(server.StorageHow, rule)) {
        RzNumericEdit_AlarmSize->setValue(rule.AlarmSize);
        RzCheckBox_IsOverWrite->setChecked(rule.IsOverWrite);
        RzCheckBox_IsAlarm->setChecked(rule.IsAlarm);
    }
    // A size the box does not offer leaves "30M".
    int at = RzComboBox_FileSize->findData(server.FileSize);
    if (at >= 0) RzComboBox_FileSize->setCurrentIndex(at);
}

bool TForm_SoftServer_Update::Apply() { return TSoftServerEdit(info_).Update(item_, Fields()); }

}  // namespace Client
