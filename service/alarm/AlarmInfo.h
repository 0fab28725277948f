#pragma once
// One alarm that a server program reported, waiting for the dispatcher. Its
// texts are kept exactly as the reporting server sent them.

#include <cstdint>
#include <string>

namespace Service::Alarm {

struct CAlarmInfo {
    static constexpr int32_t kNew = 1;
    static constexpr int32_t kDispatching = 2;

    std::string m_AlarmInfoID;
    std::string m_ProductorID;   // device make; picks the recording server
    std::string m_AlarmType;     // alarm kind
    std::string m_AlarmTime;     // as sent
    std::string m_AlarmHostID;   // RemoteHostID of the recorder
    std::string m_ChannelIndex;  // decimal text as sent
    int32_t m_Status = kNew;
};

}  // namespace Service::Alarm
