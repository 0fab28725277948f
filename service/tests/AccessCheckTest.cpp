// Who may send what: sessions, administrators and their rights, server
// addresses, and the switch for old peers.

#include "service/AccessCheck.h"
#include "service/LoginThrottle.h"
#include "service/UserSessions.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// Tests the access check, the session table and the login throttle as plain objects, with no
// network or database. The access tests put users and server addresses into an in-memory
// directory, open sessions by address, and then ask the check about tables of peers and operators.
// The check reads the same sessions and directory objects that the test fills, so both must
// outlive it. The throttle tests pass every point in time in as an argument, so waits of many
// seconds are checked without sleeping.
class FakeDirectory : public Service::IAccessDirectory {
public:
    struct User {
        std::string isAdmin;
        std::string competence;
    };
    // An unknown code returns false and leaves both output texts as they were, so a caller may
    // read them only after true.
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
    // All twelve rights are 0 here, so whatever this user is allowed comes from the isAdmin value
    // "1" alone.
    directory.users["admin"] = {"1", "0|0|0|0|0|0|0|0|0|0|0|0"};
    directory.users["usercfg"] = {"0", "0|0|0|0|0|0|0|0|0|1|0|0"};
    directory.users["logs"] = {"0", "0|0|0|0|1|0|0|0|0|0|0|0"};
    // Holds every right except the fifth, seventh, tenth and twelfth. The users around it hold
    // just one of these each, so a refusal here and a pass there pin down the position that
    // counts.
    directory.users["plain"] = {"0", "1|1|1|1|0|1|0|1|1|0|1|0"};
    directory.users["srvcfg"] = {"0", "0|0|0|0|0|0|1|0|0|0|0|0"};
    directory.servers.insert("10.0.0.9");
    sessions.Open("10.0.0.1", "admin");
    sessions.Open("10.0.0.2", "usercfg");
    sessions.Open("10.0.0.3", "logs");
    sessions.Open("10.0.0.4", "plain");
    // Two users share this address, one with the tenth right and one without. The cases below use
    // it to tell a request that names no operator from one that does.
    sessions.Open("10.0.0.5", "plain");
    sessions.Open("10.0.0.5", "usercfg");
    sessions.Open("10.0.0.6", "srvcfg");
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
        {"TSoftServer.Add", "10.0.0.4", {"plain"}, false},  // server configuration right missing
        {"TSoftServer.Add", "10.0.0.6", {"srvcfg"}, true},
        {"TSoftServer.Remove", "10.0.0.1", {"admin"}, true},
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
        // The name is dereferenced below, so a missing table entry has to end the test here.
        const Service::RequestName* name = Service::FindRequestName(c.name);
        ASSERT_NE(name, nullptr) << c.name;
        EXPECT_EQ(check.Allows(*name, c.peer, c.operators), c.allowed) << c.name << " from " << c.peer;
    }

    // With the check off, even an address without a session naming an operator the directory does
    // not know gets through.
    check.SetEnabled(false);
    EXPECT_TRUE(check.Allows(*Service::FindRequestName("TUser.Add"), "10.9.9.9", {"nobody"}));
}

// A registration changes only its own address's row; a logout closes only
// the session's own user, unless an administrator asks.
TEST(AccessCheck, RegistrationAndLogoutStayWithTheirOwner) {
    Service::CUserSessions sessions;
    FakeDirectory directory;
    directory.users["admin"] = {"1", "0|0|0|0|0|0|0|0|0|0|0|0"};
    directory.users["usercfg"] = {"0", "0|0|0|0|0|0|0|0|0|1|0|0"};
    directory.users["plain"] = {"0", "1|1|1|1|1|1|1|1|1|0|1|1"};
    sessions.Open("10.0.0.1", "admin");
    sessions.Open("10.0.0.2", "usercfg");
    sessions.Open("10.0.0.4", "plain");
    Service::CAccessCheck check(sessions, directory);

    EXPECT_TRUE(check.MayRegister("10.0.0.9", "10.0.0.9"));
    EXPECT_FALSE(check.MayRegister("10.0.0.8", "10.0.0.9"));
    // Loopback may register any address, yet the table below refuses it a logout, because that
    // needs a session at the peer's address.
    EXPECT_TRUE(check.MayRegister("127.0.0.1", "10.0.0.9"));

    struct Case {
        const char* peer;
        const char* code;
        bool allowed;
    } cases[] = {
        {"10.0.0.4", "plain", true}, {"10.0.0.4", "admin", false}, {"10.0.0.1", "plain", true},
        {"10.0.0.2", "plain", true}, {"10.9.9.9", "plain", false}, {"127.0.0.1", "plain", false},
    };
    for (const Case& c : cases) EXPECT_EQ(check.MayLogOut(c.peer, c.code), c.allowed) << c.code << " from " << c.peer;

    check.SetEnabled(false);
    EXPECT_TRUE(check.MayRegister("10.0.0.8", "10.0.0.9"));
    EXPECT_TRUE(check.MayLogOut("10.9.9.9", "admin"));
}

TEST(UserSessions, OpenCloseAndLookUp) {
    Service::CUserSessions sessions;
    sessions.Open("10.0.0.1", "a");
    sessions.Open("10.0.0.1", "b");
    EXPECT_EQ(sessions.Users("10.0.0.1"), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(sessions.Close("10.0.0.1", "a"));
    // The first call removed the entry, so closing it again reports false. The address itself
    // still counts as logged in until b is closed too.
    EXPECT_FALSE(sessions.Close("10.0.0.1", "a"));
    EXPECT_FALSE(sessions.Has("10.0.0.1", "a"));
    EXPECT_TRUE(sessions.Has("10.0.0.1"));
    EXPECT_TRUE(sessions.Close("10.0.0.1", "b"));
    EXPECT_FALSE(sessions.Has("10.0.0.1"));
}

}  // namespace

namespace {

using Service::CLoginThrottle;
using std::chrono::milliseconds;

// The fifth failure in a row starts a wait that doubles with each further
// one, up to the cap; the wait holds for the address and (without regard to
// case) the user at that address, never for the user elsewhere; a success
// clears both; an unknown user counts for the address only. A user failed
// often lately waits at a further address from its first failure there.
TEST(LoginThrottle, WaitsGrowAfterFailuresAndEndWithASuccess) {
    CLoginThrottle throttle;
    // A fixed start on the throttle's own clock type; each later moment is t0 plus some
    // milliseconds, which makes the expected waits exact.
    const CLoginThrottle::Clock::time_point t0{};
    auto at = [&](int ms) { return t0 + milliseconds(ms); };
    for (int i = 1; i < CLoginThrottle::kFailuresBeforeWait; ++i)
        EXPECT_EQ(throttle.Failed("10.0.0.1", "Victim", true, t0), milliseconds(0)) << i;
    EXPECT_EQ(throttle.Failed("10.0.0.1", "Victim", true, t0), milliseconds(1000));
    // The wait runs from the failure at t0: 1000 ms less the 400 already gone leaves 600. It also
    // holds for a user who never failed, because the address itself is waiting.
    EXPECT_EQ(throttle.Wait("10.0.0.1", "other", at(400)), milliseconds(600));
    EXPECT_EQ(throttle.Wait("10.0.0.1", "VICTIM", at(400)), milliseconds(600));
    EXPECT_EQ(throttle.Wait("10.0.0.2", "victim", at(400)), milliseconds(0));
    EXPECT_EQ(throttle.Wait("10.0.0.1", "victim", at(1000)), milliseconds(0));

    // Continues the doubling from the 1000 ms above. After 16000 the next step would be 32000, and
    // there the cap is already expected.
    const milliseconds expected[] = {milliseconds(2000),  milliseconds(4000),       milliseconds(8000),
                                     milliseconds(16000), CLoginThrottle::kMaxWait, CLoginThrottle::kMaxWait};
    int now = 1000;
    for (milliseconds wait : expected) {
        EXPECT_EQ(throttle.Failed("10.0.0.1", "victim", true, at(now)), wait);
        // Each new failure comes exactly when the previous wait ends: at 1000, 3000, 7000, 15000
        // and so on. A wait that has run out does not reset the count, or the next one would start
        // from zero again.
        now += static_cast<int>(wait.count());
    }
    // These bring the row to 51 failures, where plain doubling from 1000 ms would reach 2^46
    // seconds. The wait has to stay at the cap and not overflow or wrap to a small value.
    for (int i = 0; i < 40; ++i) throttle.Failed("10.0.0.1", "victim", true, at(now));
    EXPECT_EQ(throttle.Wait("10.0.0.1", "victim", at(now)), CLoginThrottle::kMaxWait);
    EXPECT_EQ(throttle.Wait("10.0.0.2", "victim", at(now)), milliseconds(0));

    throttle.Succeeded("10.0.0.1", "VICTIM");
    EXPECT_EQ(throttle.Wait("10.0.0.1", "victim", at(now)), milliseconds(0));
    EXPECT_EQ(throttle.Failed("10.0.0.5", "other", true, at(now)), milliseconds(0));
    EXPECT_EQ(throttle.Failed("10.0.0.5", "victim", true, at(now)), milliseconds(1000));
    EXPECT_EQ(throttle.Wait("10.0.0.5", "victim", at(now)), milliseconds(1000));
    EXPECT_EQ(throttle.Wait("10.0.0.5", "other", at(now)), milliseconds(0));

    // The false marks a user that does not exist. Its failures make the whole address wait, for
    // any name tried there, but leave nothing behind for the name at another address.
    for (int i = 0; i < CLoginThrottle::kFailuresBeforeWait; ++i) throttle.Failed("10.0.0.3", "ghost", false, t0);
    EXPECT_GT(throttle.Wait("10.0.0.3", "anyone", t0), milliseconds(0));
    EXPECT_EQ(throttle.Wait("10.0.0.4", "ghost", t0), milliseconds(0));
}

}  // namespace
