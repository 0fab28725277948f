/*
 * Keeps the operator's session with the service alive and feeds the alarm queue, one Step at a
 * time. A step first restores what is missing, in the order connection, login, heartbeat, then
 * waits for one pushed body and at last repeats the heartbeat if its period is over. Three flags
 * steer this: needLogin_ sends the next step through the restoring part, sessionLost_ adds the
 * login to it, and gaveUp_ rules out further logins after a refusal. An early return leaves the
 * flags set, so the next step starts the restoring part again.
 */
#include "client/core/Unit_Handler_ActorPool.h"

#include "client/core/Unit_Handler_PublicInfo.h"

namespace Client {

TActorPool::TActorPool(TPublicInfo& info) : TClientThread(100), info_(info) {}

void TActorPool::SetServer(const std::string& host, int port) {
    host_ = host;
    port_ = port;
}

void TActorPool::SetTimings(std::chrono::milliseconds heartbeat, int receiveSeconds) {
    heartbeat_ = heartbeat;
    receiveSeconds_ = receiveSeconds;
}

bool TActorPool::SendHeartbeat() {
    // pack_ also holds the last body received, so it is emptied before a request is built in it.
    pack_.Clear();
    pack_.SetFunNo("THeartBeat.OnlineUser");
    pack_.SetFieldValue(1, "Code", info_.CurrentUser->Code);
    pack_.SetFieldValue(1, "IsAdmin", info_.CurrentUser->IsAdmin ? "1" : "0");
    return client_.Send(pack_, kSendSeconds);
}

void TActorPool::SessionLost(bool connectionLost) {
    if (connectionLost) needLogin_ = true;
    // After a refused login the heartbeat goes on at its pace, unanswered.
    if (wasOnline_ && !gaveUp_) {
        sessionLost_ = true;
        needLogin_ = true;
    }
}

// Result -1 means no answer: sessionLost_ stays set and the next step tries again. Result 1 is
// success; any other counts as refused and sets gaveUp_. relogins_ counts both answered cases,
// refused_ only the second.
bool TActorPool::Relogin() {
    // A copy: the windows read the current user meanwhile.
    TUser user;
    user.Code = info_.CurrentUser->Code;
    user.SetPasswordDigest(info_.CurrentUser->PwdDigest());
    const int errNo = user.Login(info_);
    if (errNo == -1) return false;
    sessionLost_ = false;
    ++relogins_;
    if (errNo != 1) {
        gaveUp_ = true;
        ++refused_;
        info_.Windows.Post(TWindowTargets::Main, WM_MSNMESSAGE, 0, 2,
                           "重新登录失败（" + std::to_string(errNo) + "），请重新启动客户端");
    }
    info_.WriteLog("Alarm", "重新登录:" + std::to_string(errNo));
    return true;
}

void TActorPool::Step() {
    if (info_.Closing) return;
    if (needLogin_) {
        if (!client_.Connect(host_, port_, kConnectSeconds)) return;
        if (sessionLost_ && !Relogin()) return;
        if (!SendHeartbeat()) return;
        needLogin_ = false;
        wasOnline_ = true;
        lastHeartbeat_ = std::chrono::steady_clock::now();
    }
    pack_.Clear();
    std::string attachment;
    // This wait delays the heartbeat check below, so a heartbeat can go out about receiveSeconds_
    // after its period is over, 3 s with the defaults. A wait that ends without data on an open
    // connection is normal and falls through to that check.
    if (client_.Receive(pack_, attachment, receiveSeconds_)) {
        info_.WriteLog("Alarm", pack_.GetText());
        if (pack_.FunNo() == "THeartBeat.OnlineUser" && pack_.ErrNo() == kNoRight) {
            SessionLost(false);
            return;
        }
        QueueAlarms(pack_);
    } else if (!client_.IsOpen()) {
        SessionLost(true);  // the service went away; it may not know us when it is back
        return;
    }
    if (std::chrono::steady_clock::now() - lastHeartbeat_ > heartbeat_) {
        if (SendHeartbeat()) {
            lastHeartbeat_ = std::chrono::steady_clock::now();
        } else {
            client_.Close();
            SessionLost(true);
        }
    }
}

// Records count from 1. An alarm needs a known recorder and a kind listed for that recorder's
// ProductorID. Kind type 0 then asks the recorder's AlarmEnabled, any other type that of the
// channel with the alarm's index. Alarms that fail are freed at the end of their round.
int TActorPool::QueueAlarms(Lib::TZorvikPack& pack) {
    int queued = 0;
    for (int rec = 1; rec <= pack.RecordCount(); ++rec) {
        auto alarm = std::make_unique<TAlarmObject>();
        alarm->AlarmDateTime = pack.FieldByName(rec, "AlarmDateTime").AsString();
        alarm->AlarmInfoID = pack.FieldByName(rec, "AlarmInfoID").AsString();
        alarm->AlarmKind = pack.FieldByName(rec, "AlarmKind").AsString();
        alarm->AlarmContext = pack.FieldByName(rec, "AlarmContext").AsString();
        alarm->RemoteHostID = pack.FieldByName(rec, "RemoteHostID").AsString();
        alarm->ChannelIndex = pack.FieldByName(rec, "ChannelIndex").AsInteger();
        bool armed = false;
        {
            // The lists hand out raw pointers, which are used only under this lock; the push comes
            // after its release.
            std::lock_guard hosts(info_.RemoteHostList.Mutex());
            TRemoteHost* host = info_.RemoteHostList.FindByID(alarm->RemoteHostID);
            TAlarmKind* kind = host ? info_.AlarmKindList.Find(host->ProductorID, alarm->AlarmKind) : nullptr;
            if (kind && kind->AlarmKindType != 0) {
                TRemoteChannel* channel =
                    info_.RemoteChannelList.FindByHostIndex(alarm->RemoteHostID, alarm->ChannelIndex);
                armed = channel && channel->AlarmEnabled;
            } else if (kind) {
                armed = host->AlarmEnabled;
            }
        }
        if (armed) {
            info_.AlarmQueue.Push(std::move(alarm));
            ++queued;
        }
    }
    return queued;
}

}  // namespace Client
