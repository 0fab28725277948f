#include "client/admin/tests/AdminTestSupport.h"

#include <memory>

namespace AdminTest {

using namespace Client;

TBranch* AddBranch(TPublicInfo& info, const std::string& id, const std::string& name, const std::string& parent) {
    auto branch = std::make_unique<TBranch>();
    branch->BranchID = id;
    branch->BranchName = name;
    branch->ParentID = parent;
    return info.BranchList.Append(std::move(branch));
}

TRemoteHost* AddHost(TPublicInfo& info, const std::string& id, const std::string& branch, int channelCount,
                     int isLocked) {
    auto host = std::make_unique<TRemoteHost>();
    host->RemoteHostID = id;
    host->RemoteHostName = "主机" + id;
    host->BranchID = branch;
    host->ChannelCount = channelCount;
    host->IsLocked = isLocked;
    host->ProductorID = std::string(1, '1');  // the kind every test knows
    host->RemoteIP = "10.0.0." + id;
    return info.RemoteHostList.Append(std::move(host));
}

TRemoteChannel* AddChannel(TPublicInfo& info, const std::string& id, const std::string& host, int index, int isLocked) {
    auto channel = std::make_unique<TRemoteChannel>();
    channel->ChannelID = id;
    channel->ChannelName = "通道" + id;
    channel->RemoteHostID = host;
    channel->ChannelIndex = index;
    channel->IsLocked = isLocked;
    return info.RemoteChannelList.Append(std::move(channel));
}

}  // namespace AdminTest
