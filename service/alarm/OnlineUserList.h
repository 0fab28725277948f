#pragma once
// The clients that sent a heartbeat in the last 30 seconds. Heartbeat
// requests add and refresh users; the push thread purges the silent ones
// and removes those whose connection refuses a push; the TCP server removes
// those whose connection closes; the monitor request lists them. The list
// owns its users.

#include "service/alarm/OnlineUser.h"
#include "zorvik/base/SafePtrVector.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Zorvik {
class CNetContext;
class CPack;
class CTCPClient;
}  // namespace Zorvik

namespace Service::Alarm {

class COnlineUserList : public Zorvik::CSafePtrVector<COnlineUser> {
public:
    static constexpr uint32_t kExpireMs = 30000;

    COnlineUserList() = default;
    ~COnlineUserList();

    // Any thread (THeartBeat.OnlineUser). One heartbeat, under one hold of
    // the lock: the user with exactly this code and address gets a fresh
    // heartbeat time and, when the heartbeat came on another connection than
    // its own, that connection for its pushes; an unknown user is appended.
    // A heartbeat on a connection already closed only refreshes a known
    // user. True when the user was added (the caller logs new users).
    bool Heartbeat(const std::string& code, const std::string& ip, int32_t isAdmin,
                   std::shared_ptr<Zorvik::CNetContext> connection);
    // Any thread, holding the list's lock while it uses the result (users
    // also go when their connection closes, on the server's threads).
    // Refreshes the heartbeat time of the user with exactly this code and
    // address; null when there is none.
    COnlineUser* Touch(const std::string& code, const std::string& ip);
    // As Touch: the first user at this address; null when there is none.
    COnlineUser* Find(const std::string& ip);
    // Any thread: whether a user with this code and address is listed.
    bool Contains(const std::string& code, const std::string& ip) const;
    // Any thread. The push connection of the first user at this address;
    // null when nobody is there.
    std::shared_ptr<Zorvik::CTCPClient> FindConnection(const std::string& ip);
    // Any thread (the push thread after a refused push). Frees the user
    // whose push connection this is; false when none has it any more.
    bool RemoveConnection(const Zorvik::CTCPClient* client);
    // Server worker thread, when a connection has closed: frees the users
    // whose pushes went there, with a "useralarminfo" line each, so no
    // later alarm is written into a dead connection. A user that moved to
    // a newer connection stays. The number of users removed.
    int ConnectionClosed(const std::shared_ptr<Zorvik::CNetContext>& connection);
    // Push thread. Frees the first user silent for more than 30 s (at most
    // one a call); true when one went.
    bool PurgeExpired();
    // Any thread. The addresses of every user in list order (the
    // dispatcher's copy; no lock is held afterwards).
    std::vector<std::string> CopyAddresses() const;
    // Any thread (TMonitor.Retrieve_OnlineUser). One record per user: Code,
    // IsAdmin, Login_IPAddress, Login_Datetime. Nothing else of body changes.
    void WriteToPack(Zorvik::CPack& body) const;
    // Owner, at the end: frees every user.
    void Clear();

    // Tests: how old a user's heartbeat is taken to be.
    void AgeUser(const std::string& code, const std::string& ip, uint32_t ms);

private:
    // Under the lock: takes the first matching user (every one with `all`)
    // out of the list; the caller frees them outside the lock.
    std::vector<std::unique_ptr<COnlineUser>> Unlink(const std::function<bool(const COnlineUser&)>& match, bool all);
};

}  // namespace Service::Alarm
