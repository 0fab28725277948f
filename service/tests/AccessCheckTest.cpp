// Who may send what: sessions, administrators and their rights, server
// addresses, and the switch for old peers.

#include "service/AccessCheck.h"
#include "service/UserSessions.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

class FakeDirectory : public Service::IAccessDirectory {
public:
    struct User {
        std::string isAdmin;
        std::string competence;
    };
    bool FindUser(const std::string& code, std::string& isAdmin, std::string& competence) override {
        auto it = users.find(code);
        if (it == users.end()) return false;
        isAdmin = it->second.isAdmin;
        competence = it->second.competence;
        return true;
    }
    bool IsServerAddress(const std::string& peer) override { return servers.count(peer) != 0; }

    std::map<std::string, User> users;
    std::set<std::string> servers;
};

TEST(AccessCheck, DecidesByClassSessionAndRights) {
    Service::CUserSessions sessions;
    FakeDirectory directory;
    directory.users["admin"] = {"1", "0|0|0|0|0|0|0|0|0|0|0|0"};
    directory.users["usercfg"] = {"0", "0|0|0|0|0|0|0|0|0|1|0|0"};
    directory.users["logs"] = {"0", "0|0|0|0|1|0|0|0|0|0|0|0"};
    directory.users["plain"] = {"0", "1|1|1|1|0|1|1|1|1|0|1|0"};
    directory.servers.insert("10.0.0.9");
    sessions.Open("10.0.0.1", "admin");
    sessions.Open("10.0.0.2", "usercfg");
    sessions.Open("10.0.0.3", "logs");
    sessions.Open("10.0.0.4", "plain");
    sessions.Open("10.0.0.5", "plain");
    sessions.Open("10.0.0.5", "usercfg");
    Service::CAccessCheck check(sessions, directory);

    struct Case {
        const char* name;
        const char* peer;
        std::vector<std::string> operators;
        bool allowed;
    } cases[] = {
        {"TUser.Login", "10.9.9.9", {}, true},
        {"TSoftServer.Register", "10.9.9.9", {"x"}, true},
        {"TBranch.Retrieve", "10.9.9.9", {}, false},   // no session
        {"TBranch.Retrieve", "127.0.0.1", {}, false},  // loopback is no session
        {"TBranch.Retrieve", "10.0.0.4", {}, true},
        {"TBranch.Add", "10.0.0.4", {"plain"}, true},
        {"TBranch.Add", "10.0.0.4", {"admin"}, false},  // UCode without a session there
        {"TBranch.Add", "10.0.0.4", {"plain", "admin"}, false},
        {"TUser.Add", "10.0.0.1", {"admin"}, true},    // IsAdmin
        {"TUser.Add", "10.0.0.2", {"usercfg"}, true},  // user configuration right
        {"TUser.Add", "10.0.0.3", {"logs"}, false},
        {"TUser.Add", "10.0.0.4", {"plain"}, false},
        {"TUser.Add", "10.0.0.5", {}, true},          // one user at the address qualifies
        {"TUser.Add", "10.0.0.5", {"plain"}, false},  // the named operator decides
        {"TLog.Remove_LoginLog", "10.0.0.3", {"logs"}, true},
        {"TLog.Remove_LoginLog", "10.0.0.2", {"usercfg"}, false},
        {"TSystem.ExportData", "10.0.0.4", {"plain"}, false},  // tools right missing
        {"TSystem.ExportData", "10.0.0.1", {}, true},
        {"TFile.AddRecord", "127.0.0.1", {}, true},
        {"TFile.AddRecord", "::1", {}, true},
        {"TFile.AddRecord", "10.0.0.9", {}, true},  // registered server program
        {"TFile.AddRecord", "10.0.0.4", {}, true},  // a user session
        {"TFile.AddRecord", "10.9.9.9", {}, false},
    };
    for (const Case& c : cases) {
        const Service::RequestName* name = Service::FindRequestName(c.name);
        ASSERT_NE(name, nullptr) << c.name;
        EXPECT_EQ(check.Allows(*name, c.peer, c.operators), c.allowed) << c.name << " from " << c.peer;
    }

    check.SetEnabled(false);
    EXPECT_TRUE(check.Allows(*Service::FindRequestName("TUser.Add"), "10.9.9.9", {"nobody"}));
}

TEST(UserSessions, OpenCloseAndLookUp) {
    Service::CUserSessions sessions;
    sessions.Open("10.0.0.1", "a");
    sessions.Open("10.0.0.1", "b");
    EXPECT_EQ(sessions.Users("10.0.0.1"), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(sessions.Close("10.0.0.1", "a"));
    EXPECT_FALSE(sessions.Close("10.0.0.1", "a"));
    EXPECT_FALSE(sessions.Has("10.0.0.1", "a"));
    EXPECT_TRUE(sessions.Has("10.0.0.1"));
    EXPECT_TRUE(sessions.Close("10.0.0.1", "b"));
    EXPECT_FALSE(sessions.Has("10.0.0.1"));
}

}  // namespace
