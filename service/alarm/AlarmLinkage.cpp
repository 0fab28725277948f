/*
 * Builds the alarm lists and their threads, ties them together, and starts and stops them as one.
 * The constructor hands the lists to the dispatcher by reference and makes the dispatcher the
 * consumer of the intake list. The destructor goes through Stop, so the threads are ended before
 * the members they use are freed.
 */
#include "service/alarm/AlarmLinkage.h"

#include "service/alarm/AlarmDispatcher.h"
#include "service/alarm/AlarmInfoList.h"
#include "service/alarm/AlarmPlanLinkObjectList.h"
#include "service/alarm/AlarmPlanList.h"
#include "service/alarm/CMSTaskList.h"
#include "service/alarm/OnlineUserList.h"
#include "service/alarm/OnlineUserTaskList.h"
#include "service/alarm/PluginsInfoList.h"
#include "service/alarm/RTUTaskList.h"
#include "service/alarm/VODTaskList.h"

namespace Service::Alarm {

CAlarmLinkage::CAlarmLinkage(Zorvik::CDBLinkerPool& pool, ClockSource clock)
    : plugins_(std::make_unique<CPluginsInfoList>()),
      alarms_(std::make_unique<CAlarmInfoList>()),
      plans_(std::make_unique<CAlarmPlanList>(pool, clock)),
      links_(std::make_unique<CAlarmPlanLinkObjectList>(pool, clock)),
      users_(std::make_unique<COnlineUserList>()),
      pushes_(std::make_unique<COnlineUserTaskList>(*users_)),
      rtu_(std::make_unique<CRTUTaskList>()),
      cms_(std::make_unique<CCMSTaskList>(pool)),
      vod_(std::make_unique<CVODTaskList>()) {
    // Built last because it refers to eight of the other parts. It is also declared after them, so
    // it is destroyed first, while they still exist.
    dispatcher_ = std::make_unique<CAlarmDispatcher>(
        CAlarmDispatcher::Parts{*alarms_, *plans_, *links_, *plugins_, *users_, *pushes_, *cms_, *vod_});
    alarms_->SetConsumer(dispatcher_.get());
}

CAlarmLinkage::~CAlarmLinkage() { Stop(); }

void CAlarmLinkage::Resume() {
    plans_->Resume();
    links_->Resume();
    dispatcher_->Resume();
    rtu_->Resume();
    pushes_->Resume();
    cms_->Resume();
    vod_->Resume();
}

void CAlarmLinkage::Stop() {
    if (stopped_) return;
    stopped_ = true;
    // Once this is cleared, Add still stores an alarm but wakes no thread.
    alarms_->SetConsumer(nullptr);
    // Producers first, so no task is queued behind a stopped sender's back.
    dispatcher_->Stop();
    plans_->Stop();
    links_->Stop();
    pushes_->Stop();
    rtu_->Abort();
    cms_->Stop();
    vod_->Stop();
    rtu_->Stop(30000);
    // Comes after pushes_ has stopped, because the push list was built on these users.
    users_->Clear();
}

}  // namespace Service::Alarm
