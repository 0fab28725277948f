// A request that stores several records, against the real service killed
// with SIGKILL while such requests arrive: after the restart every batch is
// in the database whole or not at all, and every batch that was answered
// "1" is there.

#include "service/tests/ServiceTestClient.h"

#include <signal.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using Service::Test::CTestClient;
using Service::Test::CTestService;
using Service::Test::Record;

constexpr int kRounds = 10;
constexpr int kSenders = 4;
constexpr int kBatchSize = 10;

// A request kind that stores one row per record; key names the column that
// holds the batch's name, so the rows of one batch group under it.
struct BatchKind {
    const char* request;
    const char* table;
    const char* key;
    Record (*record)(const std::string& batch, int i);
};

// Live-view log rows: one statement a record.
Record PlayLogRecord(const std::string& batch, int i) {
    return {{"Code", "admin"},  {"RemoteHostID", "H" + std::to_string(i)},
            {"ChannelID", "C"}, {"OperateDatetime", "2026-01-02 03:04:05"},
            {"Context", batch}, {"Kind", "0"}};
}

// Presets of a channel: a look-up and an insert a record, each record in a
// transaction of its own inside the request's.
Record PresetRecord(const std::string& batch, int i) {
    return {{"ChannelID", batch}, {"PresetID", std::to_string(i)}, {"PresetName", "p"}};
}

const BatchKind kKinds[] = {
    {"TLog.Add_RealVideoPlayLog", "Log_RealPlay_Video", "Context", PlayLogRecord},
    {"TPreset.Update", "Preset", "ChannelID", PresetRecord},
};

std::vector<Record> Batch(const BatchKind& kind, const std::string& name) {
    std::vector<Record> records;
    for (int i = 1; i <= kBatchSize; ++i) records.push_back(kind.record(name, i));
    return records;
}

// Sends batches on one connection until the service goes; the names of the
// batches answered "1" go into answered.
void SendUntilGone(const BatchKind& kind, int port, const std::string& prefix, std::mutex& lock,
                   std::set<std::string>& answered, std::atomic<int>& sent) {
    CTestClient client(port);
    for (int n = 0; client.Connected(); ++n) {
        const std::string name = prefix + "-" + std::to_string(n);
        Zorvik::CPack answer = client.Call(kind.request, Batch(kind, name));
        if (answer.GetErrNo() != "1") return;
        ++sent;
        std::lock_guard<std::mutex> hold(lock);
        answered.insert(name);
    }
}

class KillDuringBatches : public ::testing::TestWithParam<BatchKind> {};

TEST_P(KillDuringBatches, EveryBatchIsStoredWholeOrNotAtAll) {
    const BatchKind& kind = GetParam();
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> sendFor(20, 200);  // ms of sending before the kill

    CTestService service;
    std::set<std::string> answered;
    std::mutex lock;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_TRUE(service.Start());
        CTestClient admin(service.Port());
        ASSERT_TRUE(admin.LoginAdmin());

        std::atomic<int> sent{0};
        std::vector<std::thread> senders;
        for (int s = 0; s < kSenders; ++s)
            senders.emplace_back(SendUntilGone, std::cref(kind), service.Port(),
                                 "r" + std::to_string(round) + "s" + std::to_string(s), std::ref(lock),
                                 std::ref(answered), std::ref(sent));
        // Kill only once batches are flowing, at a random point among them.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (sent.load() == 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(sendFor(random)));
        const pid_t pid = service.Process().Pid();
        kill(pid, SIGKILL);
        EXPECT_EQ(CServiceProcess::WaitExit(pid, 10000), 128 + SIGKILL);
        for (std::thread& sender : senders) sender.join();
        EXPECT_GT(sent.load(), 0);
    }

    ASSERT_TRUE(service.Start());
    const std::string key = kind.key;
    const std::string from = std::string(" FROM ") + kind.table;
    Zorvik::CDBRows partial = service.Rows("SELECT " + key + ", COUNT(*)" + from + " GROUP BY " + key +
                                           " HAVING COUNT(*) <> " + std::to_string(kBatchSize));
    for (const auto& row : partial.rows) ADD_FAILURE() << "batch " << row[0] << " stored with " << row[1] << " rows";
    std::set<std::string> stored;
    for (const auto& row : service.Rows("SELECT DISTINCT " + key + from).rows) stored.insert(row[0]);
    for (const std::string& name : answered) EXPECT_EQ(stored.count(name), 1u) << "answered batch " << name << " lost";
}

INSTANTIATE_TEST_SUITE_P(Requests, KillDuringBatches, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<BatchKind>& info) { return std::string(info.param.table); });

}  // namespace
