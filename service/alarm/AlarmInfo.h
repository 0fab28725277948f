#pragma once
// One alarm that a server program reported, waiting for the dispatcher. Its
// texts are kept exactly as the reporting server sent them.

#include <cstdint>
#include <string>

namespace Service::Alarm {

struct CAlarmInfo {
    // New until the dispatcher takes it.
    enum class State { New = 1, Dispatching = 2 };

    std::string m_AlarmInfoID;
    std::string m_ProductorID;   // device make; picks the recording server
    std::string m_AlarmType;     // alarm kind
    std::string m_AlarmTime;     // as sent
    std::string m_AlarmHostID;   // RemoteHostID of the recorder
    std::string m_ChannelIndex;  // decimal text as sent
    State m_Status = State::New;
};

}  // namespace Service::Alarm
