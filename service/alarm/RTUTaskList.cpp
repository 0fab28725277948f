/*
 * Sends queued tasks one at a time from its own thread, each over a fresh connection. Add wakes
 * the thread; Step copies the front task, sends it without holding lock_, then removes it whether
 * or not the exchange succeeded, so one unreachable server cannot hold the queue for good. Abort
 * raises the flag that the client watches as well as the thread's stop flag.
 */
#include "service/alarm/RTUTaskList.h"

#include "service/ServiceLog.h"
#include "zorvik/base/AutoLock.h"
#include "zorvik/net/TCPClient.h"

namespace Service::Alarm {

CRTUTaskList::CRTUTaskList() : countLine_("CRTUTaskList", "g_RTUTaskList") { SetName("CRTUTaskList"); }

CRTUTaskList::~CRTUTaskList() {
    // Abort goes first so that Stop does not have to wait out a connect or request in progress.
    Abort();
    Stop(30000);
}

void CRTUTaskList::Add(std::unique_ptr<CRTUTask> task) {
    if (!task) return;
    {
        Zorvik::CAutoLock hold(&lock_);
        tasks_.push_back(std::move(task));
    }
    Wake();
}

int CRTUTaskList::GetCount() const {
    Zorvik::CAutoLock hold(&lock_);
    return static_cast<int>(tasks_.size());
}

void CRTUTaskList::Remove(const CRTUTask* task) {
    Zorvik::CAutoLock hold(&lock_);
    for (auto it = tasks_.begin(); it != tasks_.end(); ++it) {
        if (it->get() == task) {
            tasks_.erase(it);
            return;
        }
    }
}

void CRTUTaskList::Abort() {
    abort_ = true;
    SetStopFlag();
}

void CRTUTaskList::Run() {
    countLine_.Maybe([this] { return GetCount(); });
    Step();
    // With tasks left the next pass follows at once, but not after a stop request: what is still
    // queued then is not hurried out.
    if (GetCount() > 0 && !IsStopRequested())
        Wake();
    else
        RestFor(countLine_.UntilDue());  // Add wakes it
}

void CRTUTaskList::Step() {
    CRTUTask task;
    const CRTUTask* queued = nullptr;
    {
        Zorvik::CAutoLock hold(&lock_);
        if (tasks_.empty()) return;
        queued = tasks_.front().get();
        // The copy lets the sending go on unlocked, even if another thread removes the task. From
        // here on the queued pointer serves only as an identity for Remove and is not
        // dereferenced.
        task = *queued;
    }
    // A task without an address or port can never be sent: it is dropped
    // rather than left blocking the queue.
    if (!task.ServerIP.empty() && task.ServerPort != 0) {
        body_.Reset();
        body_.SetFunNo("TAlarm.SendMsg");
        body_.AddFieldValue("GUID", 1, task.GUID);
        body_.AddFieldValueInt("HostID", 1, task.HostID);
        body_.AddFieldValue("Num1", 1, task.Num1);
        body_.AddFieldValue("Num2", 1, task.Num2);
        body_.AddFieldValue("Num3", 1, task.Num3);
        body_.AddFieldValueInt("alarmkind", 1, task.alarmkind);
        body_.EndRecord();
        std::string request;
        // The text is taken before the exchange because body_ is also where the answer is read
        // from afterwards.
        body_.GetText(request);
        std::unique_ptr<Zorvik::CTCPClient> client = Zorvik::CTCPClient::CreateWithSocket();
        client->SetTimeLimit(timeLimit_);
        client->SetCancel(&abort_);
        if (!client->Connect(task.ServerIP, task.ServerPort, timeLimit_)) {
            WriteLog("rtualarminfo", "RTU服务器连接失败，IP =" + task.ServerIP);
        } else {
            int result = client->Request(body_);
            // Success needs both: the exchange returned 1 and the answer carries the error number
            // "1".
            if (result != 1 || body_.GetErrNo() != "1")
                WriteLog("rtualarminfo", request + " 失败--request 返回值 = " + std::to_string(result));
        }
    }
    Remove(queued);
}

}  // namespace Service::Alarm
