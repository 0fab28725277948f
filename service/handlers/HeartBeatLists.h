#pragma once
// What the heartbeat and monitor requests need of the alarm linkage's lists:
// the alarm intake list, the online-user list and the plug-in server list.
// The handlers talk to this interface only; the service installs the lists
// it runs with (SetHeartBeatLists), and until it does a small in-memory
// stand-in (CStandInHeartBeatLists) keeps the same rules.

#include <memory>
#include <string>

namespace Zorvik {
class CNetContext;
class CPack;
}  // namespace Zorvik

namespace Service {

// One alarm as a server program reports it.
struct AlarmReport {
    std::string AlarmInfoID;
    std::string AlarmHostID;
    std::string AlarmChannelIndex;
    std::string AlarmKind;
    std::string AlarmDateTime;
    std::string ProductorID;
};

// A client whose heartbeats arrive on `Connection`.
struct OnlineUserEntry {
    std::string Code;
    std::string Login_IPAddress;
    int IsAdmin = 0;
    std::string Login_Datetime;
    std::shared_ptr<Zorvik::CNetContext> Connection;
};

class IHeartBeatLists {
public:
    virtual ~IHeartBeatLists() = default;

    // Actor threads. Appends a new alarm (status new) to the intake list.
    virtual void AddAlarm(const AlarmReport& alarm) = 0;

    // Actor threads. Refreshes the last heartbeat of the user listed with
    // exactly this code and address (it keeps its connection) and answers
    // false; otherwise appends the user and answers true.
    virtual bool TouchOrAddUser(const OnlineUserEntry& user) = 0;

    // Actor threads. One record per online user in list order: Code,
    // IsAdmin, Login_IPAddress, Login_Datetime.
    virtual void WriteOnlineUsers(Zorvik::CPack& answer) = 0;

    // Actor threads. Start of one plug-in report: every entry unseen.
    virtual void ClearPluginsSeen() = 0;
    // Actor threads. The entry of exactly (productor, address) takes the port
    // and is seen; a new pair is appended.
    virtual void ReportPlugins(const std::string& productorID, const std::string& address, int port) = 0;
};

// Any thread: the lists the handlers use.
IHeartBeatLists& HeartBeatLists();
// Start-up thread (or a test), before requests flow; null goes back to the
// stand-in. The lists must outlive every request.
void SetHeartBeatLists(IHeartBeatLists* lists);

}  // namespace Service
