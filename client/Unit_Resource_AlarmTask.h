#pragma once
// Alarm tasks (the service's alarm plans): for one recorder (ObjectKind 0)
// or channel (1) and one alarm kind, the weekly schedule and the actions.
// The alarm actor looks tasks up here from its own thread.

#include "client/Unit_Resource_List.h"

#include <string>

namespace Client {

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
};

class TAlarmTaskList : public TResourceList<TAlarmTask> {
public:
    TAlarmTask* Find(int objectKind, const std::string& objectId, const std::string& alarmKind);
};

}  // namespace Client
