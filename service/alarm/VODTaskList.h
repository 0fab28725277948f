#pragma once
// The recording-server queue (g_VODTaskList): the dispatcher queues alarm
// actions; two CVODSender threads group them by server address, up to nine
// a request, and send each group as "TAlarm.SendAlarmInfoToVodSVR".

#include "service/alarm/VODTask.h"
#include "zorvik/SafePtrVector.h"

#include <memory>
#include <string>

namespace Zorvik {
class CPack;
}

namespace Service::Alarm {

class CVODSender;

class CVODTaskList {
public:
    static constexpr int kBatch = 9;
    static constexpr int kSenders = 2;

    CVODTaskList();
    // Stops the senders, frees what is still queued.
    ~CVODTaskList();
    CVODTaskList(const CVODTaskList&) = delete;
    CVODTaskList& operator=(const CVODTaskList&) = delete;

    // Any thread (dispatcher). Queues the task (the list owns it) and wakes
    // the senders.
    void Add(CVODTask* task);
    int GetCount() const { return queue_.GetCount(); }

    // Start-up thread: resumes the senders still suspended.
    void Resume();
    // Owner's thread: stops and joins both senders (a sender in the middle
    // of an exchange ends when the exchange does, within its time limit).
    void Stop();

    // Sender threads. Moves the tasks for the first task's server address
    // (up to nine, in queue order) into body; the first task's address and
    // port are the target.
    static void FillPack(Zorvik::CSafePtrVector<CVODTask>& queue, std::string& serverIP, int32_t& serverPort,
                         Zorvik::CPack& body);
    Zorvik::CSafePtrVector<CVODTask>& Queue() { return queue_; }

private:
    Zorvik::CSafePtrVector<CVODTask> queue_;
    std::unique_ptr<CVODSender> senders_[kSenders];
};

}  // namespace Service::Alarm
