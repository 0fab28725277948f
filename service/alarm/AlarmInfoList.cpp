/*
 * Passes reported alarms from the threads that add them to the dispatcher. AddAlarm packs the
 * texts into a record for Add, which appends it and then wakes the consumer. GetNextNew lends a
 * record out without taking it from the list, so Remove has to follow once the dispatcher is done
 * with it.
 */
#include "service/alarm/AlarmInfoList.h"

#include "zorvik/base/AutoLock.h"
#include "zorvik/base/Thread.h"

namespace Service::Alarm {

void CAlarmInfoList::Add(std::unique_ptr<CAlarmInfo> info) {
    if (!info) return;
    {
        Zorvik::CAutoLock hold(&lock_);
        items_.push_back(std::move(info));
    }
    // Runs after the lock is released, so the woken thread need not wait for it. With no consumer
    // set, the alarm is just stored.
    if (Zorvik::CThread* consumer = consumer_.load()) consumer->Wake();
}

void CAlarmInfoList::AddAlarm(const std::string& alarmInfoID, const std::string& alarmHostID,
                              const std::string& alarmChannelIndex, const std::string& alarmKind,
                              const std::string& alarmDateTime, const std::string& productorID) {
    auto info = std::make_unique<CAlarmInfo>();
    info->m_AlarmInfoID = alarmInfoID;
    info->m_AlarmHostID = alarmHostID;
    info->m_ChannelIndex = alarmChannelIndex;
    info->m_AlarmType = alarmKind;
    info->m_AlarmTime = alarmDateTime;
    info->m_ProductorID = productorID;
    Add(std::move(info));
}

int CAlarmInfoList::GetCount() const {
    Zorvik::CAutoLock hold(&lock_);
    return static_cast<int>(items_.size());
}

CAlarmInfo* CAlarmInfoList::GetNextNew() {
    Zorvik::CAutoLock hold(&lock_);
    for (const std::unique_ptr<CAlarmInfo>& info : items_) {
        // The status is not changed here: until the caller changes it or removes the record, the
        // next call returns the same one.
        if (info->m_Status == CAlarmInfo::State::New) return info.get();
    }
    return nullptr;
}

void CAlarmInfoList::Remove(CAlarmInfo* info) {
    if (info == nullptr) return;
    Zorvik::CAutoLock hold(&lock_);
    for (auto it = items_.begin(); it != items_.end(); ++it) {
        if (it->get() == info) {
            items_.erase(it);
            return;
        }
    }
}

}  // namespace Service::Alarm
