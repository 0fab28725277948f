#pragma once
// The message-server sender (g_RTUTaskList): one "TAlarm.SendMsg" request
// per queued task over a new connection, one attempt each. Nothing in the
// service produces such tasks yet; the thread then only writes its count
// line.

#include "service/alarm/CountLine.h"
#include "service/alarm/RTUTask.h"
#include "zorvik/base/CriticalSection.h"
#include "zorvik/base/Pack.h"
#include "zorvik/base/Thread.h"

#include <atomic>
#include <memory>
#include <vector>

namespace Service::Alarm {

class CRTUTaskList : public Zorvik::CThread {
public:
    CRTUTaskList();
    ~CRTUTaskList() override;

    // Any thread (a producer): queues the task (null is ignored).
    void Add(std::unique_ptr<CRTUTask> task);
    int GetCount() const;
    // Frees the task and takes it out; nothing when it is not queued.
    void Remove(const CRTUTask* task);

    // Any thread. Asks the thread to end and cuts the exchange in progress
    // short (a silent message server does not hold up the stop).
    void Abort();

    // The list's thread (tests: while it does not run). One task.
    void Step();
    void SetTimeLimit(int ms) { timeLimit_ = ms; }

protected:
    void Run() override;

private:
    mutable Zorvik::CCriticalSection lock_;
    std::vector<std::unique_ptr<CRTUTask>> tasks_;  // guarded by lock_
    Zorvik::CPack body_;                            // the list's thread's
    CCountLine countLine_;
    int timeLimit_ = 10000;
    std::atomic<bool> abort_{false};
};

}  // namespace Service::Alarm
