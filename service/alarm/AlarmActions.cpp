/*
 * Turns one row of a pack into a set of alarm actions, field by field and by name.
 */
#include "service/alarm/AlarmActions.h"

#include "zorvik/base/Pack.h"
#include "zorvik/base/StringUtils.h"

namespace Service::Alarm {

CAlarmActions CAlarmActions::Read(Zorvik::CPack& pack, int row) {
    // Numbers are kept as they come, without a range check. ForRecordingServer tests flags for
    // exactly 1, so a flag of 2 would count as off there.
    auto number = [&](const char* name) { return Zorvik::StrToInt(pack.GetFieldValue(name, row)); };
    CAlarmActions a;
    a.IsSoundAlarm = number("IsSoundAlarm");
    a.IsScrot = number("IsScrot");
    a.ScrotNumber = number("ScrotNumber");
    a.ScrotInterval = number("ScrotInterval");
    a.IsVideo = number("IsVideo");
    a.VideoMinutes = number("VideoMinutes");
    a.IsPTZPreset = number("IsPTZPreset");
    a.PTZPreset = number("PTZPreset");
    a.IsMessage = number("IsMessage");
    a.IsRealplay = number("IsRealplay");
    a.RealplayModel = number("RealplayModel");
    a.IsAlarmOutPut = number("IsAlarmOutPut");
    a.AlarmOutChannelIndex = number("AlarmOutChannelIndex");
    a.AlarmOutState = number("AlarmOutState");
    return a;
}

}  // namespace Service::Alarm
