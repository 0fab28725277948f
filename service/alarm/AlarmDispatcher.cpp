/*
 * Takes alarms one at a time from the shared list and spreads each over three queues: log tasks,
 * pushes to online users and recording-server tasks. Run calls Step, Step calls Dispatch and then
 * removes the alarm, and Dispatch hands a matching plan to QueuePlanTask and QueueLinkTasks. The
 * lists are held by reference, so they must outlive the dispatcher.
 */
#include "service/alarm/AlarmDispatcher.h"

#include "service/ObjectKinds.h"
#include "service/ServiceLog.h"
#include "service/alarm/AlarmInfoList.h"
#include "service/alarm/AlarmPlanLinkObjectList.h"
#include "service/alarm/AlarmPlanList.h"
#include "service/alarm/CMSTaskList.h"
#include "service/alarm/OnlineUserList.h"
#include "service/alarm/OnlineUserTaskList.h"
#include "service/alarm/PluginsInfoList.h"
#include "service/alarm/VODTaskList.h"
#include "zorvik/base/StringUtils.h"

#include <exception>
#include <memory>
#include <string>

namespace Service::Alarm {
namespace {

// A task for the recording server at ip:port: the actions of a plan or of a
// linked action (source), on its recorder, with the recorder's login.
template <class Source>
std::unique_ptr<CVODTask> MakeTask(const CAlarmInfo& alarm, const std::string& ip, int32_t port, const Source& source) {
    // Fills only what a plan and a linked object have in common; the caller must still set
    // ChannelIndex, ObjectKind and ObjectID before queuing the task.
    auto task = std::make_unique<CVODTask>();
    task->ServerIP = ip;
    task->ServerPort = port;
    task->AlarmInfoID = alarm.m_AlarmInfoID;
    task->RemoteHostID = source.RemoteHostID;
    task->Device_IPAddress = source.RemoteIP;
    task->Device_Port = source.RemotePort;
    task->Device_LoginName = source.LoginName;
    task->Device_Pwd = source.LoginPwd;
    task->Actions = source.Actions;
    return task;
}

}  // namespace

CAlarmDispatcher::CAlarmDispatcher(const Parts& parts)
    : parts_(parts), countLine_("CAlarmDispatcher", "g_AlarmInfoList") {
    SetName("CAlarmDispatcher");
}

// Stop has to come in this destructor: by the time the base destructor runs, the Run override and
// the members it uses are gone.
CAlarmDispatcher::~CAlarmDispatcher() { Stop(); }

void CAlarmDispatcher::Run() {
    countLine_.Maybe([this] { return parts_.alarms.GetCount(); });
    // A new alarm wakes the dispatcher: with none it rests until its count
    // line is due.
    if (!Step()) RestFor(countLine_.UntilDue());
}

bool CAlarmDispatcher::Step() {
    AssertInOwnThread("CAlarmDispatcher::Step");
    // The alarm stays in the list while it is worked on, so the pointer must not be used after
    // Remove.
    CAlarmInfo* alarm = parts_.alarms.GetNextNew();
    if (alarm == nullptr) return false;
    try {
        Dispatch(*alarm);
    } catch (const Zorvik::CThreadKilled&) {
        // This handler stands ahead of the general ones so that a kill is passed on and not logged
        // as a failed dispatch; the alarm is taken out first, as the lines below are skipped.
        parts_.alarms.Remove(alarm);
        throw;
    } catch (const std::exception& e) {
        // The alarm is handled once; what was queued stays queued.
        WriteLog("CAlarmDispatcher", "Dispatch of " + alarm->m_AlarmInfoID + " threw: " + e.what());
    } catch (...) {
        WriteLog("CAlarmDispatcher", "Dispatch of " + alarm->m_AlarmInfoID + " threw an unknown exception");
    }
    // Comes after the handlers because they still read the alarm's ID.
    parts_.alarms.Remove(alarm);
    return true;
}

void CAlarmDispatcher::Dispatch(CAlarmInfo& alarm) {
    AssertInOwnThread("CAlarmDispatcher::Dispatch");
    alarm.m_Status = CAlarmInfo::State::Dispatching;
    // The log task and the plan search use the channel as a number, while the pushes carry the
    // original text.
    int channel = Zorvik::StrToInt(alarm.m_ChannelIndex);
    parts_.logs.Add(alarm.m_AlarmInfoID, alarm.m_AlarmHostID, channel, alarm.m_AlarmType, 0, alarm.m_AlarmTime);

    // Works on a copy of the addresses, so clients may come and go while the pushes are queued.
    for (const std::string& address : parts_.users.CopyAddresses())
        parts_.pushes.Add(alarm.m_AlarmInfoID, alarm.m_AlarmHostID, alarm.m_ChannelIndex, address, alarm.m_AlarmType,
                          alarm.m_AlarmTime);

    WriteLog("CAlarmDispatcher", "m_AlarmHostID = " + alarm.m_AlarmHostID +
                                     " , m_ChannelIndex = " + alarm.m_ChannelIndex +
                                     " , m_AlarmType = " + alarm.m_AlarmType + " , m_AlarmTime = " + alarm.m_AlarmTime);

    std::optional<CAlarmPlan> plan = parts_.plans.FindPlan(alarm.m_AlarmHostID, channel, alarm.m_AlarmType);
    // An alarm without a plan ends here with its log task and pushes already queued.
    if (!plan) return;
    QueuePlanTask(alarm, channel, *plan);
    QueueLinkTasks(alarm, *plan);
}

void CAlarmDispatcher::QueuePlanTask(const CAlarmInfo& alarm, int channel, const CAlarmPlan& plan) {
    if (!plan.Actions.ForRecordingServer()) return;
    std::string ip;
    int32_t port = 0;
    // A task needs an address to go to: an unknown server, an empty IP or port 0 drops the plan's
    // own action, and the linked ones are still tried.
    if (!parts_.servers.FindServer(alarm.m_ProductorID, ip, port) || ip.empty() || port == 0) {
        WriteLog("VOD_WorkPool", "VOD IP为空或Port=0，ProductorID = " + alarm.m_ProductorID);
        return;
    }
    std::unique_ptr<CVODTask> task = MakeTask(alarm, ip, port, plan);
    task->ChannelIndex = channel;
    task->ObjectKind = plan.ObjectKind;
    task->ObjectID = plan.ObjectID;
    parts_.actions.Add(std::move(task));
}

// Under the link-object list's lock; the plug-in server list's and the task
// queue's locks are taken inside it, never the other way round.
void CAlarmDispatcher::QueueLinkTasks(const CAlarmInfo& alarm, const CAlarmPlan& plan) {
    parts_.links.ForEachLocked([&](const CAlarmPlanLinkObject& object) {
        // Leaves only this object, not the walk: each linked object of the plan is judged on its
        // own actions, even when the plan itself has none for a recording server.
        if (object.ID != plan.ID || !object.Actions.ForRecordingServer()) return;
        std::string ip;
        int32_t port = 0;
        if (!parts_.servers.FindServer(alarm.m_ProductorID, ip, port) || ip.empty() || port == -1) {
            WriteLog("VOD_WorkPool_Link", "VOD IP为空或Port=-1，VOD_ID = " + object.BindingVodSvrID);
            return;
        }
        std::unique_ptr<CVODTask> task = MakeTask(alarm, ip, port, object);
        task->ChannelIndex = object.ChannelIndex;
        task->ObjectKind = PlanObject::kChannel;  // a linked action is always on a channel
        task->ObjectID = object.ChannelID;
        parts_.actions.Add(std::move(task));
    });
}

}  // namespace Service::Alarm
