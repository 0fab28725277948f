/*
 * Holds the queue of alarms to be logged and owns the threads that empty it. Add appends a task
 * and wakes the senders, which call FillPack to move tasks out in batches. The senders are built
 * without being started, so tasks added before Resume wait in the queue.
 */
#include "service/alarm/CMSTaskList.h"

#include "service/alarm/CMSSender.h"
#include "zorvik/base/Pack.h"

namespace Service::Alarm {

CCMSTaskList::CCMSTaskList(Zorvik::CDBLinkerPool& pool) {
    for (auto& sender : senders_) {
        sender = std::make_unique<CCMSSender>(*this, pool);
        sender->SetName("CCMSSender");
    }
}

CCMSTaskList::~CCMSTaskList() {
    Stop();
    for (auto& sender : senders_) sender.reset();
}

void CCMSTaskList::Add(const std::string& guid, const std::string& alarmHostID, int32_t alarmChannelIndex,
                       const std::string& alarmType, int32_t alarmStatus, const std::string& alarmDateTime) {
    queue_.Add(std::make_unique<CCMSTask>(
        CCMSTask{guid, alarmHostID, alarmChannelIndex, alarmType, alarmDateTime, alarmStatus}));
    // Both are woken; the one that finds the queue empty goes back to rest.
    for (auto& sender : senders_) sender->Wake();
}

void CCMSTaskList::Resume() {
    for (auto& sender : senders_) {
        if (sender->IsSuspended()) sender->Resume();
    }
}

void CCMSTaskList::Stop() {
    // Both are flagged before either is joined, so they wind down side by side and not one after
    // the other.
    for (auto& sender : senders_) sender->SetStopFlag();
    for (auto& sender : senders_) sender->Stop();
}

void CCMSTaskList::FillPack(Zorvik::CSafePtrVector<CCMSTask>& queue, Zorvik::CPack& body) {
    // Held for the whole batch, so two senders cannot take the same task.
    Zorvik::CAutoLock hold(queue.GetLock());
    body.Reset();
    body.SetFunNo("TAlarm.Upload");
    // Twenty queued tasks leave in batches of 9, 9 and 2.
    for (int row = 1; row <= kBatch && !queue.empty(); ++row) {
        // Ownership moves out before the empty slot is erased; the task is freed at the end of the
        // turn, after its fields are in the pack.
        std::unique_ptr<CCMSTask> task = std::move(queue.front());
        queue.erase(queue.begin());
        body.AddFieldValue("GUID", row, task->GUID);
        body.AddFieldValue("AlarmHostID", row, task->AlarmHostID);
        body.AddFieldValueInt("AlarmChannelIndex", row, task->AlarmChannelIndex);
        body.AddFieldValue("AlarmType", row, task->AlarmType);
        body.AddFieldValue("AlarmDateTime", row, task->AlarmDateTime);
        body.AddFieldValueInt("AlarmStatus", row, task->AlarmStatus);
    }
    body.EndRecord();
}

}  // namespace Service::Alarm
