#pragma once
// One logged-in client: its user code, its address and the connection on
// which its heartbeats arrive, which is also where its alarms are pushed.

#include <cstdint>
#include <memory>
#include <string>

namespace Zorvik {
class CNetContext;
class CTCPClient;
}  // namespace Zorvik

namespace Service::Alarm {

struct COnlineUser {
    // Sets Login_Datetime and LastHeartbeat to now and binds a client to the
    // connection (null: a user without a connection, whose pushes fail).
    COnlineUser(std::string code, std::string ip, int32_t isAdmin, std::shared_ptr<Zorvik::CNetContext> connection);
    ~COnlineUser();

    std::string Code;
    std::string Login_IPAddress;
    int32_t IsAdmin = 0;
    std::string Login_Datetime;
    // The push connection; replaced (under the list's lock) when the user's
    // heartbeat comes on a new connection. Dropping the last holder closes
    // the connection.
    std::shared_ptr<Zorvik::CTCPClient> Connection;
    uint32_t LastHeartbeat = 0;

    static std::shared_ptr<Zorvik::CTCPClient> BindClient(std::shared_ptr<Zorvik::CNetContext> connection);
};

}  // namespace Service::Alarm
