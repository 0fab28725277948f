/*
 * Registers a factory for each of four management pages under its page number, leaving the
 * container base class to build and show them.
 */
#include "client/admin/Unit_Form_Manage.h"

#include "client/admin/Unit_Form_Manage_DDK.h"
#include "client/admin/Unit_Form_Manage_Log.h"
#include "client/admin/Unit_Form_Manage_Login.h"
#include "client/admin/Unit_Form_Manage_State.h"

namespace Client {

TForm_Manage::TForm_Manage(TPublicInfo& info, QWidget* parent)
    : TForm_AdminContainer(info, TContainerLogic::Management(), parent) {
    setObjectName("TForm_Manage");
    // The alarm page belongs to the alarm windows, which plug it in.
    RegisterPage<TForm_Manage_DDK>(kDDK, [this] { return new TForm_Manage_DDK(info_); });
    RegisterPage<TForm_Manage_State>(kState, [this] { return new TForm_Manage_State(info_); });
    RegisterPage<TForm_Manage_Login>(kLogin, [this] { return new TForm_Manage_Login(info_); });
    RegisterPage<TForm_Manage_Log>(kLog, [this] { return new TForm_Manage_Log(info_); });
}

// Looks among the existing child widgets, so a page that has not been built is skipped and none is
// created just to be stopped. Both page types bring their own StopRefresh.
void TForm_Manage::StopRefresh() {
    for (auto* page : findChildren<TForm_Manage_Login*>()) page->StopRefresh();
    for (auto* page : findChildren<TForm_Manage_State*>()) page->StopRefresh();
}

}  // namespace Client
