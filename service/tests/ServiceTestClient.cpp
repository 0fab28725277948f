/*
 * Gives service tests a running program, direct SQL access to its database and clients that speak
 * to it over TCP. The service object starts the process first and then opens a connection pool on
 * the same database file, so a test can send a request and check the rows it left. Each client
 * holds one socket bound to a chosen local address and numbers its frames; logins and user changes
 * are built from field records and go through one common call. The fixture at the end joins these
 * into a service with an administrator logged in.
 */
#include "service/tests/ServiceTestClient.h"

#include "zorvik/db/DBLinkerPool.h"
#include "zorvik/net/FrameIo.h"
#include "zorvik/base/Md5.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>

namespace Service::Test {
namespace {

constexpr int kStartAttempts = 3;

// Takes only a numeric IPv4 address; a host name makes it return false. Port 0 leaves the choice
// to the kernel when the address is bound.
bool FillAddress(const std::string& text, int port, sockaddr_in& addr) {
    addr = {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    return inet_pton(AF_INET, text.c_str(), &addr.sin_addr) == 1;
}

}  // namespace

// Fields keep their order, those of a first, and a name found in both appears twice.
Record Join(Record a, const Record& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::string ClientDigest(const std::string& password) {
    std::string digest = Zorvik::MD5LowerHex(password);
    // The cast to unsigned char matters because toupper is undefined for negative values other
    // than EOF.
    for (char& c : digest) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return digest;
}

Record SoftServerRow(const std::string& name, const std::string& address) {
    return {{"SoftServerName", name},
            {"SoftServerKind", "2"},
            {"IPAddress", address},
            {"TCP_Port", "9000"},
            {"PluginsKind", "HK"},
            {"WhetherUseMediaService", "0"},
            {"WhetherUseVodService", "1"},
            {"WhetherUseDeviceStateService", "0"},
            {"WhetherUseAlarmService", "1"},
            {"DriverInfo", "C"},
            {"StorageWhere", "D:\\\\rec"},
            {"StorageHow", "1024_1_0"},
            {"FileSize", "30"},
            {"Comments", "c"}};
}

Record ServerRegistration(const std::string& ip, const std::string& port, const std::string& firstRun) {
    return {{"DomainID", "d"}, {"SoftServerKind", "2"}, {"PluginsKind", "HK"}, {"IP", ip},
            {"Port", port},    {"DriverInfo", "C:D"},   {"FirstRun", firstRun}};
}

CTestService::CTestService() = default;

CTestService::~CTestService() { Stop(); }

// The pool goes before the process, so the test's own database access ends while the service still
// runs. A repeated call finds no pool and no process and does nothing.
void CTestService::Stop() {
    if (db_) db_->Clear();
    db_.reset();
    process_.Stop();
}

bool CTestService::Start() {
    // The free port may be taken by someone else before the program binds it.
    bool started = false;
    for (int attempt = 0; attempt < kStartAttempts && !started; ++attempt) {
        // Setting the port turns off the process object's own picking of another one, so each
        // attempt here must supply a new port.
        process_.SetSetting("Port", std::to_string(CServiceProcess::FreePort()));
        started = process_.Start();
    }
    if (!started) return false;
    // Opened only once the service listens, as the service creates the database file during its
    // start.
    db_ = std::make_unique<Zorvik::CDBLinkerPool>();
    db_->SetKind(Zorvik::CDBLinker::KindSqlite);
    db_->SetServer("127.0.0.1");
    db_->SetDataSource(process_.Home() + "/db/tavomarlune.db");
    return db_->CreateLinkers() && db_->ConnectAll();
}

// The outcome of the query is not reported; without a pool the result is empty.
Zorvik::CDBRows CTestService::Rows(const std::string& sql, const Zorvik::DBValues& values) {
    Zorvik::CDBRows rows;
    if (db_) db_->Select(sql, values, rows);
    return rows;
}

// First column of the first row; an empty text stands for no row as well as for an empty value.
std::string CTestService::One(const std::string& sql, const Zorvik::DBValues& values) {
    Zorvik::CDBRows rows = Rows(sql, values);
    return rows.rows.empty() || rows.rows[0].empty() ? "" : rows.rows[0][0];
}

// -1 tells a missing result from a real count: "0" gives 0, while no row gives -1.
int CTestService::Count(const std::string& sql, const Zorvik::DBValues& values) {
    std::string n = One(sql, values);
    return n.empty() ? -1 : std::atoi(n.c_str());
}

// Binding before connecting fixes the source address, which is the one the service sees as its
// peer. That lets a test act as a client from different addresses of one machine.
CTestClient::CTestClient(int port, const std::string& localAddress) : address_(localAddress) {
    sockaddr_in local{};
    sockaddr_in remote{};
    // From a loopback address to 127.0.0.1; from another address of this
    // machine to that address itself.
    const bool loopback = localAddress.rfind("127.", 0) == 0;
    if (!FillAddress(localAddress, 0, local) || !FillAddress(loopback ? "127.0.0.1" : localAddress, port, remote))
        return;
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    if (fd_ < 0) return;
    if (bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        connect(fd_, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
        // Printed before close, which could overwrite errno.
        std::perror("CTestClient: bind/connect");
        close(fd_);
        fd_ = -1;
    }
}

// Returns the first IPv4 address of an interface that is not loopback, or an empty text when there
// is none. Entries without an address are legal in the list and are skipped.
std::string NonLoopbackAddress() {
    std::string found;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return found;
    for (ifaddrs* a = list; a != nullptr && found.empty(); a = a->ifa_next) {
        if (a->ifa_addr == nullptr || a->ifa_addr->sa_family != AF_INET || (a->ifa_flags & IFF_LOOPBACK)) continue;
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(a->ifa_addr)->sin_addr, text, sizeof text);
        found = text;
    }
    freeifaddrs(list);
    return found;
}

CTestClient::~CTestClient() {
    if (fd_ >= 0) close(fd_);
}

// The answer is reset first, so after a failure it holds nothing from an earlier call. The
// request's last record must already be ended, as Call() does, and the connection stays open on
// failure.
bool CTestClient::Request(Zorvik::CPack& request, Zorvik::CPack& answer) {
    answer.Reset();
    std::string body;
    if (fd_ < 0 || !request.GetText(body)) return false;
    if (Zorvik::WriteFrame(fd_, ++number_, body) != Zorvik::SendOutcome::Complete) return false;
    Zorvik::Frame frame;
    if (Zorvik::ReadFrame(fd_, frame) != Zorvik::ReadOutcome::Frame) return false;
    answer.LoadFromText(frame.Body);
    return true;
}

// Records are numbered from 1, so records[0] fills record 1. A failed exchange is not reported
// separately: the caller gets the reset answer.
Zorvik::CPack CTestClient::Call(const std::string& funNo, const std::vector<Record>& records) {
    Zorvik::CPack request;
    request.SetFunNo(funNo);
    for (size_t r = 0; r < records.size(); ++r)
        for (const auto& [name, value] : records[r]) request.AddFieldValue(name, static_cast<int>(r + 1), value);
    request.EndRecord();
    Zorvik::CPack answer;
    Request(request, answer);
    return answer;
}

// Expects the digest from ClientDigest(), not the plain password.
std::string CTestClient::Login(const std::string& code, const std::string& digest) {
    return Call("TUser.Login", {{{"Code", code}, {"Pwd", digest}, {"IP", address_}, {"Mac", "00-11-22-33-44-55"}}})
        .GetErrNo();
}

// Names the acting user with the same address and Mac that Login() sends.
Record CTestClient::Operator(const std::string& code) const {
    return {{"UCode", code}, {"UIP", address_}, {"UMac", "00-11-22-33-44-55"}};
}

// code is the user who acts, user.code the one being added; the latter also serves as the employee
// name.
std::string CTestClient::AddUser(const NewUser& user, const std::string& code) {
    return Call("TUser.Add", {Join(Operator(code), {{"Code", user.code},
                                                    {"EmployeeName", user.code},
                                                    {"Pwd", ClientDigest(user.password)},
                                                    {"IsAdmin", user.isAdmin},
                                                    {"IsLocked", user.isLocked},
                                                    {"CompetenceString", user.rights}})})
        .GetErrNo();
}

// Each assertion leaves SetUp at the first failure, so admin_ may still be null then; the test
// body is skipped in that case.
void AdminSessionTest::SetUp() {
    ASSERT_TRUE(service_.Start());
    admin_ = std::make_unique<CTestClient>(service_.Port());
    ASSERT_TRUE(admin_->Connected());
    ASSERT_TRUE(admin_->LoginAdmin());
}

}  // namespace Service::Test
