/*
 * Delivers the queued tasks of one server in batches, on a thread of its own. Enqueue adds a task
 * and wakes the thread; a Run pass tries one Step, which moves a batch from the queue into body_
 * and repeats SendOnce until an answer, a stop or the last retry. inFlight_ holds the size of the
 * batch being sent. Without work the thread rests, and after the idle time it marks itself ended
 * under the queue's lock, from when on Enqueue hands tasks back.
 */
#include "service/alarm/VODSender.h"

#include "service/ServiceLog.h"
#include "zorvik/base/SecretMask.h"
#include "zorvik/net/TCPClient.h"
#include "zorvik/base/TimeUtils.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace Service::Alarm {

CVODSender::CVODSender(CVODTaskList& list, std::string serverIP, int32_t serverPort)
    : list_(list),
      ip_(std::move(serverIP)),
      port_(serverPort),
      limits_(list.GetLimits()),
      lastWork_(Zorvik::GetTickCount()) {
    SetName("CVODSender");
}

CVODSender::~CVODSender() {
    // The thread is ended here because Run uses members that are destroyed as soon as this body is
    // done. Abort comes first so that Stop need not wait out a request or a pause.
    Abort();
    Stop(30000);
}

std::unique_ptr<CVODTask> CVODSender::Enqueue(std::unique_ptr<CVODTask> task) {
    std::unique_ptr<CVODTask> oldest;
    {
        Zorvik::CAutoLock hold(queue_.GetLock());
        if (ended_) return task;
        // With a bound of 1000 the 1001st task pushes out the oldest, so the queue stays at 1000.
        // The test for empty keeps front() and erase() off an empty queue should the bound be 0.
        if (!queue_.empty() && static_cast<int>(queue_.size()) >= limits_.maxQueued) {
            oldest = std::move(queue_.front());
            queue_.erase(queue_.begin());
        }
        queue_.push_back(std::move(task));
    }
    if (oldest) {
        WriteLog("vodalarminfo", "VOD任务队列已满，丢弃最早的任务 AlarmInfoID = " + oldest->AlarmInfoID +
                                     " IP = " + ip_ + " port =" + std::to_string(port_));
    }
    Wake();
    return nullptr;
}

int CVODSender::GetCount() const { return queue_.GetCount() + inFlight_.load(); }

void CVODSender::Abort() {
    {
        // Set under pauseLock_ so that Pause cannot test the flag, miss the notification and then
        // sleep its full time.
        std::lock_guard<std::mutex> hold(pauseLock_);
        abort_ = true;
    }
    pauseCv_.notify_all();
    SetStopFlag();
}

int CVODSender::DropAll() {
    std::vector<std::unique_ptr<CVODTask>> gone;
    {
        Zorvik::CAutoLock hold(queue_.GetLock());
        ended_ = true;
        gone.swap(queue_);
    }
    return static_cast<int>(gone.size()) + inFlight_.exchange(0);
}

void CVODSender::Run() {
    list_.WriteCountLine();
    if (abort_) return;
    if (Step()) {
        lastWork_ = Zorvik::GetTickCount();
        if (queue_.GetCount() > 0) Wake();
        return;
    }
    if (EndWhenIdle()) return;
    // Enqueue wakes it: it rests until its list's count line or its own
    // end is due.
    const uint32_t idle = Zorvik::GetTickCount() - lastWork_;
    const auto end = static_cast<uint32_t>(limits_.idleEndMs);
    // With the end at 60000 ms and 20000 ms idle this gives 40001. The extra millisecond is needed
    // because EndWhenIdle ends the thread only when the idle time is strictly above the limit.
    const int untilEnd = idle < end ? static_cast<int>(end - idle) + 1 : 1;
    RestFor(std::min(list_.UntilCountLine(), untilEnd));
}

bool CVODSender::EndWhenIdle() {
    if (Zorvik::GetTickCount() - lastWork_ <= static_cast<uint32_t>(limits_.idleEndMs)) return false;
    // Enqueue tests ended_ under the same lock, so a task is either seen here and keeps the thread
    // going, or is handed back to its caller.
    Zorvik::CAutoLock hold(queue_.GetLock());
    if (!queue_.empty()) return false;
    ended_ = true;
    SetStopFlag();
    return true;
}

bool CVODSender::Step() {
    std::string ip;
    int32_t port = 0;
    CVODTaskList::FillPack(queue_, ip, port, body_);
    int records = body_.GetRecordCount();
    if (records < 1) return false;
    inFlight_ = records;
    const Zorvik::CPack request = body_;
    int pause = limits_.firstPauseMs;
    // With 3 retries and a first pause of 1000 ms a batch is sent at most four times, with pauses
    // of 1000, 2000 and 4000 ms between. A refusal leaves the loop just as acceptance does.
    for (int attempt = 0;; ++attempt) {
        if (SendOnce() != Outcome::NoAnswer) break;
        // Cut short by a stop: the batch counts as dropped there.
        if (abort_) return true;
        if (attempt >= limits_.retries) {
            WriteLog("vodalarminfo", "VOD服务器无应答，重试" + std::to_string(limits_.retries) + "次后丢弃 " +
                                         std::to_string(records) + " 个任务，IP = " + ip_ +
                                         " port =" + std::to_string(port_));
            break;
        }
        // Returning here leaves inFlight_ set, and DropAll adds it to the tasks not delivered.
        if (!Pause(pause)) return true;
        pause *= 2;
        body_ = request;  // the exchange left the answer there
    }
    inFlight_ = 0;
    return true;
}

CVODSender::Outcome CVODSender::SendOnce() {
    std::unique_ptr<Zorvik::CTCPClient> client = Zorvik::CTCPClient::CreateWithSocket();
    client->SetTimeLimit(limits_.timeLimitMs);
    client->SetCancel(&abort_);
    if (!client->Connect(ip_, port_, limits_.timeLimitMs)) {
        if (!abort_) WriteLog("vodalarminfo", "连接VOD服务器失败，IP = " + ip_ + " port =" + std::to_string(port_));
        return Outcome::NoAnswer;
    }
    int result = client->Request(body_);
    // An answer settles the batch before the connection closes: whoever sees
    // the close sees the batch no longer in flight.
    if (result == 1) inFlight_ = 0;
    // Result 1 means that an answer came; its error number then tells acceptance ("1") from
    // refusal.
    if (result == 1 && body_.GetErrNo() == "1") return Outcome::Accepted;
    if (abort_) return Outcome::NoAnswer;
    std::string text;
    body_.GetText(text);
    // When no answer came the body still holds the request: no password
    // leaves in the log.
    WriteLog("vodalarminfo",
             " --request 返回值 =" + std::to_string(result) + " 失败报文：\n\r" + Zorvik::MaskSecretFields(text));
    return result == 1 ? Outcome::Refused : Outcome::NoAnswer;
}

bool CVODSender::Pause(int ms) {
    std::unique_lock<std::mutex> hold(pauseLock_);
    // wait_for returns the flag's value, hence the negation: true after a full pause. A flag that
    // is already set ends the wait at once.
    return !pauseCv_.wait_for(hold, std::chrono::milliseconds(ms), [this] { return abort_.load(); });
}

}  // namespace Service::Alarm
