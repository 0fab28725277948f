/*
 * Turns a request's access class into a yes or no, using the peer address, the sessions held for
 * it and the directory. Switched off, it says yes before consulting either. Administrator requests
 * must pass the user test first, so rights are looked up only once each named operator has a
 * session at the peer.
 */
#include "service/AccessCheck.h"

#include "service/UserSessions.h"

namespace Service {

CAccessCheck::CAccessCheck(CUserSessions& sessions, IAccessDirectory& directory)
    : sessions_(sessions), directory_(directory) {}

bool CAccessCheck::IsLoopback(const std::string& peer) {
    return peer.rfind("127.", 0) == 0 || peer == "::1" || peer.rfind("::ffff:127.", 0) == 0;
}

bool CAccessCheck::HasGlobalRight(const std::string& competence, GlobalRight right) {
    int k = static_cast<int>(right);
    if (k < 0) return false;
    // Flags sit at even positions, separators between them: in "1|0|1" right 2 reads position 4
    // and is granted, while right 3 would read position 6, past the end, and is refused.
    size_t pos = static_cast<size_t>(2 * k);
    return pos < competence.size() && competence[pos] == '1';
}

bool CAccessCheck::Allows(const RequestName& request, const std::string& peer,
                          const std::vector<std::string>& operators) {
    if (!Enabled()) return true;
    switch (request.Access) {
        case AccessClass::Open:
            return true;
        case AccessClass::User:
            return UserAllowed(peer, operators);
        case AccessClass::Administrator:
            return AdministratorAllowed(request, peer, operators);
        case AccessClass::Server:
            // The directory is asked last, so loopback peers and those with a session cost no
            // lookup.
            return IsLoopback(peer) || sessions_.Has(peer) || directory_.IsServerAddress(peer);
    }
    return false;
}

bool CAccessCheck::MayRegister(const std::string& peer, const std::string& address) const {
    return !Enabled() || IsLoopback(peer) || peer == address;
}

bool CAccessCheck::ActsFor(const std::string& peer, const std::string& code) {
    if (!Enabled() || sessions_.Has(peer, code)) return true;
    // Reached when `code` has no session at the peer: one user there with the right is enough.
    for (const std::string& user : sessions_.Users(peer))
        if (MayAdminister(user, GlobalRight::UserConfig)) return true;
    return false;
}

bool CAccessCheck::UserAllowed(const std::string& peer, const std::vector<std::string>& operators) const {
    if (!sessions_.Has(peer)) return false;
    // An empty list passes on the session alone; otherwise one operator without a session here
    // refuses the whole request.
    for (const std::string& code : operators)
        if (!sessions_.Has(peer, code)) return false;
    return true;
}

bool CAccessCheck::AdministratorAllowed(const RequestName& request, const std::string& peer,
                                        const std::vector<std::string>& operators) {
    if (!UserAllowed(peer, operators)) return false;
    if (!operators.empty()) {
        for (const std::string& code : operators)
            if (!MayAdminister(code, request.Right)) return false;
        return true;
    }
    // No operator named: one user logged in at the address must qualify.
    for (const std::string& code : sessions_.Users(peer))
        if (MayAdminister(code, request.Right)) return true;
    return false;
}

bool CAccessCheck::MayAdminister(const std::string& code, GlobalRight right) {
    std::string isAdmin;
    std::string competence;
    // An unknown user and a failed lookup both count as having no right.
    if (!directory_.FindUser(code, isAdmin, competence)) return false;
    return isAdmin == "1" || HasGlobalRight(competence, right);
}

}  // namespace Service
