#pragma once
// Helpers of the administration tests: a recorder of the operator prompts
// and a global object with a few branches, recorders and channels.

#include "client/core/tests/CoreTestSupport.h"
#include "client/widgets/tests/RecordedPrompts.h"

#include <string>

namespace AdminTest {

using ClientTest::RecordedPrompts;

Client::TBranch* AddBranch(Client::TPublicInfo& info, const std::string& id, const std::string& name,
                           const std::string& parent);
Client::TRemoteHost* AddHost(Client::TPublicInfo& info, const std::string& id, const std::string& branch,
                             int channelCount, int isLocked = 0);
Client::TRemoteChannel* AddChannel(Client::TPublicInfo& info, const std::string& id, const std::string& host, int index,
                                   int isLocked = 0);

}  // namespace AdminTest
