#pragma once
// What service tests need to talk to the real service: CTestService runs the
// whole service in the test process on a fresh home folder and a free port
// of 127.0.0.1; CTestClient is one TCP connection to it that sends requests
// and reads their answers, optionally from another loopback address
// (127.0.0.2, ...), so one test can play several client computers. Login
// helpers open the user session that most requests need:
//
//   Service::Test::CTestService service;
//   ASSERT_TRUE(service.Start());
//   Service::Test::CTestClient admin(service.Port());
//   ASSERT_TRUE(admin.LoginAdmin());
//   Zorvik::CPack answer = admin.Call("TBranch.Retrieve", {{{"BranchID", "-1"}}});
//   EXPECT_EQ(answer.GetErrNo(), "1");
//
// Test thread only.

#include "zorvik/DBLinker.h"
#include "zorvik/Pack.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Service {
class PublicInfo;
}

namespace Service::Test {

// One record of a request: field names with their values, in order.
using Record = std::vector<std::pair<std::string, std::string>>;

inline constexpr const char* kAdminCode = "admin";
inline constexpr const char* kDefaultAdminPassword = "809317";

// The digest a client sends for a password: upper-case hexadecimal MD5.
std::string ClientDigest(const std::string& password);

class CTestService {
public:
    // settings: extra "key=value" lines of section BaseInfo of the service's
    // settings file (AccessCheck=0, ...).
    explicit CTestService(std::vector<std::string> settings = {});
    // Stops the service and removes its home folder.
    ~CTestService();
    CTestService(const CTestService&) = delete;
    CTestService& operator=(const CTestService&) = delete;

    // Creates the database and starts listening; false when it could not.
    bool Start();
    // Stops the service (its log written out); the home folder stays until
    // the object goes.
    void Stop();
    int Port() const { return port_; }
    const std::string& Home() const { return home_; }

    // Direct look at the service's database, for checks.
    Zorvik::CDBRows Rows(const std::string& sql, const Zorvik::DBValues& values = {});
    // First value of the first row; "" when there is none.
    std::string One(const std::string& sql, const Zorvik::DBValues& values = {});
    // SELECT COUNT(*) ...; -1 when the query failed.
    int Count(const std::string& sql, const Zorvik::DBValues& values = {});

private:
    bool StartOnce();

    std::vector<std::string> settings_;
    std::string home_;
    int port_ = 0;
    std::unique_ptr<PublicInfo> info_;
};

class CTestClient {
public:
    // Connects to 127.0.0.1:port from localAddress (any 127.x.y.z).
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

private:
    int fd_ = -1;
    std::string address_;
    int64_t number_ = 0;
};

}  // namespace Service::Test
