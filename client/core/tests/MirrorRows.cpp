/*
 * Fills the lists of a global object with hand-made items. Each function builds one item, moves it
 * into its list and returns the list's pointer, which the list owns. Items refer to each other by
 * id alone, so nothing here checks that a branch or device kind exists, and the order of calls is
 * free except that a channel needs its recorder object at hand.
 */
#include "client/core/tests/MirrorRows.h"

#include "client/model/Unit_Resource_DDKInfo.h"

#include <memory>

namespace ClientTest {

using namespace Client;

TDDKObject* MirrorKind(TPublicInfo& info, const std::string& deviceId, const std::string& deviceKey,
                       const std::string& name) {
    auto kind = std::make_unique<TDDKObject>();
    kind->DeviceID = deviceId;
    kind->DeviceKey = deviceKey;
    kind->DeviceName = name;
    return info.DDKList.Append(std::move(kind));
}

TBranch* MirrorBranch(TPublicInfo& info, const std::string& id, const std::string& name, const std::string& parent) {
    auto branch = std::make_unique<TBranch>();
    branch->BranchID = id;
    branch->BranchName = name;
    branch->ParentID = parent;
    return info.BranchList.Append(std::move(branch));
}

TRemoteHost* MirrorRecorder(TPublicInfo& info, const std::string& id, const std::string& name,
                            const std::string& branch, const std::string& deviceId, const std::string& address) {
    auto host = std::make_unique<TRemoteHost>();
    host->RemoteHostID = id;
    host->RemoteHostName = name;
    host->BranchID = branch;
    // The kind is stored as ProductorID; it must equal the DeviceID given to MirrorKind for the
    // two to belong together.
    host->ProductorID = deviceId;
    host->RemoteIP = address;
    host->RemotePort = 8000;
    return info.RemoteHostList.Append(std::move(host));
}

TAlarmKind* MirrorAlarmKind(TPublicInfo& info, const std::string& deviceId, const std::string& id, int type,
                            const std::string& name) {
    auto kind = std::make_unique<TAlarmKind>();
    kind->DeviceID = deviceId;
    kind->AlarmKindID = id;
    kind->AlarmKindType = type;
    kind->AlarmKindName = name;
    return info.AlarmKindList.Append(std::move(kind));
}

TRemoteChannel* MirrorChannel(TPublicInfo& info, const std::string& id, const std::string& name,
                              const TRemoteHost& host, int index) {
    auto channel = std::make_unique<TRemoteChannel>();
    channel->ChannelID = id;
    channel->ChannelName = name;
    channel->RemoteHostID = host.RemoteHostID;
    // Copied once: moving the recorder to another branch later leaves this channel where it was.
    // The recorder's name is not copied.
    channel->BranchID = host.BranchID;
    channel->ChannelIndex = index;
    return info.RemoteChannelList.Append(std::move(channel));
}

}  // namespace ClientTest
