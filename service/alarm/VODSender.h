#pragma once
// The sender of one recording server: its own queue of alarm actions, sent
// up to nine a request over a new connection, waiting for the answer. A
// batch that got no answer (no connection, no reply, a broken one) is sent
// again after a pause that doubles each time, and dropped with a log line
// after the last retry; a batch the server refused is not sent again.
// Failures go to the service log under "vodalarminfo", never with a
// recorder's password.

#include "service/alarm/VODTaskList.h"
#include "zorvik/base/Pack.h"
#include "zorvik/base/Thread.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

namespace Service::Alarm {

class CVODSender : public Zorvik::CThread {
public:
    CVODSender(CVODTaskList& list, std::string serverIP, int32_t serverPort);
    ~CVODSender() override;

    // Any thread. Queues the task; beyond the queue's bound the oldest task
    // is dropped with a log line. Null once queued; the task itself, handed
    // back, when the sender has ended for want of work.
    [[nodiscard]] std::unique_ptr<CVODTask> Enqueue(std::unique_ptr<CVODTask> task);
    // Any thread: queued tasks and those of the batch being sent.
    int GetCount() const;
    Zorvik::CSafePtrVector<CVODTask>& Queue() { return queue_; }

    // Any thread. Asks the thread to end and cuts the exchange or pause in
    // progress short.
    void Abort();
    // Owner, once the thread has ended: frees what is queued; the number of
    // tasks not delivered (with an unfinished batch).
    int DropAll();

    // The sender's thread (tests: while it does not run). Sends one batch,
    // with its retries; false when there was nothing to send.
    bool Step();

protected:
    void Run() override;

private:
    enum class Outcome { Accepted, Refused, NoAnswer };
    Outcome SendOnce();
    // Waits ms unless aborted; false when aborted.
    bool Pause(int ms);
    // Ends the thread when it has had no work for the idle time; true when
    // it did (under the queue's lock, so no task is queued behind it).
    bool EndWhenIdle();

    CVODTaskList& list_;
    const std::string ip_;
    const int32_t port_;
    const CVODTaskList::Limits limits_;
    Zorvik::CSafePtrVector<CVODTask> queue_;
    Zorvik::CPack body_;
    std::atomic<int> inFlight_{0};
    std::atomic<bool> abort_{false};
    bool ended_ = false;  // under the queue's lock
    uint32_t lastWork_;
    // The pause between attempts, cut short by an abort.
    std::mutex pauseLock_;
    std::condition_variable pauseCv_;
};

}  // namespace Service::Alarm
