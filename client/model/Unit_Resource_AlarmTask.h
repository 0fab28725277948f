#pragma once
// Alarm tasks (the service's alarm plans): for one recorder (ObjectKind 0)
// or channel (1) and one alarm kind, the weekly schedule and the actions.
// The alarm actor looks tasks up here from its own thread.

#include "client/model/Unit_Resource_List.h"

#include <string>
#include <vector>

namespace Client {

class TResourceHost;
class TTemplateList;

class TAlarmTask {
public:
    int ObjectKind = 0;
    std::string ObjectID;
    std::string AlarmKind;
    std::string Time_Monday, Time_Tuesday, Time_Wednesday, Time_Thursday, Time_Friday, Time_Saturday, Time_Sunday;
    bool IsTextAlarm = false;
    std::string TextAlarmContext;
    bool IsSoundAlarm = false;
    bool IsScrot = false;
    int ScrotNumber = 0;
    int ScrotInterval = 0;
    bool IsVideo = false;
    int VideoMinutes = 0;
    bool IsPTZPreset = false;
    int PTZPreset = 0;
    bool IsMessage = false;
    bool IsRealplay = false;
    int RealplayModel = 0;
    bool Seen = false;
    std::string LastAlarmTime;

    // The template id in force on weekday (0 Sunday ... 6 Saturday).
    const std::string& TemplateOf(int weekday) const;
    // Whether the task is armed now by the alarm templates.
    bool IsInSchedule(TTemplateList& alarmTemplates) const;
    // The same for weekday (0 Sunday ... 6 Saturday) at hhmm.
    bool IsInScheduleAt(TTemplateList& alarmTemplates, int weekday, int hhmm) const;
    // Every column field of other (not LastAlarmTime, not Seen).
    void CopyColumns(const TAlarmTask& other);
};

class TAlarmTaskList : public TResourceList<TAlarmTask> {
public:
    // A list that only holds tasks to send needs no service.
    TAlarmTaskList() = default;
    explicit TAlarmTaskList(TResourceHost& info) : info_(&info) {}

    TAlarmTask* Find(int objectKind, const std::string& objectId, const std::string& alarmKind);
    int Retrieve();
    // The task stays with the caller.
    int UpdateItems(const TAlarmTask& task);
    // One record per task of tasks (copying one object's plans to others).
    int CopyItems(TAlarmTaskList& tasks);

private:
    int Send(const std::vector<const TAlarmTask*>& tasks);

    TResourceHost* info_ = nullptr;
};

}  // namespace Client
