#pragma once
// The real service, started in this test process on a free port of
// 127.0.0.1 with a fresh home folder, and a client that sends it requests
// over TCP. The peer 127.0.0.1 holds a session of the user "admin", as after
// a login. Entries of the service log are kept for the tests to read.

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "zorvik/DBLinker.h"
#include "zorvik/Pack.h"

namespace Service {
class PublicInfo;
}

// One request record: field names and values in order.
using TestRecord = std::vector<std::pair<std::string, std::string>>;

struct TestAnswer {
    std::string ErrNo;
    std::string ErrMsg;
    int Records = 0;
    Zorvik::CPack Body;
    std::string Field(const std::string& name, int row = 1) { return Body.GetFieldValue(name, row); }
};

class DeviceServiceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

    // One request on a connection of its own; ErrNo "" when no answer came.
    static TestAnswer Call(const std::string& funNo, const std::vector<TestRecord>& records);
    // The operator fields every changing request of the client carries.
    static TestRecord Op(TestRecord fields);

    static bool Select(const std::string& sql, const Zorvik::DBValues& values, Zorvik::CDBRows& rows);
    static int Count(const std::string& sql, const Zorvik::DBValues& values = {});
    static std::string One(const std::string& sql, const Zorvik::DBValues& values = {});
    static bool Execute(const std::string& sql, const Zorvik::DBValues& values = {});
    // The root branch, and a recorder of the simulated device kind below a
    // branch (the root when empty).
    static std::string Root();
    static TestRecord Host(const std::string& name, const std::string& count, const std::string& branch = "");
    static std::string AddHost(const std::string& name, const std::string& count, const std::string& branch = "");
    // record with field name set to value (appended when missing).
    static TestRecord With(TestRecord record, const std::string& name, const std::string& value);
    // ChannelIndex values of a recorder's channels, ascending.
    static std::vector<int> Indexes(const std::string& hostId);

    // Service log entries written under name since the suite started.
    static std::vector<std::string> LogEntries(const std::string& name);

    static Service::PublicInfo* info_;
    static std::string home_;
    static int port_;
    static std::mutex logMutex_;
    static std::vector<std::pair<std::string, std::string>> log_;
};
