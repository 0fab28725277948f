#pragma once
// The recording-server queue (g_VODTaskList): the dispatcher queues alarm
// actions; each recording server (address and port) gets its own queue and
// sender thread, made on its first task, so a server that does not answer
// holds up only its own actions. A sender sends up to nine actions a
// request "TAlarm.SendAlarmInfoToVodSVR", retries a batch that got no
// answer, and ends after a while without work.

#include "service/alarm/CountLine.h"
#include "service/alarm/VODTask.h"
#include "zorvik/base/SafePtrVector.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace Zorvik {
class CPack;
}

namespace Service::Alarm {

class CVODSender;

class CVODTaskList {
public:
    static constexpr int kBatch = 9;

    // How the senders treat their servers (tests shorten the times).
    struct Limits {
        int timeLimitMs = 10000;  // connect, and wait for an answer
        int retries = 3;          // further attempts at a batch without answer
        int firstPauseMs = 1000;  // before the first retry; doubled each time
        int maxQueued = 1000;     // per server; beyond it the oldest goes
        int idleEndMs = 60000;    // a sender without work ends after this
    };

    CVODTaskList();
    // Stops the senders, frees what is still queued.
    ~CVODTaskList();
    CVODTaskList(const CVODTaskList&) = delete;
    CVODTaskList& operator=(const CVODTaskList&) = delete;

    // Owner, before the first Add.
    void SetLimits(const Limits& limits) { limits_ = limits; }
    const Limits& GetLimits() const { return limits_; }

    // Any thread (dispatcher). Queues the task (the list owns it) with the
    // sender of its server, which it wakes. A task without an address or
    // with port 0 is freed: it never leaves the service. After Stop every
    // task is freed.
    void Add(std::unique_ptr<CVODTask> task);
    // Any thread: tasks queued or being sent, for every server.
    int GetCount() const;

    // Start-up thread: lets the senders run (those made later run at once).
    void Resume();
    // Owner's thread: cuts every exchange and pause in progress, joins the
    // senders (within about a second) and logs under "vodalarminfo" how
    // many tasks were dropped. Later calls do nothing.
    void Stop();

    // Sender threads. Moves the tasks for the first task's server (address
    // and port, up to nine, in queue order) into body; that address and port
    // are the target.
    static void FillPack(Zorvik::CSafePtrVector<CVODTask>& queue, std::string& serverIP, int32_t& serverPort,
                         Zorvik::CPack& body);
    // Tests, while the senders do not run: the next batch of the first
    // server (in the order the servers appeared) that has tasks.
    void TakeBatch(std::string& serverIP, int32_t& serverPort, Zorvik::CPack& body);

    // Sender threads: the once-a-minute count line, written by one of them.
    void WriteCountLine();
    // Any sender: milliseconds until the count line is due.
    int UntilCountLine();

private:
    using Key = std::pair<std::string, int32_t>;
    struct Entry {
        int order;
        std::unique_ptr<CVODSender> sender;
    };

    mutable std::mutex lock_;  // guards the map, resumed_ and stopped_
    std::map<Key, Entry> senders_;
    int made_ = 0;
    bool resumed_ = false;
    bool stopped_ = false;
    Limits limits_;
    std::mutex countLock_;
    CCountLine countLine_;  // guarded by countLock_
};

}  // namespace Service::Alarm
