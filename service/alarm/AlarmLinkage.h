#pragma once
// Every list and thread of the alarm linkage, owned together by the
// service's global object: built with every thread suspended, resumed in a
// fixed order once the database is open, stopped and joined in order when
// the service stops.
//
//   intake (g_AlarmInfoList) -> dispatcher -> alarm log (g_CMSTaskList)
//                                          -> pushes (g_OnlineUserTaskList)
//                                          -> recording servers (g_VODTaskList)
//
// What the request handlers use:
//   THeartBeat.AlarmMessage       AlarmInfoList().AddAlarm(...)
//   THeartBeat.OnlineUser         OnlineUsers().Heartbeat(code, ip, isAdmin, connection)
//   THeartBeat.ReportPluginsInfo  PluginsInfo().ClearSeen(), then ReportServer(...) per row
//   TMonitor.Retrieve_OnlineUser  OnlineUsers().WriteToPack(answer)
// and the TCP server, when a connection closes:
//                                 OnlineUsers().ConnectionClosed(connection)

#include "service/alarm/LocalClock.h"

#include <memory>

namespace Zorvik {
class CDBLinkerPool;
}

namespace Service::Alarm {

class CAlarmDispatcher;
class CAlarmInfoList;
class CAlarmPlanLinkObjectList;
class CAlarmPlanList;
class CCMSTaskList;
class COnlineUserList;
class COnlineUserTaskList;
class CPluginsInfoList;
class CRTUTaskList;
class CVODTaskList;

class CAlarmLinkage {
public:
    // Main thread. Every thread suspended. clock: null for the local clock.
    explicit CAlarmLinkage(Zorvik::CDBLinkerPool& pool, ClockSource clock = nullptr);
    // Stop, then frees everything.
    ~CAlarmLinkage();
    CAlarmLinkage(const CAlarmLinkage&) = delete;
    CAlarmLinkage& operator=(const CAlarmLinkage&) = delete;

    // Start-up thread, once the database is open: the plan list, the link
    // list, the dispatcher, the message-server sender, the push thread, the
    // two alarm-log senders, the two recording-server senders.
    void Resume();
    // Owner's thread, once the request actors have stopped: stops and joins
    // every thread (producers first), then lets the online users go, which
    // closes their connections. Later calls do nothing.
    void Stop();

    // Any thread.
    CPluginsInfoList& PluginsInfo() { return *plugins_; }
    CAlarmInfoList& AlarmInfoList() { return *alarms_; }
    CAlarmPlanList& Plans() { return *plans_; }
    CAlarmPlanLinkObjectList& Links() { return *links_; }
    CAlarmDispatcher& Dispatcher() { return *dispatcher_; }
    COnlineUserList& OnlineUsers() { return *users_; }
    COnlineUserTaskList& OnlineUserTasks() { return *pushes_; }
    CRTUTaskList& RTUTasks() { return *rtu_; }
    CCMSTaskList& CMSTasks() { return *cms_; }
    CVODTaskList& VODTasks() { return *vod_; }

private:
    std::unique_ptr<CPluginsInfoList> plugins_;
    std::unique_ptr<CAlarmInfoList> alarms_;
    std::unique_ptr<CAlarmPlanList> plans_;
    std::unique_ptr<CAlarmPlanLinkObjectList> links_;
    std::unique_ptr<COnlineUserList> users_;
    std::unique_ptr<COnlineUserTaskList> pushes_;
    std::unique_ptr<CRTUTaskList> rtu_;
    std::unique_ptr<CCMSTaskList> cms_;
    std::unique_ptr<CVODTaskList> vod_;
    std::unique_ptr<CAlarmDispatcher> dispatcher_;
    bool stopped_ = false;
};

}  // namespace Service::Alarm
