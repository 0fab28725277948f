/*
 * Runs one service process for the suite and reaches it from two sides: requests go over TCP
 * through Call, while the SQL helpers look straight into its database through Pool. A test can
 * build a record with Host or Op, alter one field with With, send it and then check the stored
 * rows. The shared state is the static service_, which SetUpTestSuite fills and TearDownTestSuite
 * destroys, so the helpers that use it work only between the two. Nothing here clears the database
 * between tests.
 */
#include "service/tests/DeviceTestService.h"

#include <cstdlib>

#include "service/DeviceSeedData.h"
#include "testsupport/Wait.h"
#include "zorvik/db/DBLinkerPool.h"

std::unique_ptr<Service::Test::CTestService> DeviceServiceTest::service_;

void DeviceServiceTest::SetUpTestSuite() {
    service_ = std::make_unique<Service::Test::CTestService>();
    // No compaction at start: it would hold the database while the first
    // requests run.
    service_->SetSetting("StartRunCompress", "0");
    // A fatal assertion leaves this function at once, so no login is tried on a service that
    // failed to start.
    ASSERT_TRUE(service_->Start()) << service_->Process().Output();
    // Call opens new clients without logging in, so its requests depend on this login outlasting
    // the client that made it.
    Service::Test::CTestClient admin(service_->Port());
    ASSERT_TRUE(admin.LoginAdmin());
}

void DeviceServiceTest::TearDownTestSuite() { service_.reset(); }

TestAnswer DeviceServiceTest::Call(const std::string& funNo, const std::vector<TestRecord>& records) {
    TestAnswer answer;
    Service::Test::CTestClient client(service_->Port());
    if (!client.Connected()) return answer;
    answer.Body = client.Call(funNo, records);
    answer.ErrNo = answer.Body.GetErrNo();
    answer.ErrMsg = answer.Body.GetErrMsg();
    answer.Records = answer.Body.GetRecordCount();
    return answer;
}

TestRecord DeviceServiceTest::Op(TestRecord fields) {
    // The operator fields go in front, so a UCode already in fields would stand behind this one,
    // and With would change the one inserted here.
    fields.insert(fields.begin(), {{"UCode", "admin"}, {"UIP", "10.0.0.5"}, {"UMac", "00-11-22-33-44-55"}});
    return fields;
}

int DeviceServiceTest::Count(const std::string& sql, const Zorvik::DBValues& values) {
    return service_->Count(sql, values);
}

std::string DeviceServiceTest::One(const std::string& sql, const Zorvik::DBValues& values) {
    return service_->One(sql, values);
}

bool DeviceServiceTest::Select(const std::string& sql, const Zorvik::DBValues& values, Zorvik::CDBRows& rows) {
    return Pool().Select(sql, values, rows);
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
    // A refused add is recorded as a failure but does not stop the helper, so the caller still
    // gets whatever the answer holds as RemoteHostID.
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
    return Pool().Execute(sql, values);
}

Zorvik::CDBLinkerPool& DeviceServiceTest::Pool() { return service_->Pool(); }

std::vector<std::string> DeviceServiceTest::LogEntries(const std::string& name) {
    std::string text;
    // The assignment inside the condition keeps the last text read, so it is still at hand when
    // the wait ends.
    Marlune::Test::WaitUntil([&] { return !(text = service_->Process().LogText(name)).empty(); },
                             std::chrono::seconds(5));
    if (text.empty()) return {};
    return {text};
}
