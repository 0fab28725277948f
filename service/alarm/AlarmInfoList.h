#pragma once
// The intake list of reported alarms (g_AlarmInfoList). Request actors add
// alarms; the dispatcher takes the oldest new one, handles it and removes
// it. The list owns its records.

#include "service/alarm/AlarmInfo.h"
#include "zorvik/base/CriticalSection.h"

#include <atomic>
#include <list>
#include <memory>
#include <string>

namespace Zorvik {
class CThread;
}

namespace Service::Alarm {

class CAlarmInfoList {
public:
    CAlarmInfoList() = default;
    CAlarmInfoList(const CAlarmInfoList&) = delete;
    CAlarmInfoList& operator=(const CAlarmInfoList&) = delete;

    // Start-up thread: the thread woken whenever an alarm arrives.
    void SetConsumer(Zorvik::CThread* consumer) { consumer_.store(consumer); }

    // Any thread (request actors). Appends the record (null is ignored).
    void Add(std::unique_ptr<CAlarmInfo> info);
    // Any thread (THeartBeat.AlarmMessage): makes a new record from one
    // reported alarm and appends it.
    void AddAlarm(const std::string& alarmInfoID, const std::string& alarmHostID, const std::string& alarmChannelIndex,
                  const std::string& alarmKind, const std::string& alarmDateTime, const std::string& productorID);

    // Any thread.
    int GetCount() const;
    // Dispatcher thread. The first record still new, left in the list (which
    // keeps it until Remove); null when there is none.
    CAlarmInfo* GetNextNew();
    // Dispatcher thread. Destroys the record and takes it out; a pointer the
    // list does not hold (null too) changes nothing.
    void Remove(CAlarmInfo* info);

private:
    mutable Zorvik::CCriticalSection lock_;
    std::list<std::unique_ptr<CAlarmInfo>> items_;  // guarded by lock_
    std::atomic<Zorvik::CThread*> consumer_{nullptr};
};

}  // namespace Service::Alarm
