/*
 * Registers six pages with the container base, each as a lambda that builds the form from the
 * shared info_, and adjusts the panel widths of two of them after they are shown.
 */
#include "client/admin/Unit_Form_Config.h"

#include "client/admin/Unit_Form_Config_Alarm.h"
#include "client/admin/Unit_Form_Config_Host.h"
#include "client/admin/Unit_Form_Config_Record.h"
#include "client/admin/Unit_Form_Config_Record_Server.h"
#include "client/admin/Unit_Form_Config_SoftServer.h"
#include "client/admin/Unit_Form_Config_User.h"

namespace Client {

TForm_Config::TForm_Config(TPublicInfo& info, QWidget* parent)
    : TForm_AdminContainer(info, TContainerLogic::Configuration(), parent) {
    setObjectName("TForm_Config");
    RegisterPage<TForm_Config_Host>(kHost, [this] { return new TForm_Config_Host(info_); });
    RegisterPage<TForm_Config_Alarm>(kAlarm, [this] { return new TForm_Config_Alarm(info_); });
    RegisterPage<TForm_Config_Record>(kRecord, [this] { return new TForm_Config_Record(info_); });
    RegisterPage<TForm_Config_User>(kUser, [this] { return new TForm_Config_User(info_); });
    RegisterPage<TForm_Config_SoftServer>(kSoftServer, [this] { return new TForm_Config_SoftServer(info_); });
    RegisterPage<TForm_Config_Record_Server>(kRecordServer, [this] { return new TForm_Config_Record_Server(info_); });
}

void TForm_Config::AfterShow(int page, QWidget* form) {
    // The alarm and record pages keep their right panel beside a list of
    // 193 pixels.
    if (page != kAlarm && page != kRecord) return;
    // The panel is found by object name, and a form without it is left alone. A form 800 wide
    // gives 607; one narrower than 193 gives 0 instead of a negative width.
    if (auto* panel2 = form->findChild<QWidget*>("RzPanel2")) panel2->setFixedWidth(std::max(form->width() - 193, 0));
    // The record page also has RzPanel3 stretched to the full width.
    if (page == kRecord)
        if (auto* panel3 = form->findChild<QWidget*>("RzPanel3")) panel3->setFixedWidth(form->width());
}

}  // namespace Client
