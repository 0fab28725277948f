#include "client/admin/tests/AdminTestSupport.h"

namespace AdminTest {

using namespace Client;

TRemoteHost* AddHost(TPublicInfo& info, const std::string& id, const std::string& branch, int channelCount,
                     int isLocked) {
    TRemoteHost* host = ClientTest::AddRecorder(info, id, "主机" + id, "1");  // the kind every test knows
    host->BranchID = branch;
    host->ChannelCount = channelCount;
    host->IsLocked = isLocked;
    host->RemoteIP = "10.0.0." + id;
    return host;
}

TRemoteChannel* AddChannel(TPublicInfo& info, const std::string& id, const std::string& host, int index, int isLocked) {
    TRemoteChannel* channel = ClientTest::AddChannel(info, id, host, index);
    channel->IsLocked = isLocked;
    return channel;
}

}  // namespace AdminTest
