#include "service/alarm/OnlineUserList.h"

#include "zorvik/NetContext.h"
#include "zorvik/Pack.h"
#include "zorvik/TCPClient.h"
#include "zorvik/TimeUtils.h"

namespace Service::Alarm {

COnlineUserList::~COnlineUserList() { Clear(); }

bool COnlineUserList::Heartbeat(const std::string& code, const std::string& ip, int32_t isAdmin,
                                std::shared_ptr<Zorvik::CNetContext> connection) {
    std::shared_ptr<Zorvik::CTCPClient> replaced;
    Zorvik::CAutoLock hold(GetLock());
    if (COnlineUser* user = Touch(code, ip)) {
        // The client came back on a new connection (its old one broke): its
        // alarms go where it listens now.
        if (connection && user->Connection && user->Connection->GetConnection() != connection) {
            replaced = std::move(user->Connection);
            user->Connection = COnlineUser::BindClient(std::move(connection));
        }
        return false;
    }
    push_back(new COnlineUser(code, ip, isAdmin, std::move(connection)));
    return true;
}

COnlineUser* COnlineUserList::Touch(const std::string& code, const std::string& ip) {
    Zorvik::CAutoLock hold(GetLock());
    for (COnlineUser* user : *this) {
        if (user->Code == code && user->Login_IPAddress == ip) {
            user->LastHeartbeat = Zorvik::GetTickCount();
            return user;
        }
    }
    return nullptr;
}

COnlineUser* COnlineUserList::Find(const std::string& ip) {
    Zorvik::CAutoLock hold(GetLock());
    for (COnlineUser* user : *this) {
        if (user->Login_IPAddress == ip) return user;
    }
    return nullptr;
}

bool COnlineUserList::Contains(const std::string& code, const std::string& ip) const {
    Zorvik::CAutoLock hold(GetLock());
    for (const COnlineUser* user : *this) {
        if (user->Code == code && user->Login_IPAddress == ip) return true;
    }
    return false;
}

std::shared_ptr<Zorvik::CTCPClient> COnlineUserList::FindConnection(const std::string& ip, COnlineUser*& user) {
    Zorvik::CAutoLock hold(GetLock());
    user = Find(ip);
    return user != nullptr ? user->Connection : nullptr;
}

void COnlineUserList::Remove(COnlineUser* user) {
    COnlineUser* gone = nullptr;
    {
        Zorvik::CAutoLock hold(GetLock());
        for (auto it = begin(); it != end(); ++it) {
            if (*it == user) {
                gone = *it;
                erase(it);
                break;
            }
        }
    }
    delete gone;  // closes its connection, outside the lock
}

bool COnlineUserList::PurgeExpired() {
    COnlineUser* gone = nullptr;
    {
        Zorvik::CAutoLock hold(GetLock());
        uint32_t now = Zorvik::GetTickCount();
        for (auto it = begin(); it != end(); ++it) {
            if (now - (*it)->LastHeartbeat > kExpireMs) {
                gone = *it;
                erase(it);
                break;
            }
        }
    }
    delete gone;
    return gone != nullptr;
}

std::vector<std::string> COnlineUserList::CopyAddresses() const {
    Zorvik::CAutoLock hold(GetLock());
    std::vector<std::string> addresses;
    addresses.reserve(size());
    for (const COnlineUser* user : *this) addresses.push_back(user->Login_IPAddress);
    return addresses;
}

void COnlineUserList::WriteToPack(Zorvik::CPack& body) const {
    Zorvik::CAutoLock hold(GetLock());
    int row = 1;
    for (const COnlineUser* user : *this) {
        body.AddFieldValue("Code", row, user->Code);
        body.AddFieldValueInt("IsAdmin", row, user->IsAdmin);
        body.AddFieldValue("Login_IPAddress", row, user->Login_IPAddress);
        body.AddFieldValue("Login_Datetime", row, user->Login_Datetime);
        ++row;
    }
}

void COnlineUserList::Clear() {
    std::vector<COnlineUser*> gone;
    {
        Zorvik::CAutoLock hold(GetLock());
        gone.assign(begin(), end());
        clear();
    }
    for (COnlineUser* user : gone) delete user;
}

void COnlineUserList::AgeUser(const std::string& code, const std::string& ip, uint32_t ms) {
    Zorvik::CAutoLock hold(GetLock());
    for (COnlineUser* user : *this) {
        if (user->Code == code && user->Login_IPAddress == ip) user->LastHeartbeat = Zorvik::GetTickCount() - ms;
    }
}

}  // namespace Service::Alarm
