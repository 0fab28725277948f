#pragma once
// Rows put straight into a global object's mirror, as a retrieve from the
// service would leave them, for tests that need an organisation without
// asking a service for it. Each returns the list's own item, which the
// caller may fill further.

#include "client/core/Unit_Handler_PublicInfo.h"

#include <string>

namespace ClientTest {

Client::TDDKObject* MirrorKind(Client::TPublicInfo& info, const std::string& deviceId, const std::string& deviceKey,
                               const std::string& name = {});
Client::TBranch* MirrorBranch(Client::TPublicInfo& info, const std::string& id, const std::string& name,
                              const std::string& parent = "-1");
// A recorder of kind deviceId in branch, at address port 8000.
Client::TRemoteHost* MirrorRecorder(Client::TPublicInfo& info, const std::string& id, const std::string& name,
                                    const std::string& branch, const std::string& deviceId, const std::string& address);
// An alarm kind of device kind deviceId; type 1 a channel's alarm, 0 a
// recorder's.
Client::TAlarmKind* MirrorAlarmKind(Client::TPublicInfo& info, const std::string& deviceId, const std::string& id,
                                    int type, const std::string& name = {});
// Channel index of host, in the recorder's branch.
Client::TRemoteChannel* MirrorChannel(Client::TPublicInfo& info, const std::string& id, const std::string& name,
                                      const Client::TRemoteHost& host, int index);

}  // namespace ClientTest
