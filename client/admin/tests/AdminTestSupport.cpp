/*
 * Puts branches, recorders and channels into the lists of a global object and returns a pointer to
 * the new entry, so that a test can go on changing it.
 */
#include "client/admin/tests/AdminTestSupport.h"

#include "client/core/tests/MirrorRows.h"

#include <memory>

namespace AdminTest {

using namespace Client;

TBranch* AddBranch(TPublicInfo& info, const std::string& id, const std::string& name, const std::string& parent) {
    return ClientTest::MirrorBranch(info, id, name, parent);
}

// The id also ends the recorder's address, so ids have to be small numbers for the address to be
// valid.
TRemoteHost* AddHost(TPublicInfo& info, const std::string& id, const std::string& branch, int channelCount,
                     int isLocked) {
    // Of the kind every test knows.
    TRemoteHost* host = ClientTest::MirrorRecorder(info, id, "主机" + id, branch, "1", "10.0.0." + id);
    host->ChannelCount = channelCount;
    host->IsLocked = isLocked;
    return host;
}

TRemoteChannel* AddChannel(TPublicInfo& info, const std::string& id, const std::string& host, int index, int isLocked) {
    auto channel = std::make_unique<TRemoteChannel>();
    channel->ChannelID = id;
    channel->ChannelName = "通道" + id;
    channel->RemoteHostID = host;
    channel->ChannelIndex = index;
    channel->IsLocked = isLocked;
    // The list takes ownership here; the caller must not delete the returned channel.
    return info.RemoteChannelList.Append(std::move(channel));
}

}  // namespace AdminTest
