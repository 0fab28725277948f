#pragma once
// Requests TBranch.*: the organisation tree. Actor threads.

namespace Zorvik {
class CNetPacket;
}

namespace Service {

bool TBranchRetrieve(Zorvik::CNetPacket* packet);
bool TBranchAdd(Zorvik::CNetPacket* packet);
bool TBranchUpdate(Zorvik::CNetPacket* packet);
bool TBranchRemove(Zorvik::CNetPacket* packet);

}  // namespace Service
