#pragma once
// The requests on operators: list, add, change, remove, log in, log out,
// change password, set the global rights and lock or unlock. Each takes one
// packet and leaves it answered (Ok/Fail of CHandlerContext); actor threads.

namespace Zorvik {
class CNetPacket;
}

namespace Service {

bool TUserRetrieve(Zorvik::CNetPacket* packet);
bool TUserAdd(Zorvik::CNetPacket* packet);
bool TUserUpdate(Zorvik::CNetPacket* packet);
bool TUserRemove(Zorvik::CNetPacket* packet);
bool TUserLogin(Zorvik::CNetPacket* packet);
bool TUserLogout(Zorvik::CNetPacket* packet);
bool TUserChangePwd(Zorvik::CNetPacket* packet);
bool TUserSetCompetence(Zorvik::CNetPacket* packet);
bool TUserSetIsLocked(Zorvik::CNetPacket* packet);

}  // namespace Service
