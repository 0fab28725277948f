/*
 * Reuses the add dialog for an existing recorder. The base constructor builds the controls with a
 * kind's defaults; this one then replaces them with the recorder's own values, and Apply sends the
 * result of the inherited Fields to UpdateHost instead of adding.
 */
#include "client/admin/Unit_Form_RemoteHost_Update.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTextEdit>

#include <tuple>

namespace Client {

TForm_RemoteHost_Update::TForm_RemoteHost_Update(TPublicInfo& info, TRemoteHost& host, QWidget* owner)
    : TForm_RemoteHost_Add(info, host.BranchID, owner), item_(host) {
    // The new name must be set before the comment is loaded below: the base form cuts comments to
    // 100 characters while it still carries the add dialog's name.
    setObjectName("TForm_RemoteHost_Update");
    SetTitle(QString::fromUtf8("修改主机"));
    // The kind's defaults are not applied: the recorder keeps its own.
    RzComboBox_Vender->setCurrentIndex(RzComboBox_Vender->findData(QString::fromStdString(host.ProductorID)));
    // Runs after the kind is selected, since the kind filters the servers, and before the loop,
    // since it clears both the boxes and the kept ids.
    FillServers();
    for (auto [box, id, kept] : {std::tuple{RzComboBox_Media, host.BindingMediaSvrID, &keptMedia_},
                                 std::tuple{RzComboBox_VOD, host.BindingVodSvrID, &keptVod_}}) {
        // findData gives -1 for a server the box does not list. Its id is then kept aside and the
        // box stays unselected, so saving without touching the box preserves the binding.
        int at = box->findData(QString::fromStdString(id));
        if (id.empty() || id == "NULL")
            box->setCurrentIndex(0);
        else if (at > 0)
            box->setCurrentIndex(at);
        else
            *kept = id;
    }
    auto set = [](QLineEdit* e, const std::string& v) { e->setText(QString::fromStdString(v)); };
    set(RzEdit_Name, host.RemoteHostName);
    set(RzEdit_IdentifyCode, host.IdentifyCode);
    // A state outside 0 to 3 has no entry and is shown as the first one.
    RzComboBox_EnableState->setCurrentIndex(host.IsLocked >= 0 && host.IsLocked <= 3 ? host.IsLocked : 0);
    set(RzEdit_IP, host.RemoteIP);
    RzNumericEdit_Port->setValue(host.RemotePort);
    set(RzEdit_LoginName, host.LoginName);
    set(RzEdit_LoginPwd, host.LoginPwd);
    RzSpinEdit_ChannelCount->setValue(host.ChannelCount);
    set(RzEdit_SerialNumber, host.SerialNumber);
    bool number = false;
    int web = QString::fromStdString(host.WebPort).toInt(&number);
    // Text that is not a number falls back to 80, while "8080" gives 8080.
    RzNumericEdit_WebPort->setValue(number ? web : 80);
    RzSpinEdit_AlarmChannelCount->setValue(host.AlarmChannelCount);
    RzRichEdit_Commont->setPlainText(QString::fromStdString(host.Comment));
    set(RzEdit_Agency, host.Affix_Dealers);
    set(RzEdit_ContactName, host.Affix_Contact);
    set(RzEdit_ContactTEL, host.Affix_Tel);
    set(RzEdit_ContactAddress, host.Affix_Address);
    set(RzEdit_PurchaseDate, host.Affix_BuyDate);
    set(RzEdit_Warranty, host.Affix_RepairDate);
}

bool TForm_RemoteHost_Update::Apply() { return TOrgEdit(info_).UpdateHost(item_, Fields()); }

}  // namespace Client
