/*
 * Moves alarm records from new to taken to done. Each operation scans and changes states under the
 * list's lock, so claiming a record and closing a burst cannot interleave.
 */
#include "client/Unit_Resource_Alarm.h"

namespace Client {

TAlarmObject* TAlarmList::TakeNewest()
{
    std::lock_guard guard(Mutex());
    // Finding and claiming happen under one lock, so two callers cannot take the same record.
    for (int i = Count(); i-- > 0;) {
        TAlarmObject* alarm = Items(i);
        if (alarm->ProcessState == 0) {
            alarm->ProcessState = 1;
            return alarm;
        }
    }
    return nullptr;
}

void TAlarmList::MarkDone(TAlarmObject* alarm)
{
    std::lock_guard guard(Mutex());
    alarm->ProcessState = 2;
    for (int i = Count(); i-- > 0;) {
        TAlarmObject* other = Items(i);
        // Only state 0 matches, so a similar record already taken keeps state 1.
        if (other->ProcessState == 0 && other->AlarmKind == alarm->AlarmKind &&
            other->RemoteHostID == alarm->RemoteHostID && other->ChannelIndex == alarm->ChannelIndex)
            other->ProcessState = 2;
    }
}

void TAlarmList::RemoveIfIdle(TAlarmObject* alarm)
{
    std::lock_guard guard(Mutex());
    // Compares addresses without dereferencing the argument.
    RemoveIf([&](const TAlarmObject& item) { return &item == alarm && item.ProcessState != 1; });
}

TAlarmObject* TAlarmList::FindByID(const std::string& alarmInfoId)
{
    std::lock_guard guard(Mutex());
    for (int i = Count(); i-- > 0;)
        if (Items(i)->AlarmInfoID == alarmInfoId)
            return Items(i);
    return nullptr;
}

}  // namespace Client
