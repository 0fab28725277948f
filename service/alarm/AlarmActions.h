#pragma once
// What an alarm sets going, as a plan, a linked action and a recording
// server's task carry it: snapshots, a recording, a move to a preset and an
// alarm output on a recorder, and the sound, message and live view on the
// operators' screens. Flags are 1 for on; a new set is all 0.

#include <cstdint>

namespace Zorvik {
class CPack;
}

namespace Service::Alarm {

struct CAlarmActions {
    int32_t IsSoundAlarm = 0;
    int32_t IsScrot = 0;
    int32_t ScrotNumber = 0;
    int32_t ScrotInterval = 0;
    int32_t IsVideo = 0;
    int32_t VideoMinutes = 0;
    int32_t IsPTZPreset = 0;
    int32_t PTZPreset = 0;
    int32_t IsMessage = 0;
    int32_t IsRealplay = 0;
    int32_t RealplayModel = 0;
    int32_t IsAlarmOutPut = 0;
    int32_t AlarmOutChannelIndex = 0;
    int32_t AlarmOutState = 0;

    // Whether a recording server has something to do: snapshots, a
    // recording, a preset or an alarm output.
    bool ForRecordingServer() const { return IsVideo == 1 || IsScrot == 1 || IsPTZPreset == 1 || IsAlarmOutPut == 1; }
    // The fields of row of pack; a field the row lacks reads 0.
    static CAlarmActions Read(Zorvik::CPack& pack, int row);
};

}  // namespace Service::Alarm
