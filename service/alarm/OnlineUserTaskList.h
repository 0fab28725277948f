#pragma once
// The alarm push (g_OnlineUserTaskList): one queued task per alarm and
// online client; the thread sends each client its queued alarms, up to 49
// in one "TAlarm.PostAlarmMessage" frame, on the client's heartbeat
// connection, and never waits for an answer. A client whose connection
// refuses a push is dropped from the online-user list; the thread also
// purges clients whose heartbeats stopped.

#include "service/alarm/CountLine.h"
#include "service/alarm/OnlineUserTask.h"
#include "zorvik/base/CriticalSection.h"
#include "zorvik/base/Pack.h"
#include "zorvik/base/Thread.h"

#include <memory>
#include <string>
#include <vector>

namespace Service::Alarm {

class COnlineUserList;

class COnlineUserTaskList : public Zorvik::CThread {
public:
    static constexpr int kMaxRecords = 49;
    // How often an idle list looks for users gone silent.
    static constexpr int kPurgeLookMs = 1000;

    explicit COnlineUserTaskList(COnlineUserList& users);
    ~COnlineUserTaskList() override;

    // Any thread (dispatcher). Queues one alarm for the client at target,
    // unless one with the same target, recorder, channel, kind and time is
    // queued already (the identifier is not compared).
    void Add(const std::string& alarmInfoID, const std::string& remoteHostID, const std::string& channelIndex,
             const std::string& target, const std::string& alarmKind, const std::string& alarmDateTime);
    // Any thread.
    int GetCount() const;

    // Push thread (tests: while the thread is not running). Moves the queued
    // alarms of the first task's target, up to 49, into the list's body.
    void FillPack(std::string& target);
    // The body of the last FillPack.
    Zorvik::CPack& Body() { return body_; }
    // Push thread. One step: purge, pack, send.
    void Step();

protected:
    void Run() override;

private:
    COnlineUserList& users_;
    mutable Zorvik::CCriticalSection lock_;
    std::vector<std::unique_ptr<COnlineUserTask>> tasks_;  // guarded by lock_
    Zorvik::CPack body_;                                   // the push thread's
    CCountLine countLine_;
};

}  // namespace Service::Alarm
