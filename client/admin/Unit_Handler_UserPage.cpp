/*
 * Connects the user list with two check trees, one for function rights and one for device rights.
 * PickUser fills both trees from a user, and the save methods read them back and send only when
 * something differs. The trees hold the marks of whichever user was picked last, so a save must be
 * given that same user.
 */
#include "client/admin/Unit_Handler_UserPage.h"

#include "client/widgets/Unit_Handler_AdminPrompts.h"
#include "client/admin/Unit_Handler_FunctionRights.h"
#include "client/core/Unit_Handler_PublicInfo.h"

namespace Client {

// DeviceTree is declared before deviceRights_, so it is already constructed when it is passed
// here. Keep that order in the class.
TUserPage::TUserPage(TPublicInfo& info) : info_(info), deviceRights_(info, DeviceTree) {}

void TUserPage::BuildTrees() {
    TFunctionRights::Build(FunctionTree);
    deviceRights_.Build();
}

void TUserPage::ClearMarks() {
    FunctionTree.SetAll(0);
    deviceRights_.ClearMarks();
}

void TUserPage::PickUser(const TUser& user) {
    // Marks of the previously picked user must go first, or they could mix with the new ones.
    ClearMarks();
    TFunctionRights::Show(FunctionTree, user.CompetenceString);
    deviceRights_.ShowRights(user.Code);
}

// Shows the refusal itself, so callers just return. With no current user, nobody counts as self.
bool TUserPage::IsSelf(const TUser& user) const {
    if (info_.CurrentUser && info_.CurrentUser->Code == user.Code) {
        TAdminPrompts::Current().Message("不能修改自己", TAdminPrompts::kError);
        return true;
    }
    return false;
}

bool TUserPage::SaveFunctionRights(TUser& user) {
    if (IsSelf(user)) return false;
    std::string text = TFunctionRights::StringOf(FunctionTree);
    // Unchanged rights end here without a request or a message.
    if (text == user.CompetenceString) return false;
    bool ok = user.SetCompetence(info_, text);
    TAdminPrompts::Current().Message(ok ? "修改成功" : "修改失败",
                                     ok ? TAdminPrompts::kInformation : TAdminPrompts::kError);
    return ok;
}

bool TUserPage::SaveDeviceRights(const TUser& user) {
    if (IsSelf(user)) return false;
    auto entries = deviceRights_.ChangedEntries(user.Code);
    if (entries.empty()) return false;
    std::vector<const TCompetence*> refs;
    // refs only borrows the entries, so entries has to stay alive until Update returns.
    for (auto& entry : entries) refs.push_back(entry.get());
    bool ok = info_.CompetenceList.Update(refs) == 1;
    TAdminPrompts::Current().Message(ok ? "修改成功" : "修改失败",
                                     ok ? TAdminPrompts::kInformation : TAdminPrompts::kError);
    return ok;
}

bool TUserPage::Delete(const std::vector<TUser*>& users, const std::function<bool()>& confirm) {
    std::vector<TUser*> chosen;
    for (TUser* user : users)
        if (user && !(info_.CurrentUser && info_.CurrentUser->Code == user->Code)) chosen.push_back(user);
    // Null pointers and the operator's own account were dropped above without a message. confirm
    // is asked only when someone is left to delete.
    if (chosen.empty() || !confirm()) return false;
    if (info_.UserList.Remove(chosen) != 1) {
        TAdminPrompts::Current().Message("删除用户失败", TAdminPrompts::kError);
        return false;
    }
    TAdminPrompts::Current().Message("删除用户成功", TAdminPrompts::kInformation);
    // The picked user may be among those deleted, so the trees must not go on showing old rights.
    ClearMarks();
    return true;
}

std::string TUserPage::LevelText(const TUser& user) { return user.IsAdmin ? "管理员" : "操作员"; }

std::string TUserPage::StateText(const TUser& user) { return user.Disabled ? "禁用" : "启用"; }

}  // namespace Client
