#pragma once
// Alarm records: the queue the alarm receiver fills and the alarm actor
// empties (ProcessState 0 new, 1 taken, 2 done). Every queue operation takes
// the list's lock; any thread.

#include "client/Unit_Resource_List.h"

#include <string>

namespace Client {

class TAlarmObject {
public:
    std::string AlarmInfoID;
    std::string AlarmDateTime;
    std::string AlarmKind;
    std::string AlarmContext;
    int ProcessState = 0;
    std::string RemoteHostID;
    int ChannelIndex = 0;
    int Status = 0;
    std::string DealMan;
    std::string Comment;
};

class TAlarmList : public TResourceList<TAlarmObject> {
public:
    void Push(std::unique_ptr<TAlarmObject> alarm) { Append(std::move(alarm)); }
    // The newest record in state 0, now in state 1 (it stays in the list).
    TAlarmObject* TakeNewest();
    // The record and every new record of the same kind, recorder and channel
    // become done: a burst from one source is handled once.
    void MarkDone(TAlarmObject* alarm);
    // Removes the record unless the actor holds it (state 1).
    void RemoveIfIdle(TAlarmObject* alarm);
    TAlarmObject* FindByID(const std::string& alarmInfoId);
};

}  // namespace Client
