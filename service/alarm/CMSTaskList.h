#pragma once
// The alarm-log queue (g_CMSTaskList): the dispatcher queues one task per
// alarm; two CCMSSender threads take batches of up to nine and write one
// log_dvralarminfo row per alarm.

#include "service/alarm/CMSTask.h"
#include "zorvik/base/SafePtrVector.h"

#include <memory>
#include <string>

namespace Zorvik {
class CDBLinkerPool;
class CPack;
}  // namespace Zorvik

namespace Service::Alarm {

class CCMSSender;

class CCMSTaskList {
public:
    static constexpr int kBatch = 9;
    static constexpr int kSenders = 2;

    explicit CCMSTaskList(Zorvik::CDBLinkerPool& pool);
    // Stops the senders, frees what is still queued.
    ~CCMSTaskList();
    CCMSTaskList(const CCMSTaskList&) = delete;
    CCMSTaskList& operator=(const CCMSTaskList&) = delete;

    // Any thread (dispatcher). Queues one alarm and wakes a sender.
    void Add(const std::string& guid, const std::string& alarmHostID, int32_t alarmChannelIndex,
             const std::string& alarmType, int32_t alarmStatus, const std::string& alarmDateTime);
    int GetCount() const { return queue_.GetCount(); }

    // Start-up thread: resumes the senders still suspended.
    void Resume();
    // Owner's thread: stops and joins both senders.
    void Stop();

    // Sender threads. Moves up to nine queued tasks into body ("TAlarm.Upload",
    // one record each, in queue order).
    static void FillPack(Zorvik::CSafePtrVector<CCMSTask>& queue, Zorvik::CPack& body);
    Zorvik::CSafePtrVector<CCMSTask>& Queue() { return queue_; }

private:
    Zorvik::CSafePtrVector<CCMSTask> queue_;
    std::unique_ptr<CCMSSender> senders_[kSenders];
};

}  // namespace Service::Alarm
