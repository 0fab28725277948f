#pragma once
// Helpers of the administration tests: a recorder of the operator prompts
// and recorders and channels of the kind the administration tests know.

#include "client/core/tests/CoreTestSupport.h"
#include "client/widgets/tests/RecordedPrompts.h"

#include <string>

namespace AdminTest {

using ClientTest::RecordedPrompts;

// A recorder "主机<id>" of kind "1" at 10.0.0.<id>.
Client::TRemoteHost* AddHost(Client::TPublicInfo& info, const std::string& id, const std::string& branch,
                             int channelCount, int isLocked = 0);
// A channel "通道<id>".
Client::TRemoteChannel* AddChannel(Client::TPublicInfo& info, const std::string& id, const std::string& host, int index,
                                   int isLocked);

}  // namespace AdminTest
