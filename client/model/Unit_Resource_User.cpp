/*
 * Signs the operator in and out and manages the user accounts through requests to the service.
 * SetPassword keeps the typed text and its digest, SetPasswordDigest the digest alone; Login and
 * Logout send the digest, so one of the two has to run first. TUserList keys its accounts by Code
 * and merges a retrieved table into them with Mark as the flag for the sweep. IsLocked on the wire
 * has the opposite sense of Disabled, so it is negated in both directions.
 */
#include "client/model/Unit_Resource_User.h"

#include "client/model/Unit_Resource_Host.h"
#include "client/lib/ZorvikWithNetUtility.h"
#include "client/lib/ZorvikWithStringUtility.h"
#include "platform/IniFile.h"

#include <algorithm>

namespace Client {

using Lib::TZorvikPack;

void TUser::SetPassword(const std::string& typed) {
    Pwd = typed;
    pwdDigest_ = Lib::MD5String(typed);
}

// Pwd is cleared so that PasswordMatches turns to the digest; an old text left there would be
// compared instead.
void TUser::SetPasswordDigest(const std::string& digest) {
    Pwd.clear();
    pwdDigest_ = digest;
}

// Compares with Pwd when it holds text or no digest is known, else with the digest. ignoreCase
// counts only for Pwd: on the digest path "abc" and "ABC" have different digests, and the caseless
// compare covers just the spelling of the digest itself.
bool TUser::PasswordMatches(const std::string& typed, bool ignoreCase) const {
    if (!Pwd.empty() || pwdDigest_.empty()) return ignoreCase ? Platform::EqualsNoCase(typed, Pwd) : typed == Pwd;
    return Platform::EqualsNoCase(Lib::MD5String(typed), pwdDigest_);
}

// Flags stand at every second character: k = 3 reads index 6. The text must reach index 22, the
// flag of k = 11; a shorter one grants nothing, even for a small k.
bool TUser::RightIn(const std::string& rights, int k) {
    if (k < 0 || k >= kRightCount || rights.size() < 23) return false;
    return rights[size_t(2 * k)] == '1';
}

// Both ends count; with first above last the answer is false.
bool TUser::HasAnyRight(int first, int last) const {
    for (int k = first; k <= last; ++k)
        if (HasRight(k)) return true;
    return false;
}

// Returns -1 when the exchange itself failed, leaving message untouched; otherwise the service's
// ErrNo, with message set on refusal too. The account fields change only on success.
int TUser::Login(TResourceHost& info, std::string* message) {
    TZorvikPack pack;
    pack.SetFunNo("TUser.Login");
    pack.SetFieldValue(1, "Code", Code);
    pack.SetFieldValue(1, "IP", Lib::GetLocalIP(0));
    pack.SetFieldValue(1, "Mac", Lib::GetMacAddress());
    pack.SetFieldValue(1, "Pwd", pwdDigest_);
    if (!info.SendRequest(pack)) return -1;
    if (message != nullptr) *message = pack.ErrMsg();
    if (pack.Succeeded()) {
        EmployeeName = pack.FieldByName(1, "EmployeeName").AsString();
        IsAdmin = pack.FieldByName(1, "IsAdmin").AsBoolean();
        Disabled = !pack.FieldByName(1, "IsLocked").AsBoolean();
        CompetenceString = pack.FieldByName(1, "CompetenceString").AsString();
        info.Settle();
    }
    return pack.ErrNo();
}

int TUser::Logout(TResourceHost& info) {
    TZorvikPack pack;
    pack.SetFunNo("TUser.Logout");
    pack.SetFieldValue(1, "Code", Code);
    pack.SetFieldValue(1, "IP", Lib::GetLocalIP(0));
    pack.SetFieldValue(1, "Mac", Lib::GetMacAddress());
    pack.SetFieldValue(1, "Pwd", pwdDigest_);
    return info.SendRequest(pack) && pack.Succeeded() ? 1 : 0;
}

bool TUser::ChangePwd(TResourceHost& info, const std::string& oldPwd, const std::string& newPwd) {
    TZorvikPack pack;
    pack.SetFunNo("TUser.ChangePwd");
    info.AddOperatorFields(pack, 1);
    pack.SetFieldValue(1, "Code", Code);
    pack.SetFieldValue(1, "UOldPwd", Lib::MD5String(oldPwd));
    pack.SetFieldValue(1, "UNewPwd", Lib::MD5String(newPwd));
    if (!info.SendRequest(pack) || !pack.Succeeded()) return false;
    // Later logins send pwdDigest_, so it has to follow the new password at once; a refused change
    // leaves the old one in place.
    SetPassword(newPwd);
    info.Settle();
    return true;
}

bool TUser::SetCompetence(TResourceHost& info, const std::string& text) {
    TZorvikPack pack;
    pack.SetFunNo("TUser.SetCompetence");
    info.AddOperatorFields(pack, 1);
    pack.SetFieldValue(1, "Code", Code);
    pack.SetFieldValue(1, "CompetenceString", text);
    if (!info.SendRequest(pack) || !pack.Succeeded()) return false;
    CompetenceString = text;
    info.Settle();
    return true;
}

TUser* TUserList::FindByID(const std::string& code) {
    return FindFirst([&](const TUser& user) { return user.Code == code; });
}

int TUserList::Retrieve() {
    TZorvikPack pack;
    pack.SetFunNo("TUser.Retrieve");
    pack.SetFieldValue(1, "Code", "-1");
    if (!info_.SendRequest(pack) || !pack.Succeeded()) return 0;
    std::lock_guard guard(Mutex());
    // An account found again keeps its object and its pwdDigest_, which the answer does not fill;
    // a Code that comes twice ends as one item with the later record's values.
    ForEach([](TUser& user) { user.Mark = false; });
    for (int rec = 1; rec <= pack.RecordCount(); ++rec) {
        std::string code = pack.FieldByName(rec, "Code").AsString();
        TUser* user = FindByID(code);
        if (!user) user = Append(std::make_unique<TUser>());
        user->Code = code;
        user->EmployeeName = pack.FieldByName(rec, "EmployeeName").AsString();
        user->Pwd = pack.FieldByName(rec, "Pwd").AsString();
        user->IsAdmin = pack.FieldByName(rec, "IsAdmin").AsBoolean();
        user->Disabled = !pack.FieldByName(rec, "IsLocked").AsBoolean();
        user->CompetenceString = pack.FieldByName(rec, "CompetenceString").AsString();
        user->Mark = true;
    }
    RemoveIf([](const TUser& user) { return !user.Mark; });
    info_.Settle();
    return 1;
}

// On success the list takes over user, which must come from new; on 0 the caller keeps it. Pwd
// must hold the plain text here, since its digest is what goes out.
int TUserList::Add(TUser* user) {
    TZorvikPack pack;
    pack.SetFunNo("TUser.Add");
    info_.AddOperatorFields(pack, 1);
    pack.SetFieldValue(1, "Code", user->Code);
    pack.SetFieldValue(1, "EmployeeName", user->EmployeeName);
    pack.SetFieldValue(1, "Pwd", Lib::MD5String(user->Pwd));
    pack.SetFieldAsBoolean(1, "IsAdmin", user->IsAdmin);
    pack.SetFieldAsBoolean(1, "IsLocked", !user->Disabled);
    pack.SetFieldValue(1, "CompetenceString", user->CompetenceString);
    if (!info_.SendRequest(pack) || !pack.Succeeded()) return 0;
    std::lock_guard guard(Mutex());
    Append(std::unique_ptr<TUser>(user));
    info_.Settle();
    return 1;
}

int TUserList::Update(const TUser& user) {
    TZorvikPack pack;
    pack.SetFunNo("TUser.Update");
    info_.AddOperatorFields(pack, 1);
    pack.SetFieldValue(1, "Code", user.Code);
    pack.SetFieldValue(1, "EmployeeName", user.EmployeeName);
    pack.SetFieldValue(1, "Pwd", user.Pwd);
    pack.SetFieldAsBoolean(1, "IsAdmin", user.IsAdmin);
    pack.SetFieldAsBoolean(1, "IsLocked", !user.Disabled);
    pack.SetFieldValue(1, "CompetenceString", user.CompetenceString);
    if (!info_.SendRequest(pack) || !pack.Succeeded()) return 0;
    std::lock_guard guard(Mutex());
    if (TUser* own = FindByID(user.Code)) {
        own->EmployeeName = user.EmployeeName;
        own->Pwd = user.Pwd;
        own->IsAdmin = user.IsAdmin;
        own->Disabled = user.Disabled;
        own->CompetenceString = user.CompetenceString;
        own->SetCompetence(info_, user.CompetenceString);
    }
    info_.Settle();
    return 1;
}

int TUserList::Remove(const std::vector<TUser*>& users) {
    // A retrieve that ran while the request waited may have freed them.
    std::vector<std::string> codes;
    for (const TUser* user : users) codes.push_back(user->Code);
    TZorvikPack pack;
    pack.SetFunNo("TUser.Remove");
    for (size_t i = 0; i < codes.size(); ++i) {
        info_.AddOperatorFields(pack, int(i) + 1);
        pack.SetFieldValue(int(i) + 1, "Code", codes[i]);
    }
    if (!info_.SendRequest(pack) || !pack.Succeeded()) return 0;
    std::lock_guard guard(Mutex());
    // A code that a retrieve has already dropped matches nothing, and the call still returns 1.
    RemoveIf([&](const TUser& user) { return std::find(codes.begin(), codes.end(), user.Code) != codes.end(); });
    info_.Settle();
    return 1;
}

}  // namespace Client
