/*
 * Queues alarms for online clients and pushes them from its own thread. Add appends under lock_
 * and wakes the thread; each pass of Run purges at most one silent user, lets FillPack move one
 * client's alarms into body_, and sends that body on the connection the user list gives for the
 * address. Alarms leave the queue before they are sent, so a failed push is not repeated. lock_ is
 * not held while sending, so a slow client does not block Add.
 */
#include "service/alarm/OnlineUserTaskList.h"

#include "service/ServiceLog.h"
#include "service/alarm/OnlineUserList.h"
#include "zorvik/base/AutoLock.h"
#include "zorvik/base/ErrorText.h"
#include "zorvik/net/TCPClient.h"

#include <algorithm>

namespace Service::Alarm {

COnlineUserTaskList::COnlineUserTaskList(COnlineUserList& users)
    : users_(users), countLine_("COnlineUserTaskList", "g_OnlineUserTaskList") {
    SetName("COnlineUserTaskList");
}

// The thread is stopped before the members it works on are destroyed.
COnlineUserTaskList::~COnlineUserTaskList() { Stop(); }

void COnlineUserTaskList::Add(const std::string& alarmInfoID, const std::string& remoteHostID,
                              const std::string& channelIndex, const std::string& target, const std::string& alarmKind,
                              const std::string& alarmDateTime) {
    {
        Zorvik::CAutoLock hold(&lock_);
        // Only alarms still queued are compared: the same alarm arriving after FillPack has taken
        // the first is queued again.
        for (const std::unique_ptr<COnlineUserTask>& task : tasks_) {
            if (task->Target == target && task->RemoteHostID == remoteHostID && task->ChannelIndex == channelIndex &&
                task->AlarmKind == alarmKind && task->AlarmDateTime == alarmDateTime)
                return;
        }
        tasks_.push_back(std::make_unique<COnlineUserTask>(
            COnlineUserTask{target, alarmInfoID, remoteHostID, channelIndex, alarmKind, alarmDateTime}));
    }
    Wake();
}

int COnlineUserTaskList::GetCount() const {
    Zorvik::CAutoLock hold(&lock_);
    return static_cast<int>(tasks_.size());
}

// Takes the front task's target and gathers its alarms from the whole queue, keeping their order.
// With tasks for A, B, A, the first call packs both of A's and leaves B, which is then at the
// front. Tasks past the 49th stay for a later call.
void COnlineUserTaskList::FillPack(std::string& target) {
    AssertInOwnThread("COnlineUserTaskList::FillPack");
    Zorvik::CAutoLock hold(&lock_);
    body_.Reset();
    body_.SetFunNo("TAlarm.PostAlarmMessage");
    target.clear();
    // An empty queue leaves a reset body and an empty target, by which Step knows there is nothing
    // to send.
    if (tasks_.empty()) return;
    target = tasks_.front()->Target;
    int row = 1;
    for (auto it = tasks_.begin(); it != tasks_.end() && row <= kMaxRecords;) {
        const COnlineUserTask* task = it->get();
        if (task->Target != target) {
            ++it;
            continue;
        }
        body_.AddFieldValue("AlarmInfoID", row, task->AlarmInfoID);
        body_.AddFieldValue("RemoteHostID", row, task->RemoteHostID);
        body_.AddFieldValue("ChannelIndex", row, task->ChannelIndex);
        body_.AddFieldValue("AlarmKind", row, task->AlarmKind);
        body_.AddFieldValue("AlarmDateTime", row, task->AlarmDateTime);
        it = tasks_.erase(it);
        ++row;
    }
    body_.EndRecord();
}

void COnlineUserTaskList::Step() {
    AssertInOwnThread("COnlineUserTaskList::Step");
    users_.PurgeExpired();
    std::string target;
    FillPack(target);
    if (body_.GetRecordCount() < 1 || target.empty()) return;
    std::shared_ptr<Zorvik::CTCPClient> connection = users_.FindConnection(target);
    if (!connection) return;  // the client went: its alarms are dropped
    int result = connection->Send(body_);
    if (result == 1) return;
    std::string text;
    body_.GetText(text);
    WriteLog("useralarminfo", "client_ip = " + target +
                                  "\tsocketid\t\t\t= " + std::to_string(connection->GetSocketNumber()) +
                                  "    WritePack 返回值\t= " + std::to_string(result) + " 请求报文：\r\n" + text);
    // The local shared pointer keeps the client alive through this call, even if the list drops
    // its own.
    users_.RemoveConnection(connection.get());
}

void COnlineUserTaskList::Run() {
    countLine_.Maybe([this] { return GetCount(); });
    try {
        Step();
    } catch (const Zorvik::CThreadKilled&) {
        // The thread's own termination signal must pass through; the handler below would otherwise
        // swallow it and the thread would go on.
        throw;
    } catch (...) {
        // The pass ends; the next one still runs below.
        Zorvik::ReportFailure("COnlineUserTaskList::Step", Zorvik::CurrentExceptionText() + "; the pass ends");
    }
    // More clients waiting: go on without the pause. Otherwise rest (Add
    // wakes it); the purge of silent users needs a look once a second.
    if (GetCount() > 0)
        Wake();
    else
        RestFor(std::min(countLine_.UntilDue(), kPurgeLookMs));
}

}  // namespace Service::Alarm
