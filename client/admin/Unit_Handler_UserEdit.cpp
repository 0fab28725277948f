/*
 * Checks what the user dialogs enter and sends it through UserList. Passwords are typed in clear
 * but kept in the list as MD5 digests, so Add converts its user after sending and Update hashes
 * only a newly typed password. FieldsOf and Update belong together through kMaskedPwd, which
 * stands for an unchanged password.
 */
#include "client/admin/Unit_Handler_UserEdit.h"

#include "client/widgets/Unit_Handler_AdminPrompts.h"
#include "client/admin/Unit_Handler_FunctionRights.h"
#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/lib/ZorvikWithStringUtility.h"

#include <memory>

namespace Client {

namespace {
bool Refuse(const char* text) {
    TAdminPrompts::Current().Message(text, TAdminPrompts::kError);
    return false;
}
}  // namespace

bool TUserEdit::Add(const Fields& fields) {
    if (fields.Code.empty()) return Refuse("用户名不能为空");
    if (info_.UserList.FindByID(fields.Code)) return Refuse("用户名已存在");
    if (fields.Pwd.empty()) return Refuse("密码不能为空");
    if (fields.Pwd != fields.Pwd2) return Refuse("密码不一致");
    auto user = std::make_unique<TUser>();
    user->Code = fields.Code;
    user->EmployeeName = fields.Name;
    user->SetPassword(fields.Pwd);
    user->IsAdmin = fields.IsAdmin;
    user->Disabled = fields.Disabled;
    // Rights follow from the account level alone: an administrator starts with all functions, an
    // operator with none.
    user->CompetenceString = fields.IsAdmin ? TFunctionRights::kAll : TFunctionRights::kNone;
    if (info_.UserList.Add(user.get()) != 1) return Refuse("新增用户失败");
    // The list sent the digest and now keeps the user; from here on its
    // password is the digest, as for users loaded from the service.
    TUser* own = user.release();
    // Must come after the Add request, since PwdDigest works from the password set above and its
    // result then replaces that password.
    own->Pwd = own->PwdDigest();
    TAdminPrompts::Current().Message("新增用户成功", TAdminPrompts::kInformation);
    return true;
}

TUserEdit::Fields TUserEdit::FieldsOf(const TUser& item) {
    Fields fields;
    fields.Code = item.Code;
    fields.Name = item.EmployeeName;
    // Both fields get the mask, so an untouched dialog passes the comparison in Update and keeps
    // the stored digest.
    fields.Pwd = kMaskedPwd;
    fields.Pwd2 = kMaskedPwd;
    fields.IsAdmin = item.IsAdmin;
    fields.Disabled = item.Disabled;
    return fields;
}

bool TUserEdit::Update(const TUser& item, const Fields& fields) {
    if (fields.Code.empty()) return Refuse("用户名不能为空");
    if (fields.Pwd != fields.Pwd2) return Refuse("密码不一致");
    TUser temp;
    temp.Code = fields.Code;
    temp.EmployeeName = fields.Name;
    // The list's users hold the service's digest; the masked text keeps it.
    temp.Pwd = fields.Pwd != kMaskedPwd ? Lib::MD5String(fields.Pwd) : item.Pwd;
    temp.IsAdmin = fields.IsAdmin;
    temp.Disabled = fields.Disabled;
    // Each change sets the rights anew from the level, so function rights granted to an operator
    // one by one are reset even when only the name changes.
    temp.CompetenceString = fields.IsAdmin ? TFunctionRights::kAll : TFunctionRights::kNone;
    if (info_.UserList.Update(temp) != 1) return Refuse("修改用户失败");
    return true;
}

}  // namespace Client
