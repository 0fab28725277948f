#pragma once
// Decides, before any handler runs, whether the peer that sent a request may
// send it (classes: RequestNames.h). The wire stays as it is: the check uses
// the connection's peer address, the sessions opened by TUser.Login and the
// UCode fields the requests already carry.

#include "service/RequestNames.h"

#include <atomic>
#include <string>
#include <vector>

namespace Service {

class CUserSessions;

// What the check needs to know from the database.
class IAccessDirectory {
public:
    virtual ~IAccessDirectory() = default;
    // The user's IsAdmin and CompetenceString; false when there is no such
    // user (or the lookup failed).
    virtual bool FindUser(const std::string& code, std::string& isAdmin, std::string& competence) = 0;
    // True when the address is that of a registered server program.
    virtual bool IsServerAddress(const std::string& peer) = 0;
};

class CAccessCheck {
public:
    CAccessCheck(CUserSessions& sessions, IAccessDirectory& directory);

    // Any thread. Off (AccessCheck=0) lets every request through.
    void SetEnabled(bool enabled) { enabled_.store(enabled); }
    bool Enabled() const { return enabled_.load(); }

    // Actor threads. operators: the non-empty UCode values of the request's
    // records (several for list requests).
    bool Allows(const RequestName& request, const std::string& peer, const std::vector<std::string>& operators);

    // Actor threads. TSoftServer.Register from `peer` for the program at
    // `address`: a registration changes only the row of the address it
    // comes from (a loopback peer registers any).
    bool MayRegister(const std::string& peer, const std::string& address) const;
    // Actor threads. TUser.Logout of `code` from `peer`: a session logs out
    // only its own user; an administrator (IsAdmin, or the user
    // configuration right) at the address may log out anyone.
    bool MayLogOut(const std::string& peer, const std::string& code) { return ActsFor(peer, code); }
    // Actor threads. TUser.ChangePwd of `code` from `peer`: the same rule, a
    // session changes only its own user's password.
    bool MayChangePassword(const std::string& peer, const std::string& code) { return ActsFor(peer, code); }

    static bool IsLoopback(const std::string& peer);
    // Flag k of a "1|0|1|..." rights text.
    static bool HasGlobalRight(const std::string& competence, GlobalRight right);

private:
    bool UserAllowed(const std::string& peer, const std::vector<std::string>& operators) const;
    bool AdministratorAllowed(const RequestName& request, const std::string& peer,
                              const std::vector<std::string>& operators);
    bool MayAdminister(const std::string& code, GlobalRight right);
    // A session of `code` at `peer`, or an administrator's there.
    bool ActsFor(const std::string& peer, const std::string& code);

    CUserSessions& sessions_;
    IAccessDirectory& directory_;
    std::atomic<bool> enabled_{true};
};

}  // namespace Service
