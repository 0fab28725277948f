#include "service/alarm/AlarmDispatcher.h"

#include "service/ServiceLog.h"
#include "service/alarm/AlarmInfoList.h"
#include "service/alarm/AlarmPlanLinkObjectList.h"
#include "service/alarm/AlarmPlanList.h"
#include "service/alarm/CMSTaskList.h"
#include "service/alarm/OnlineUserList.h"
#include "service/alarm/OnlineUserTaskList.h"
#include "service/alarm/PluginsInfoList.h"
#include "service/alarm/VODTaskList.h"
#include "zorvik/StringUtils.h"

namespace Service::Alarm {

CAlarmDispatcher::CAlarmDispatcher(const Parts& parts)
    : parts_(parts), countLine_("CAlarmDispatcher", "g_AlarmInfoList") {
    SetName("CAlarmDispatcher");
}

CAlarmDispatcher::~CAlarmDispatcher() { Stop(); }

void CAlarmDispatcher::Run() {
    countLine_.Maybe([this] { return parts_.alarms.GetCount(); });
    // A new alarm wakes the dispatcher: with none it rests until its count
    // line is due.
    if (!Step()) RestFor(countLine_.UntilDue());
}

bool CAlarmDispatcher::Step() {
    CAlarmInfo* alarm = parts_.alarms.GetNextNew();
    if (alarm == nullptr) return false;
    try {
        Dispatch(*alarm);
    } catch (const Zorvik::CThreadKilled&) {
        parts_.alarms.Remove(alarm);
        throw;
    } catch (...) {
        // The alarm is handled once; what was queued stays queued.
    }
    parts_.alarms.Remove(alarm);
    return true;
}

void CAlarmDispatcher::Dispatch(CAlarmInfo& alarm) {
    alarm.m_Status = CAlarmInfo::kDispatching;
    int channel = Zorvik::StrToInt(alarm.m_ChannelIndex);
    parts_.logs.Add(alarm.m_AlarmInfoID, alarm.m_AlarmHostID, channel, alarm.m_AlarmType, 0, alarm.m_AlarmTime);

    for (const std::string& address : parts_.users.CopyAddresses())
        parts_.pushes.Add(alarm.m_AlarmInfoID, alarm.m_AlarmHostID, alarm.m_ChannelIndex, address, alarm.m_AlarmType,
                          alarm.m_AlarmTime);

    WriteLog("CAlarmDispatcher", "m_AlarmHostID = " + alarm.m_AlarmHostID +
                                     " , m_ChannelIndex = " + alarm.m_ChannelIndex +
                                     " , m_AlarmType = " + alarm.m_AlarmType + " , m_AlarmTime = " + alarm.m_AlarmTime);

    std::optional<CAlarmPlan> plan = parts_.plans.FindPlan(alarm.m_AlarmHostID, channel, alarm.m_AlarmType);
    if (!plan) return;
    QueuePlanTask(alarm, channel, *plan);
    QueueLinkTasks(alarm, *plan);
}

void CAlarmDispatcher::QueuePlanTask(const CAlarmInfo& alarm, int channel, const CAlarmPlan& plan) {
    if (plan.IsVideo != 1 && plan.IsScrot != 1 && plan.IsPTZPreset != 1) return;
    std::string ip;
    int32_t port = 0;
    if (!parts_.servers.FindServer(alarm.m_ProductorID, ip, port) || ip.empty() || port == 0) {
        WriteLog("VOD_WorkPool", "VOD IP为空或Port=0，ProductorID = " + alarm.m_ProductorID);
        return;
    }
    auto* task = new CVODTask;
    task->ServerIP = ip;
    task->ServerPort = port;
    task->AlarmInfoID = alarm.m_AlarmInfoID;
    task->RemoteHostID = plan.RemoteHostID;
    task->ChannelIndex = channel;
    task->ObjectKind = plan.ObjectKind;
    task->ObjectID = plan.ObjectID;
    task->Device_IPAddress = plan.RemoteIP;
    task->Device_Port = plan.RemotePort;
    task->Device_LoginName = plan.LoginName;
    task->Device_Pwd = plan.LoginPwd;
    task->IsScrot = plan.IsScrot;
    task->ScrotNumber = plan.ScrotNumber;
    task->IsVideo = plan.IsVideo;
    task->VideoMinutes = plan.VideoMinutes;
    task->IsPTZPreset = plan.IsPTZPreset;
    task->PTZPreset = plan.PTZPreset;
    parts_.actions.Add(task);
}

// Under the link-object list's lock; the plug-in server list's and the task
// queue's locks are taken inside it, never the other way round.
void CAlarmDispatcher::QueueLinkTasks(const CAlarmInfo& alarm, const CAlarmPlan& plan) {
    parts_.links.ForEachLocked([&](const CAlarmPlanLinkObject& object) {
        if (object.ID != plan.ID) return;
        if (object.IsVideo != 1 && object.IsScrot != 1 && object.IsPTZPreset != 1 && object.IsAlarmOutPut != 1) return;
        std::string ip;
        int32_t port = 0;
        if (!parts_.servers.FindServer(alarm.m_ProductorID, ip, port) || ip.empty() || port == -1) {
            WriteLog("VOD_WorkPool_Link", "VOD IP为空或Port=-1，VOD_ID = " + object.BindingVodSvrID);
            return;
        }
        auto* task = new CVODTask;
        task->ServerIP = ip;
        task->ServerPort = port;
        task->AlarmInfoID = alarm.m_AlarmInfoID;
        task->RemoteHostID = object.RemoteHostID;
        task->ChannelIndex = object.ChannelIndex;
        task->ObjectKind.assign(1, '1');  // a linked action is always on a channel
        task->ObjectID = object.ChannelID;
        task->Device_IPAddress = object.RemoteIP;
        task->Device_Port = object.RemotePort;
        task->Device_LoginName = object.LoginName;
        task->Device_Pwd = object.LoginPwd;
        task->IsScrot = object.IsScrot;
        task->ScrotNumber = object.ScrotNumber;
        task->IsVideo = object.IsVideo;
        task->VideoMinutes = object.VideoMinutes;
        task->IsPTZPreset = object.IsPTZPreset;
        task->PTZPreset = object.PTZPreset;
        task->IsAlarmOutPut = object.IsAlarmOutPut;
        task->AlarmOutChannelIndex = object.AlarmOutChannelIndex;
        task->AlarmOutState = object.AlarmOutState;
        parts_.actions.Add(task);
    });
}

}  // namespace Service::Alarm
