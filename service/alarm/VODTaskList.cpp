/*
 * Routes each task to the sender of its server's address and port, and makes that sender when
 * there is none to take it. lock_ guards the map of senders and is held while Add, GetCount and
 * Resume call into them; each queue's own lock is taken inside it. Stop moves the map out under
 * the lock and ends the senders without it. The senders call back for FillPack, which turns queued
 * tasks into a request, and for the shared count line, which has its own lock.
 */
#include "service/alarm/VODTaskList.h"

#include "service/ServiceLog.h"
#include "service/alarm/VODSender.h"
#include "zorvik/base/Pack.h"

#include <vector>

namespace Service::Alarm {

namespace {

// How long the orderly stop waits for each sender; the exchanges are cut
// short at once, so this is only the bound.
constexpr int kStopWaitMs = 1000;

}  // namespace

CVODTaskList::CVODTaskList() : countLine_("CVODTaskList", "g_VODTaskList") {}

CVODTaskList::~CVODTaskList() { Stop(); }

void CVODTaskList::Add(std::unique_ptr<CVODTask> task) {
    if (!task) return;
    // Senders that ended are let go outside the lock (that joins them).
    std::vector<std::unique_ptr<CVODSender>> ended;
    // Declared after ended and therefore released before it is destroyed. A sender being joined
    // may itself be waiting for lock_, through WriteCountLine and GetCount, so joining it with the
    // lock held could block both.
    std::lock_guard<std::mutex> hold(lock_);
    if (stopped_ || task->ServerIP.empty() || task->ServerPort == 0) return;
    Key key{task->ServerIP, task->ServerPort};
    auto it = senders_.find(key);
    if (it != senders_.end()) {
        // Null means the task was queued. Otherwise the sender has ended and the same task goes on
        // to a new sender below.
        task = it->second.sender->Enqueue(std::move(task));
        if (!task) return;
    }
    // A new server, or one whose sender ended for want of work.
    for (auto i = senders_.begin(); i != senders_.end();) {
        // The sender that handed the task back goes even if HasEnded is not yet true, since it
        // sets ended_ before its thread finishes. Left in the map, it would be found again by
        // senders_[key] below.
        if (i->second.sender->HasEnded() || i == it) {
            ended.push_back(std::move(i->second.sender));
            i = senders_.erase(i);
        } else {
            ++i;
        }
    }
    Entry& entry = senders_[key];
    // The map is sorted by address and port, so this rising number is what keeps the order in
    // which servers appeared, for TakeBatch. A sender made anew gets a new number.
    entry.order = made_++;
    entry.sender = std::make_unique<CVODSender>(*this, key.first, key.second);
    task = entry.sender->Enqueue(std::move(task));  // a new sender takes it
    if (resumed_) entry.sender->Resume();
}

int CVODTaskList::GetCount() const {
    std::lock_guard<std::mutex> hold(lock_);
    int count = 0;
    for (const auto& [key, entry] : senders_) count += entry.sender->GetCount();
    return count;
}

void CVODTaskList::Resume() {
    // Add reads resumed_ under the same lock, so a sender made around this moment is started
    // either there or in this loop, and none is left suspended.
    std::lock_guard<std::mutex> hold(lock_);
    resumed_ = true;
    for (auto& [key, entry] : senders_) {
        if (entry.sender->IsSuspended()) entry.sender->Resume();
    }
}

void CVODTaskList::Stop() {
    std::map<Key, Entry> senders;
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (stopped_) return;
        stopped_ = true;
        // Emptying the map lets the lock go before the joins below: a sender's thread may need it
        // for GetCount while it ends.
        senders.swap(senders_);
    }
    // All senders are told to end before the first is waited for, so their endings overlap instead
    // of adding up. DropAll comes after Stop because it needs the thread to have ended.
    for (auto& [key, entry] : senders) entry.sender->Abort();
    int dropped = 0;
    for (auto& [key, entry] : senders) {
        entry.sender->Stop(kStopWaitMs);
        dropped += entry.sender->DropAll();
    }
    if (dropped > 0) WriteLog("vodalarminfo", "服务停止，丢弃未发送的VOD任务 " + std::to_string(dropped) + " 个");
}

void CVODTaskList::FillPack(Zorvik::CSafePtrVector<CVODTask>& queue, std::string& serverIP, int32_t& serverPort,
                            Zorvik::CPack& body) {
    Zorvik::CAutoLock hold(queue.GetLock());
    body.Reset();
    body.SetFunNo("TAlarm.SendAlarmInfoToVodSVR");
    serverIP.clear();
    serverPort = 0;
    // Leaves an empty address, port 0 and no records, which Step takes as nothing to send.
    if (queue.empty()) return;
    serverIP = queue.front()->ServerIP;
    serverPort = queue.front()->ServerPort;
    int row = 1;
    // The row number rises only when a task is taken. From a queue A, B, A the two tasks for A
    // become rows 1 and 2 and B stays; of twelve tasks for one server nine go and three wait for
    // the next call.
    for (auto it = queue.begin(); it != queue.end() && row <= kBatch;) {
        const CVODTask* t = it->get();
        if (t->ServerIP != serverIP || t->ServerPort != serverPort) {
            ++it;
            continue;
        }
        body.AddFieldValue("AlarmInfoID", row, t->AlarmInfoID);
        body.AddFieldValue("RemoteHostID", row, t->RemoteHostID);
        body.AddFieldValueInt("ChannelIndex", row, t->ChannelIndex);
        body.AddFieldValue("Device_IPAddress", row, t->Device_IPAddress);
        body.AddFieldValueInt("Device_Port", row, t->Device_Port);
        body.AddFieldValue("Device_LoginName", row, t->Device_LoginName);
        body.AddFieldValue("Device_Pwd", row, t->Device_Pwd);
        body.AddFieldValue("ObjectKind", row, t->ObjectKind);
        body.AddFieldValue("ObjectID", row, t->ObjectID);
        body.AddFieldValueInt("IsVideo", row, t->Actions.IsVideo);
        body.AddFieldValueInt("VideoMinutes", row, t->Actions.VideoMinutes);
        body.AddFieldValueInt("IsScrot", row, t->Actions.IsScrot);
        body.AddFieldValueInt("ScrotNumber", row, t->Actions.ScrotNumber);
        body.AddFieldValueInt("IsPTZPreset", row, t->Actions.IsPTZPreset);
        body.AddFieldValueInt("PTZPreset", row, t->Actions.PTZPreset);
        body.AddFieldValueInt("IsAlarmOutPut", row, t->Actions.IsAlarmOutPut);
        body.AddFieldValueInt("AlarmOutChannelIndex", row, t->Actions.AlarmOutChannelIndex);
        body.AddFieldValueInt("AlarmOutState", row, t->Actions.AlarmOutState);
        // Erasing frees the task, so t must not be used after this.
        it = queue.erase(it);
        ++row;
    }
    body.EndRecord();
}

void CVODTaskList::TakeBatch(std::string& serverIP, int32_t& serverPort, Zorvik::CPack& body) {
    std::lock_guard<std::mutex> hold(lock_);
    const Entry* first = nullptr;
    for (const auto& [key, entry] : senders_) {
        if (entry.sender->Queue().GetCount() > 0 && (first == nullptr || entry.order < first->order)) first = &entry;
    }
    if (first != nullptr) {
        FillPack(first->sender->Queue(), serverIP, serverPort, body);
        return;
    }
    serverIP.clear();
    serverPort = 0;
    body.Reset();
}

int CVODTaskList::UntilCountLine() {
    std::lock_guard<std::mutex> hold(countLock_);
    return countLine_.UntilDue();
}

void CVODTaskList::WriteCountLine() {
    // The callback takes lock_ while countLock_ is held. Code that holds lock_ must therefore not
    // take countLock_, or two threads could block each other.
    std::lock_guard<std::mutex> hold(countLock_);
    countLine_.Maybe([this] { return GetCount(); });
}

}  // namespace Service::Alarm
