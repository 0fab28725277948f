#pragma once
// The thread that turns each reported alarm into work for the senders: per
// pass it takes the oldest new alarm, queues its alarm-log task and one push
// per online client, then, when a plan of today matches, the recording-server
// actions of the plan and of its linked objects. It sends nothing itself.

#include "service/alarm/CountLine.h"
#include "zorvik/base/Thread.h"

namespace Service::Alarm {

class CAlarmInfoList;
class CAlarmPlanList;
class CAlarmPlanLinkObjectList;
class CCMSTaskList;
class COnlineUserList;
class COnlineUserTaskList;
class CPluginsInfoList;
class CVODTaskList;
struct CAlarmInfo;
struct CAlarmPlan;

class CAlarmDispatcher : public Zorvik::CThread {
public:
    struct Parts {
        CAlarmInfoList& alarms;
        CAlarmPlanList& plans;
        CAlarmPlanLinkObjectList& links;
        CPluginsInfoList& servers;
        COnlineUserList& users;
        COnlineUserTaskList& pushes;
        CCMSTaskList& logs;
        CVODTaskList& actions;
    };

    explicit CAlarmDispatcher(const Parts& parts);
    ~CAlarmDispatcher() override;

    // Dispatcher thread (tests: while it does not run). Queues every task
    // for one alarm.
    void Dispatch(CAlarmInfo& alarm);
    // Dispatcher thread. One pass: at most one alarm, removed afterwards
    // whatever Dispatch did. True when there was one.
    bool Step();

protected:
    void Run() override;

private:
    void QueuePlanTask(const CAlarmInfo& alarm, int channel, const CAlarmPlan& plan);
    void QueueLinkTasks(const CAlarmInfo& alarm, const CAlarmPlan& plan);

    Parts parts_;
    CCountLine countLine_;
};

}  // namespace Service::Alarm
