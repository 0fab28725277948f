#pragma once
// The device and organisation requests' suite: one MarluneService program
// for the suite (Service::Test::CTestService), the user "admin" logged in
// from 127.0.0.1, each request on a connection of its own (so threads of a
// test may send at once), and the service log read back from its files.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "service/tests/ServiceTestClient.h"
#include "zorvik/db/DBLinker.h"
#include "zorvik/base/Pack.h"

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

    // The service's database, as the test looks into it.
    static Zorvik::CDBLinkerPool& Pool();

    // The service log file written under name (one text with every entry
    // since the suite started), waiting a while for the log writer; empty
    // when nothing came.
    static std::vector<std::string> LogEntries(const std::string& name);

    static std::unique_ptr<Service::Test::CTestService> service_;
};
