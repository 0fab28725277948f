#include "client/admin/Unit_Form_Manage.h"

#include "client/admin/Unit_Form_Manage_DDK.h"
#include "client/admin/Unit_Form_Manage_Log.h"
#include "client/admin/Unit_Form_Manage_Login.h"
#include "client/admin/Unit_Form_Manage_State.h"

namespace Client {

TForm_Manage::TForm_Manage(TPublicInfo& info, QWidget* parent)
    : TForm_AdminContainer(info, TContainerLogic::Management(), parent) {
    setObjectName("TForm_Manage");
    // The alarm page belongs to the live view, which registers it.
    RegisterPage<TForm_Manage_DDK>(1, [this] { return new TForm_Manage_DDK(info_); });
    RegisterPage<TForm_Manage_State>(2, [this] { return new TForm_Manage_State(info_); });
    RegisterPage<TForm_Manage_Login>(3, [this] { return new TForm_Manage_Login(info_); });
    RegisterPage<TForm_Manage_Log>(5, [this] { return new TForm_Manage_Log(info_); });
}

void TForm_Manage::StopRefresh() {
    for (auto* page : findChildren<TForm_Manage_Login*>()) page->StopRefresh();
    for (auto* page : findChildren<TForm_Manage_State*>()) page->StopRefresh();
}

}  // namespace Client
