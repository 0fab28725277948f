#pragma once
// What service tests need to talk to the real service: CTestService starts
// the MarluneService program (CServiceProcess: fresh home folder, free port
// of 127.0.0.1) and looks into its database for checks; CTestClient is one
// TCP connection to it that sends requests and reads their answers,
// optionally from another loopback address (127.0.0.2, ...), so one test can
// play several client computers. Login helpers open the user session that
// most requests need:
//
//   Service::Test::CTestService service;
//   ASSERT_TRUE(service.Start());
//   Service::Test::CTestClient admin(service.Port());
//   ASSERT_TRUE(admin.LoginAdmin());
//   Zorvik::CPack answer = admin.Call("TBranch.Retrieve", {{{"BranchID", "-1"}}});
//   EXPECT_EQ(answer.GetErrNo(), "1");
//
// Test thread only.

#include "service/tests/ServiceProcess.h"
#include "zorvik/db/DBLinker.h"
#include "zorvik/base/Pack.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Zorvik {
class CDBLinkerPool;
}

namespace Service::Test {

// One record of a request: field names with their values, in order.
using Record = std::vector<std::pair<std::string, std::string>>;
// The fields of a followed by those of b.
Record Join(Record a, const Record& b);

inline constexpr const char* kAdminCode = "admin";
inline constexpr const char* kDefaultAdminPassword = "809317";

// The digest a client sends for a password: upper-case hexadecimal MD5.
std::string ClientDigest(const std::string& password);

// Right strings: every flag granted, none.
inline const std::string kAllRights = "1|1|1|1|1|1|1|1|1|1|1|1";
inline const std::string kNoRights = "0|0|0|0|0|0|0|0|0|0|0|0";

// A user for TUser.Add (CTestClient::AddUser), named after its code.
struct NewUser {
    std::string code;
    std::string password = "pw";
    std::string rights = kNoRights;
    std::string isAdmin = "0";
    std::string isLocked = "1";  // "1": not locked
};

// A record of TSoftServer.Add (without the operator fields): a recording
// server program of plug-in kind "HK" at address, port 9000, drives "C".
Record SoftServerRow(const std::string& name, const std::string& address);
// The record of TSoftServer.Register a program of that kind sends when it
// starts (drives "C:D").
Record ServerRegistration(const std::string& ip, const std::string& port, const std::string& firstRun = "0");

class CTestService {
public:
    CTestService();
    // Stops the service and removes its home folder.
    ~CTestService();
    CTestService(const CTestService&) = delete;
    CTestService& operator=(const CTestService&) = delete;

    // A BaseInfo setting for the start (AccessCheck=0, ...).
    void SetSetting(const std::string& key, const std::string& value) { process_.SetSetting(key, value); }
    // Starts the program and waits until it listens; false when it could not.
    bool Start();
    // Stops the program (its log written out); the home folder stays until
    // the object goes.
    void Stop();
    int Port() const { return process_.Port(); }
    const std::string& Home() const { return process_.Home(); }
    CServiceProcess& Process() { return process_; }

    // Direct look at the service's database, for checks.
    Zorvik::CDBRows Rows(const std::string& sql, const Zorvik::DBValues& values = {});
    // First value of the first row; "" when there is none.
    std::string One(const std::string& sql, const Zorvik::DBValues& values = {});
    // SELECT COUNT(*) ...; -1 when the query failed.
    int Count(const std::string& sql, const Zorvik::DBValues& values = {});
    // The test's own pool over the service's database (after Start).
    Zorvik::CDBLinkerPool& Pool() { return *db_; }

private:
    CServiceProcess process_;
    std::unique_ptr<Zorvik::CDBLinkerPool> db_;
};

// An IPv4 address of this machine that is not a loopback address; "" when
// it has none.
std::string NonLoopbackAddress();

class CTestClient {
public:
    // Connects to 127.0.0.1:port from localAddress (any 127.x.y.z), or from
    // another address of this machine (NonLoopbackAddress) to itself.
    explicit CTestClient(int port, const std::string& localAddress = "127.0.0.1");
    ~CTestClient();
    CTestClient(const CTestClient&) = delete;
    CTestClient& operator=(const CTestClient&) = delete;

    bool Connected() const { return fd_ >= 0; }
    const std::string& Address() const { return address_; }

    // Sends the body and reads the answer into answer; false when no answer
    // came (answer then has ErrNo "-1").
    bool Request(Zorvik::CPack& request, Zorvik::CPack& answer);
    // A request named funNo with the given records; its answer.
    Zorvik::CPack Call(const std::string& funNo, const std::vector<Record>& records);

    // TUser.Login with this client's address as IP; the answer's ErrNo.
    std::string Login(const std::string& code, const std::string& digest);
    bool LoginAdmin() { return Login(kAdminCode, ClientDigest(kDefaultAdminPassword)) == "1"; }
    // The operator fields change requests carry: UCode, UIP, UMac.
    Record Operator(const std::string& code = kAdminCode) const;
    // TUser.Add of user, sent as the operator code; the answer's ErrNo.
    std::string AddUser(const NewUser& user, const std::string& code = kAdminCode);

private:
    int fd_ = -1;
    std::string address_;
    int64_t number_ = 0;
};

// The service started, and the administrator logged in on admin_.
class AdminSessionTest : public ::testing::Test {
protected:
    void SetUp() override;

    CTestService service_;
    std::unique_ptr<CTestClient> admin_;
};

}  // namespace Service::Test
