/*
 * Keeps the online users in a vector guarded by the list's own lock. Heartbeats look a user up by
 * code and address and refresh or append it, while pushes look up by address alone. The removals
 * by client, by closed connection and by age go through Unlink, which moves users out under the
 * lock so that their connections are closed after it is released. Methods that call one another
 * take the lock again on the same thread, so it has to be re-entrant.
 */
#include "service/alarm/OnlineUserList.h"

#include "service/ServiceLog.h"
#include "zorvik/net/NetContext.h"
#include "zorvik/base/Pack.h"
#include "zorvik/net/TCPClient.h"
#include "zorvik/base/TimeUtils.h"

#include <iterator>

namespace Service::Alarm {

COnlineUserList::~COnlineUserList() { Clear(); }

bool COnlineUserList::Heartbeat(const std::string& code, const std::string& ip, int32_t isAdmin,
                                std::shared_ptr<Zorvik::CNetContext> connection) {
    // Declared before the lock so that it is destroyed after it: if this is the last holder, the
    // old connection closes with the list unlocked.
    std::shared_ptr<Zorvik::CTCPClient> replaced;
    Zorvik::CAutoLock hold(GetLock());
    // A connection seen closed here has been (or is being) reported closed,
    // which takes the lock after marking it: it must not be bound now, or
    // no one would take it away again.
    if (connection && connection->GetState() == Zorvik::CNetContext::State::Closed) {
        Touch(code, ip);
        return false;
    }
    // A known user keeps its IsAdmin and Login_Datetime; only the heartbeat time and possibly the
    // connection change. The lookup and the append below share one hold of the lock, so two
    // simultaneous first heartbeats cannot add the same user twice.
    if (COnlineUser* user = Touch(code, ip)) {
        // The client came back on a new connection (its old one broke): its
        // alarms go where it listens now.
        if (connection && user->Connection && user->Connection->GetConnection() != connection) {
            replaced = std::move(user->Connection);
            user->Connection = COnlineUser::BindClient(std::move(connection));
        }
        return false;
    }
    push_back(std::make_unique<COnlineUser>(code, ip, isAdmin, std::move(connection)));
    return true;
}

COnlineUser* COnlineUserList::Touch(const std::string& code, const std::string& ip) {
    Zorvik::CAutoLock hold(GetLock());
    for (const std::unique_ptr<COnlineUser>& user : *this) {
        if (user->Code == code && user->Login_IPAddress == ip) {
            user->LastHeartbeat = Zorvik::GetTickCount();
            return user.get();
        }
    }
    return nullptr;
}

COnlineUser* COnlineUserList::Find(const std::string& ip) {
    Zorvik::CAutoLock hold(GetLock());
    for (const std::unique_ptr<COnlineUser>& user : *this) {
        if (user->Login_IPAddress == ip) return user.get();
    }
    return nullptr;
}

bool COnlineUserList::Contains(const std::string& code, const std::string& ip) const {
    Zorvik::CAutoLock hold(GetLock());
    for (const std::unique_ptr<COnlineUser>& user : *this) {
        if (user->Code == code && user->Login_IPAddress == ip) return true;
    }
    return false;
}

std::shared_ptr<Zorvik::CTCPClient> COnlineUserList::FindConnection(const std::string& ip) {
    Zorvik::CAutoLock hold(GetLock());
    COnlineUser* user = Find(ip);
    // The shared pointer is copied while the lock is held, so the caller can send on the
    // connection even if the user is removed meanwhile.
    return user != nullptr ? user->Connection : nullptr;
}

// Ownership passes to the returned vector, so the users live until the caller lets go of it. The
// match function runs under the lock and should stay short.
std::vector<std::unique_ptr<COnlineUser>> COnlineUserList::Unlink(const std::function<bool(const COnlineUser&)>& match,
                                                                  bool all) {
    std::vector<std::unique_ptr<COnlineUser>> gone;
    Zorvik::CAutoLock hold(GetLock());
    for (auto it = begin(); it != end();) {
        if (!match(**it)) {
            ++it;
            continue;
        }
        gone.push_back(std::move(*it));
        // erase returns the element after the removed one, so the iterator must not be advanced
        // here as well.
        it = erase(it);
        if (!all) break;
    }
    return gone;
}

// Compares the client object, not the address: if a heartbeat has given the user a new client
// since the refused push, nothing matches and the user stays. The caller must hold the client
// during the call, or its address could be reused by another.
bool COnlineUserList::RemoveConnection(const Zorvik::CTCPClient* client) {
    // Freed outside the lock: freeing closes the user's connection.
    auto gone = Unlink([client](const COnlineUser& u) { return u.Connection.get() == client; }, false);
    return !gone.empty();
}

int COnlineUserList::ConnectionClosed(const std::shared_ptr<Zorvik::CNetContext>& connection) {
    if (!connection) return 0;
    auto gone = Unlink(
        [&connection](const COnlineUser& u) { return u.Connection && u.Connection->GetConnection() == connection; },
        true);
    for (std::unique_ptr<COnlineUser>& user : gone) {
        WriteLog("useralarminfo", "client_ip = " + user->Login_IPAddress + "\tUCode = " + user->Code +
                                      "\tsocketid\t\t\t= " + std::to_string(connection->GetSocket()) +
                                      " 连接已关闭，移出在线用户");
        // Resetting frees the user but leaves its slot in gone, so the size returned below still
        // counts it.
        user.reset();
    }
    return static_cast<int>(gone.size());
}

bool COnlineUserList::PurgeExpired() {
    uint32_t now = Zorvik::GetTickCount();
    // A heartbeat may land between reading the clock and taking the list's
    // lock: a beat newer than `now` is fresh, not 49 days old.
    auto gone = Unlink(
        [now](const COnlineUser& u) {
            // The unsigned difference is read as signed: now = 1000 and a beat at 1005 give -5,
            // which is not expired. A silence of exactly 30,000 ms is still within the limit.
            return static_cast<int32_t>(now - u.LastHeartbeat) > static_cast<int32_t>(kExpireMs);
        },
        false);
    return !gone.empty();
}

// Two codes logged in from the same address yield that address twice.
std::vector<std::string> COnlineUserList::CopyAddresses() const {
    Zorvik::CAutoLock hold(GetLock());
    std::vector<std::string> addresses;
    addresses.reserve(size());
    for (const std::unique_ptr<COnlineUser>& user : *this) addresses.push_back(user->Login_IPAddress);
    return addresses;
}

void COnlineUserList::WriteToPack(Zorvik::CPack& body) const {
    Zorvik::CAutoLock hold(GetLock());
    int row = 1;
    for (const std::unique_ptr<COnlineUser>& user : *this) {
        body.AddFieldValue("Code", row, user->Code);
        body.AddFieldValueInt("IsAdmin", row, user->IsAdmin);
        body.AddFieldValue("Login_IPAddress", row, user->Login_IPAddress);
        body.AddFieldValue("Login_Datetime", row, user->Login_Datetime);
        ++row;
    }
}

void COnlineUserList::Clear() {
    std::vector<std::unique_ptr<COnlineUser>> gone;
    {
        Zorvik::CAutoLock hold(GetLock());
        // Moving leaves null pointers in the list, which the other methods would dereference;
        // clear() therefore has to follow under the same hold of the lock.
        gone.assign(std::make_move_iterator(begin()), std::make_move_iterator(end()));
        clear();
    }
    // gone frees them here, outside the lock: freeing closes connections.
}

void COnlineUserList::AgeUser(const std::string& code, const std::string& ip, uint32_t ms) {
    Zorvik::CAutoLock hold(GetLock());
    for (const std::unique_ptr<COnlineUser>& user : *this) {
        // The subtraction may wrap below zero without harm: at tick 10,000 with ms = 40,000,
        // PurgeExpired still computes an age of 40,000.
        if (user->Code == code && user->Login_IPAddress == ip) user->LastHeartbeat = Zorvik::GetTickCount() - ms;
    }
}

}  // namespace Service::Alarm
