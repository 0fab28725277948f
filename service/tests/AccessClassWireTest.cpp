// Who may send each request, as the running service decides it: every
// request name is sent by a stranger's address, by a server program on the
// service's machine and by a user without rights, and the access check
// refuses exactly the senders its class leaves out.

#include "service/RequestNames.h"
#include "service/tests/ServiceTestClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

using namespace Service::Test;
using Service::AccessClass;

namespace {

struct Sender {
    const char* who;
    std::string address;
    // Whether the access check lets this sender through, by class.
    bool open, user, administrator, server;

    bool Allowed(AccessClass access) const {
        switch (access) {
            case AccessClass::Open:
                return open;
            case AccessClass::User:
                return user;
            case AccessClass::Administrator:
                return administrator;
            case AccessClass::Server:
                return server;
        }
        return false;
    }
};

// The request names, those that open or close the sender's session last.
std::vector<const Service::RequestName*> NamesSessionLast() {
    std::vector<const Service::RequestName*> names;
    for (const Service::RequestName& name : Service::RequestNames()) names.push_back(&name);
    auto session = [](const Service::RequestName* name) {
        return name->Name == "TUser.Login" || name->Name == "TUser.Logout";
    };
    std::stable_partition(names.begin(), names.end(), [&](const auto* name) { return !session(name); });
    return names;
}

class AccessClassWire : public AdminSessionTest {};

TEST_F(AccessClassWire, EveryRequestIsRefusedToExactlyTheSendersItsClassLeavesOut) {
    ASSERT_EQ(admin_->AddUser({.code = "plain", .password = "pw"}), "1");
    std::vector<Sender> senders = {
        {"a server program on this machine", "127.0.0.5", true, false, false, true},
        {"a user without rights", "127.0.0.6", true, true, false, true},
    };
    const std::string own = NonLoopbackAddress();
    if (!own.empty()) senders.insert(senders.begin(), {"a stranger", own, true, false, false, false});

    std::string lastRefusal;
    for (const Sender& sender : senders) {
        CTestClient client(service_.Port(), sender.address);
        ASSERT_TRUE(client.Connected()) << sender.who;
        if (sender.user) {
            ASSERT_EQ(client.Login("plain", ClientDigest("pw")), "1");
        }
        for (const Service::RequestName* name : NamesSessionLast()) {
            Zorvik::CPack answer = client.Call(std::string(name->Name), {});
            ASSERT_NE(answer.GetErrNo(), "-1") << name->Name << " from " << sender.who << ": no answer";
            if (!sender.Allowed(name->Access))
                lastRefusal = "refused " + std::string(name->Name) + " from " + sender.address;
        }
    }
    ASSERT_FALSE(lastRefusal.empty());
    // The log is written in order: once the last refusal is there, all are.
    ASSERT_TRUE(service_.Process().WaitForLog(lastRefusal, "AccessCheck")) << lastRefusal;
    const std::string log = service_.Process().LogText("AccessCheck");
    std::set<std::string> strangerPasses;
    for (const Sender& sender : senders) {
        for (const Service::RequestName& name : Service::RequestNames()) {
            const bool refused =
                log.find("refused " + std::string(name.Name) + " from " + sender.address) != std::string::npos;
            EXPECT_EQ(refused, !sender.Allowed(name.Access)) << name.Name << " from " << sender.who;
            if (sender.address == own && !refused) strangerPasses.insert(std::string(name.Name));
        }
    }
    // Whatever the table says: a stranger reaches no handler but the login
    // and a server program's registration.
    if (!own.empty()) {
        EXPECT_EQ(strangerPasses, (std::set<std::string>{"TSoftServer.Register", "TUser.Login"}));
    }
}

}  // namespace
