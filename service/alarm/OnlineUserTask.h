#pragma once
// One alarm to push to the client at Target (its address). The alarm's
// values travel as reported.

#include <string>

namespace Service::Alarm {

struct COnlineUserTask {
    std::string Target;
    std::string AlarmInfoID;
    std::string RemoteHostID;
    std::string ChannelIndex;
    std::string AlarmKind;
    std::string AlarmDateTime;
};

}  // namespace Service::Alarm
