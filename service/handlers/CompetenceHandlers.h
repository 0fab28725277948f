#pragma once
// The requests on the rights of operators per recorder and channel: read
// them and replace them. Each takes one packet and leaves it answered;
// actor threads.

namespace Zorvik {
class CNetPacket;
}

namespace Service {

bool TCompetenceRetrieve(Zorvik::CNetPacket* packet);
bool TCompetenceUpdate(Zorvik::CNetPacket* packet);

}  // namespace Service
