#include "service/alarm/VODTaskList.h"

#include "service/alarm/VODSender.h"
#include "zorvik/Pack.h"

namespace Service::Alarm {

CVODTaskList::CVODTaskList() {
    for (auto& sender : senders_) {
        sender = std::make_unique<CVODSender>(*this);
        sender->SetName("CVODSender");
    }
}

CVODTaskList::~CVODTaskList() {
    Stop();
    for (auto& sender : senders_) sender.reset();
    for (CVODTask* task : queue_) delete task;
}

void CVODTaskList::Add(CVODTask* task) {
    if (task == nullptr) return;
    queue_.Add(task);
    for (auto& sender : senders_) sender->Wake();
}

void CVODTaskList::Resume() {
    for (auto& sender : senders_) {
        if (sender->IsSuspended()) sender->Resume();
    }
}

void CVODTaskList::Stop() {
    for (auto& sender : senders_) sender->SetStopFlag();
    for (auto& sender : senders_) sender->Stop(30000);
}

void CVODTaskList::FillPack(Zorvik::CSafePtrVector<CVODTask>& queue, std::string& serverIP, int32_t& serverPort,
                            Zorvik::CPack& body) {
    Zorvik::CAutoLock hold(queue.GetLock());
    body.Reset();
    body.SetFunNo("TAlarm.SendAlarmInfoToVodSVR");
    serverIP.clear();
    serverPort = 0;
    if (queue.empty()) return;
    serverIP = queue.front()->ServerIP;
    serverPort = queue.front()->ServerPort;
    int row = 1;
    for (auto it = queue.begin(); it != queue.end() && row <= kBatch;) {
        CVODTask* t = *it;
        if (t->ServerIP != serverIP) {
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
        body.AddFieldValueInt("IsVideo", row, t->IsVideo);
        body.AddFieldValueInt("VideoMinutes", row, t->VideoMinutes);
        body.AddFieldValueInt("IsScrot", row, t->IsScrot);
        body.AddFieldValueInt("ScrotNumber", row, t->ScrotNumber);
        body.AddFieldValueInt("IsPTZPreset", row, t->IsPTZPreset);
        body.AddFieldValueInt("PTZPreset", row, t->PTZPreset);
        body.AddFieldValueInt("IsAlarmOutPut", row, t->IsAlarmOutPut);
        body.AddFieldValueInt("AlarmOutChannelIndex", row, t->AlarmOutChannelIndex);
        body.AddFieldValueInt("AlarmOutState", row, t->AlarmOutState);
        delete t;
        it = queue.erase(it);
        ++row;
    }
    body.EndRecord();
}

}  // namespace Service::Alarm
