#pragma once
// The operators: TUser (also the logged-in operator, CurrentUser) and the
// mirror of the service's users, TUserList.
//
// Passwords: the service knows only the MD5 digest. The operator's own
// password is held as typed (when typed in this session) together with its
// digest; a remembered login holds only the digest (see TRegistrySettings).

#include "client/model/Unit_Resource_List.h"

#include <string>

namespace Client {

class TResourceHost;

class TUser {
public:
    static constexpr int kRightCount = 12;

    std::string Code;
    std::string EmployeeName;
    // As typed for the operator; the stored digest for users of Retrieve.
    std::string Pwd;
    bool IsAdmin = false;
    bool Disabled = false;
    std::string CompetenceString = "0|0|0|0|0|0|0|0|0|0|0|0";
    bool Mark = false;

    // Sets the password as typed (and its digest).
    void SetPassword(const std::string& typed);
    // Takes a remembered digest in place of a typed password.
    void SetPasswordDigest(const std::string& digest);
    // What the login sends: the digest of the password.
    const std::string& PwdDigest() const { return pwdDigest_; }
    // Whether typed is the operator's password: letter case ignored when the
    // password as typed is known, else by its digest.
    bool PasswordMatches(const std::string& typed, bool ignoreCase) const;

    // Flag k (0..11) of a right string; false for a string too short to
    // hold every flag.
    static bool RightIn(const std::string& rights, int k);
    // Flag k (0..11) of CompetenceString.
    bool HasRight(int k) const { return RightIn(CompetenceString, k); }
    // One of the rights first..last.
    bool HasAnyRight(int first, int last) const;

    // Requests; each GUI thread, except that the heartbeat's thread logs a
    // copy of the operator in again after a lost session. Login returns the
    // answer's ErrNo (-1: no answer) and, when message is given, puts the
    // answer's ErrMsg there.
    int Login(TResourceHost& info, std::string* message = nullptr);
    int Logout(TResourceHost& info);
    bool ChangePwd(TResourceHost& info, const std::string& oldPwd, const std::string& newPwd);
    bool SetCompetence(TResourceHost& info, const std::string& text);

private:
    std::string pwdDigest_;
};

class TUserList : public TResourceList<TUser> {
public:
    explicit TUserList(TResourceHost& info) : info_(info) {}

    TUser* FindByID(const std::string& code);
    // 1 on success, 0 otherwise (the list then is unchanged).
    int Retrieve();
    // On success the list owns user; on failure the caller keeps it.
    int Add(TUser* user);
    int Update(const TUser& user);
    // users: the list's own users; removed and freed on success.
    int Remove(const std::vector<TUser*>& users);

private:
    TResourceHost& info_;
};

}  // namespace Client
