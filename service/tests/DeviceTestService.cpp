#include "service/tests/DeviceTestService.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "service/PublicInfo.h"
#include "service/ServiceLog.h"
#include "service/UserSessions.h"
#include "service/handlers/DeviceSeedData.h"
#include "zorvik/DBLinkerPool.h"
#include "zorvik/FrameIo.h"

Service::PublicInfo* DeviceServiceTest::info_ = nullptr;
std::string DeviceServiceTest::home_;
int DeviceServiceTest::port_ = 0;
std::mutex DeviceServiceTest::logMutex_;
std::vector<std::pair<std::string, std::string>> DeviceServiceTest::log_;

namespace {

int FreePort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof(addr);
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}

int Connect(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

void DeviceServiceTest::SetUpTestSuite() {
    char pattern[] = "/tmp/marlune-devices-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    home_ = pattern;
    ::setenv("MARLUNE_HOME", home_.c_str(), 1);
    port_ = FreePort();
    std::ofstream(home_ + "/MarluneServiceConfig.ini")
        << "[BaseInfo]\nPort=" << port_ << "\nStartRunCompress=0\nTrace=0\n";
    info_ = new Service::PublicInfo();
    info_->LoadConfig();
    ASSERT_TRUE(info_->Initialize());
    ASSERT_TRUE(info_->Start());
    Service::SetLogSink([](const std::string& name, const std::string& text) {
        std::lock_guard<std::mutex> lock(logMutex_);
        log_.emplace_back(name, text);
    });
    info_->Sessions().Open("127.0.0.1", "admin");
}

void DeviceServiceTest::TearDownTestSuite() {
    if (info_ != nullptr) {
        info_->Shutdown();
        delete info_;
        info_ = nullptr;
    }
    std::error_code ignored;
    std::filesystem::remove_all(home_, ignored);
}

TestAnswer DeviceServiceTest::Call(const std::string& funNo, const std::vector<TestRecord>& records) {
    Zorvik::CPack request;
    request.SetFunNo(funNo);
    for (size_t r = 0; r < records.size(); ++r)
        for (const auto& [name, value] : records[r]) request.AddFieldValue(name, static_cast<int>(r + 1), value);
    request.EndRecord();
    std::string text;
    request.GetText(text);

    TestAnswer answer;
    int fd = Connect(port_);
    if (fd < 0) return answer;
    Zorvik::Frame frame;
    if (Zorvik::WriteFrame(fd, 1, text) == Zorvik::SendOutcome::Complete &&
        Zorvik::ReadFrame(fd, frame) == Zorvik::ReadOutcome::Frame) {
        answer.Body.LoadFromText(frame.Body);
        answer.ErrNo = answer.Body.GetErrNo();
        answer.ErrMsg = answer.Body.GetErrMsg();
        answer.Records = answer.Body.GetRecordCount();
    }
    ::close(fd);
    return answer;
}

TestRecord DeviceServiceTest::Op(TestRecord fields) {
    fields.insert(fields.begin(), {{"UCode", "admin"}, {"UIP", "10.0.0.5"}, {"UMac", "00-11-22-33-44-55"}});
    return fields;
}

int DeviceServiceTest::Count(const std::string& sql, const Zorvik::DBValues& values) {
    std::string n = One(sql, values);
    return n.empty() ? -1 : std::atoi(n.c_str());
}

std::string DeviceServiceTest::One(const std::string& sql, const Zorvik::DBValues& values) {
    Zorvik::CDBRows rows;
    if (!info_->DBPool().Select(sql, values, rows) || rows.rows.empty() || rows.rows[0].empty()) return "";
    return rows.rows[0][0];
}

bool DeviceServiceTest::Select(const std::string& sql, const Zorvik::DBValues& values, Zorvik::CDBRows& rows) {
    return info_->DBPool().Select(sql, values, rows);
}

std::string DeviceServiceTest::Root() { return One("SELECT BranchID FROM Branch WHERE ParentID = '-1'"); }

TestRecord DeviceServiceTest::Host(const std::string& name, const std::string& count, const std::string& branch) {
    return Op({{"RemoteHostName", name},
               {"BranchID", branch.empty() ? Root() : branch},
               {"ProductorID", Service::CDeviceSeedData::kSimProductorID},
               {"RemoteIP", "192.168.1.20"},
               {"RemotePort", "8000"},
               {"LoginName", "viewer"},
               {"LoginPwd", "dvr-secret-77"},
               {"ChannelCount", count},
               {"IsLocked", "0"},
               {"Comment", ""},
               {"MaintainStatus", "0"}});
}

std::string DeviceServiceTest::AddHost(const std::string& name, const std::string& count, const std::string& branch) {
    TestAnswer a = Call("TRemoteHost.Add", {Host(name, count, branch)});
    EXPECT_EQ(a.ErrNo, "1") << a.ErrMsg;
    return a.Field("RemoteHostID");
}

TestRecord DeviceServiceTest::With(TestRecord record, const std::string& name, const std::string& value) {
    for (auto& field : record)
        if (field.first == name) {
            field.second = value;
            return record;
        }
    record.emplace_back(name, value);
    return record;
}

std::vector<int> DeviceServiceTest::Indexes(const std::string& hostId) {
    Zorvik::CDBRows rows;
    Select("SELECT ChannelIndex FROM Channel WHERE RemoteHostID = ? ORDER BY ChannelIndex", {hostId}, rows);
    std::vector<int> out;
    for (auto& row : rows.rows) out.push_back(std::atoi(row[0].c_str()));
    return out;
}

bool DeviceServiceTest::Execute(const std::string& sql, const Zorvik::DBValues& values) {
    return info_->DBPool().Execute(sql, values);
}

std::vector<std::string> DeviceServiceTest::LogEntries(const std::string& name) {
    std::lock_guard<std::mutex> lock(logMutex_);
    std::vector<std::string> out;
    for (const auto& [entryName, text] : log_)
        if (entryName == name) out.push_back(text);
    return out;
}
