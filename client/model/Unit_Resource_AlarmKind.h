#pragma once
// Alarm kinds of each device kind, read once from the control. Kind type 0
// is an alarm of the recorder itself, any other value one of a channel.

#include "client/model/Unit_Resource_List.h"

#include <string>

namespace Client {

class TAlarmKind {
public:
    std::string DeviceID;
    int AlarmKindType = 0;
    std::string AlarmKindID;
    std::string AlarmKindName;
};

class TAlarmKindList : public TResourceList<TAlarmKind> {
public:
    TAlarmKind* Find(const std::string& deviceId, const std::string& alarmKindId);
    void LoadFromText(const std::string& text);
};

}  // namespace Client
