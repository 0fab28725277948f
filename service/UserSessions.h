#pragma once
// Which users are logged in from which peer address. A successful
// TUser.Login from an address opens a session for that user code there; a
// TUser.Logout from the same address closes it. The access check reads it
// before every request. One address may hold sessions of several users (two
// clients on one computer).

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace Service {

class CUserSessions {
public:
    // Any thread.
    void Open(const std::string& peer, const std::string& code);
    // Any thread. False when there was no such session.
    bool Close(const std::string& peer, const std::string& code);
    // Any thread. Closes every session of the address (connection reset by an
    // administrator, tests).
    void CloseAll(const std::string& peer);
    // Any thread.
    bool Has(const std::string& peer) const;
    bool Has(const std::string& peer, const std::string& code) const;
    // Any thread. The user codes with a session at the address, sorted.
    std::vector<std::string> Users(const std::string& peer) const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::map<std::string, std::set<std::string>> sessions_;  // guarded by mutex_
};

}  // namespace Service
