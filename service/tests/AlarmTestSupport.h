#pragma once
// Helpers of the alarm-linkage tests: the service log captured in memory, a
// database with recorders, channels, templates and plans, and a fake server
// program that records the requests it gets.

#include "zorvik/net/NetRequestHandler.h"
#include "zorvik/base/Pack.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace Zorvik {
class CDBLinkerPool;
}

namespace AlarmTest {

// Catches every service log entry while it lives.
class CLogCapture {
public:
    CLogCapture();
    ~CLogCapture();
    // Entries of one log name.
    std::vector<std::string> Lines(const std::string& name) const;
    std::string All() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<std::string, std::string>> entries_;
};

// One row of a table, by column name.
bool Insert(Zorvik::CDBLinkerPool& pool, const std::string& table,
            const std::vector<std::pair<std::string, std::string>>& values);
// A recorder (RemoteIP 10.0.0.<n>, port 8000, login admin / secret-<host>)
// with channels 1..channels named "<host>-ch<i>" and ids "<host>-c<i>".
bool AddRecorder(Zorvik::CDBLinkerPool& pool, const std::string& host, int channels, bool locked = false);
// An alarm time template with up to four segments.
bool AddTemplate(Zorvik::CDBLinkerPool& pool, const std::string& id, const std::vector<std::string>& segments);
// A plan on a channel ("1") or recorder ("0"), active on weekDays, with
// template tmpl every day; flags "IsVideo" etc. as given.
bool AddPlan(Zorvik::CDBLinkerPool& pool, const std::string& id, const std::string& objectKind,
             const std::string& objectID, const std::string& alarmKind, const std::string& weekDays,
             const std::string& tmpl, const std::vector<std::pair<std::string, std::string>>& flags = {});

// A server program that keeps every request body it gets and answers with
// ErrNo Answer (default "1"), except the first Silent requests, which it
// leaves without an answer.
class CRecordingPeer : public Zorvik::INetRequestHandler {
public:
    void OnRequest(Zorvik::CNetTCPServer& server, Zorvik::CNetPacket& packet) override;
    std::vector<std::string> Requests() const;  // body texts in arrival order
    size_t Count() const;
    std::string Answer = "1";
    std::atomic<int> Silent{0};

private:
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
};

}  // namespace AlarmTest
